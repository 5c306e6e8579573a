#pragma once

#include "reportfile/report.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/designer/wizardcollection.h"
#include "wizards/wizardregistration.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// A designer window with the system's wizards on a small template.
struct WizardFixture {
    std::unique_ptr<TfrxReport> report = std::make_unique<TfrxReport>();
    std::unique_ptr<TfrxDesignerForm> form;

    WizardFixture()
    {
        RegisterLarkspurWizards();
        report->LoadFromFile(QStringLiteral(LARKSPUR_TEST_DATA "/wizards/gui/small.fr3"));
        form = std::make_unique<TfrxDesignerForm>(report.get());
        form->ReloadPages(1);
        form->SetModified(false);
    }
};

// The position of the wizard with description in the designer's wizard list,
// or -1.
inline int wizardPosition(const QString& description)
{
    for (int i = 0; i < frxWizards().Count(); ++i) {
        if (frxWizards().Items(i).ClassRef->description() == description)
            return i;
    }
    return -1;
}

// Runs act on the modal dialog of class D as soon as it shows.
template <class D>
void whenDialogShows(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
}
