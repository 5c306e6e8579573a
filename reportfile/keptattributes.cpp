#include "reportfile/keptattributes.h"

const std::vector<TfrxKeptAttribute>& TfrxKeptAttributes::KeptAttributes() const
{
    static const std::vector<TfrxKeptAttribute> none;
    return m_keptAttributes ? *m_keptAttributes : none;
}

void TfrxKeptAttributes::KeepAttribute(TfrxKeptAttribute attribute)
{
    if (!m_keptAttributes)
        m_keptAttributes = std::make_unique<std::vector<TfrxKeptAttribute>>();
    for (TfrxKeptAttribute& kept : *m_keptAttributes)
        if (kept.name.compare(attribute.name, Qt::CaseInsensitive) == 0) {
            kept = std::move(attribute);
            return;
        }
    m_keptAttributes->push_back(std::move(attribute));
}

const TfrxKeptAttribute* TfrxKeptAttributes::KeptReference(QStringView name) const
{
    for (const TfrxKeptAttribute& kept : KeptAttributes())
        if (kept.reference && kept.name.compare(name, Qt::CaseInsensitive) == 0)
            return &kept;
    return nullptr;
}

void TfrxKeptAttributes::ClearKeptAttributes()
{
    m_keptAttributes.reset();
}
