#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class TfrxDesignerForm;
class TfrxReport;

// A wizard of the designer: made with the designer as owner for one run.
class TfrxCustomWizard
{
public:
    explicit TfrxCustomWizard(TfrxDesignerForm* owner);
    virtual ~TfrxCustomWizard();
    TfrxDesignerForm* Designer() const { return m_designer; }
    TfrxReport* Report() const;
    // Runs the wizard; true tells the designer that the report may have changed.
    virtual bool Execute() = 0;

private:
    TfrxDesignerForm* m_designer;
};

// What the wizard list knows of a wizard class: its name, its description
// (the toolbar hint and the New Items caption) and how to make one.
struct TfrxWizardClass
{
    QString name;
    std::function<QString()> description;
    std::function<std::unique_ptr<TfrxCustomWizard>(TfrxDesignerForm*)> create;
};

// The class entry of a wizard class W, which has a static GetDescription()
// and a constructor taking the designer; the same object on every call.
template <class W>
const TfrxWizardClass& frxWizardClass(const char* name)
{
    static const TfrxWizardClass info{QString::fromLatin1(name), [] { return W::GetDescription(); },
        [](TfrxDesignerForm* designer) { return std::unique_ptr<TfrxCustomWizard>(new W(designer)); }};
    return info;
}

// One item of the list.
struct TfrxWizardItem
{
    const TfrxWizardClass* ClassRef = nullptr;
    QPixmap ButtonBmp;
    int ButtonImageIndex = -1;
    bool IsToolbarWizard = false;
};

// The designer's wizard list, in registration order.
class TfrxWizardCollection
{
public:
    // Appends the wizard; a class already in the list is not added again.
    void Register(const TfrxWizardClass& ClassRef, const QPixmap& ButtonBmp, bool IsToolbarWizard);
    // Removes every item of the class.
    void Unregister(const TfrxWizardClass& ClassRef);
    int Count() const { return static_cast<int>(m_items.size()); }
    TfrxWizardItem& Items(int index) { return m_items[index]; }
    const TfrxWizardItem& Items(int index) const { return m_items[index]; }

private:
    QList<TfrxWizardItem> m_items;
};

// The one wizard list of the program, made on first use.
TfrxWizardCollection& frxWizards();
