#pragma once

#include "platform/larkspurerror.h"

#include <QHash>
#include <QString>
#include <QStringView>

// A code page that the platform does not know.
class UnknownCodePageError : public LarkspurError
{
public:
    explicit UnknownCodePageError(const QString& name);
};

// The single-byte code page a printer takes. IBM866 (the Russian DOS code
// page, with its box-drawing characters) is built in, so it works wherever
// the program runs; other names go to the platform's converters. Characters
// the code page lacks become "?".
class PrinterCodePage
{
public:
    // Throws UnknownCodePageError for a name that neither knows.
    explicit PrinterCodePage(const QString& name);

    QByteArray encode(QStringView text) const;
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QHash<char16_t, char> m_table; // for the built-in code page; empty otherwise
};
