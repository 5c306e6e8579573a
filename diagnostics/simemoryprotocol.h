#pragma once

#include "diagnostics/silogentry.h"

#include <QList>
#include <QStringList>

class QIODevice;

// The in-memory protocol of the logging kit: keeps every entry, and renders
// them as text lines (time stamp, level, title), indented by method nesting
// when asked to. Nothing is written to disk; dispatch() copies the text out.
class SiMemoryProtocol
{
public:
    struct Options {
        bool asText = true;
        bool indent = true;
    };

    explicit SiMemoryProtocol(Options options);

    void write(const SiLogEntry& entry);
    void clear();

    const QList<SiLogEntry>& entries() const { return m_entries; }
    // The text lines of all entries, in the order they were written.
    QStringList lines() const;
    // Writes lines() as UTF-8, each ended by CR LF.
    void dispatch(QIODevice& device) const;

    static QStringList renderEntry(const SiLogEntry& entry, bool indent);

private:
    Options m_options;
    QList<SiLogEntry> m_entries;
};
