/*
 * Keeps the program's one list of wizard classes. A class is known by the address of its
 * TfrxWizardClass, which frxWizardClass hands out once per wizard type, so Register and Unregister
 * compare pointers, not names.
 */
#include "reportpack/designer/wizardcollection.h"

#include "reportpack/designer/designerform.h"

TfrxCustomWizard::TfrxCustomWizard(TfrxDesignerForm* owner) : m_designer(owner) {}

TfrxCustomWizard::~TfrxCustomWizard() = default;

TfrxReport* TfrxCustomWizard::Report() const
{
    // Without an owner designer there is no report, and null is returned.
    return m_designer ? m_designer->Report() : nullptr;
}

void TfrxWizardCollection::Register(const TfrxWizardClass& ClassRef, const QPixmap& ButtonBmp, bool IsToolbarWizard)
{
    for (const TfrxWizardItem& item : std::as_const(m_items)) {
        if (item.ClassRef == &ClassRef)
            return;
    }
    // A new item has no button image index yet (-1).
    m_items.append({&ClassRef, ButtonBmp, -1, IsToolbarWizard});
}

void TfrxWizardCollection::Unregister(const TfrxWizardClass& ClassRef)
{
    m_items.removeIf([&ClassRef](const TfrxWizardItem& item) { return item.ClassRef == &ClassRef; });
}

TfrxWizardCollection& frxWizards()
{
    static TfrxWizardCollection wizards;
    return wizards;
}
