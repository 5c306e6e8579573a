#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// An attribute of a report file that no property here reads (a property of
// a newer version), or a reference to a component that is not in the report
// (a data set of the host program), kept as it stood so that a save writes
// it back. The value is the attribute's text as written, references escaped.
struct TfrxKeptAttribute
{
    QString name;
    QString value;
    // A reference property's unresolved value: written in the property's
    // place, and only while the property refers to nothing.
    bool reference = false;
};

// The attributes an object of a report file keeps unread. Report objects
// and collection items (data set lists, styles) have them.
class TfrxKeptAttributes
{
public:
    virtual ~TfrxKeptAttributes() = default;
    // Attributes kept as they stood, in the order read.
    const std::vector<TfrxKeptAttribute>& KeptAttributes() const;
    // Keeps an attribute, replacing a kept one of the same name.
    void KeepAttribute(TfrxKeptAttribute attribute);
    // The kept unresolved reference of the property name, or none.
    const TfrxKeptAttribute* KeptReference(QStringView name) const;
    void ClearKeptAttributes();

private:
    // Only objects of newer files or bound to the host program keep any.
    std::unique_ptr<std::vector<TfrxKeptAttribute>> m_keptAttributes;
};
