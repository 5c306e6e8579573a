// The design mode of the session: the invoice opens in the designer on its
// fake data, is changed, previewed, given to the wizards, saved and opened
// again with every change in place.

#include "app/frdatamodule.h"
#include "output/reportvariables.h"
#include "reportfile/report.h"
#include "reportfile/reportcomponent.h"
#include "reportfile/reportpage.h"
#include "reportpack/designer/designcanvas.h"
#include "reportpack/designer/designerform.h"
#include "reportpack/designer/wizardcollection.h"
#include "reportpack/preview/previewform.h"
#include "wizards/reportcountrydialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kInvoice = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3");

// Returns true once any visible top-level window is a preview form; this is how the preview opened
// from the designer is found.
bool previewShows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrxPreviewForm*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

TEST(DesignModeTest, TheInvoiceIsChangedPreviewedGivenToAWizardSavedAndOpenedAgain)
{
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("invoice.fr3"));
    {
        TFRDataModule session(false);
        ASSERT_TRUE(session.OpenDesigner(kInvoice));
        TfrxDesignerForm* form = session.designerForm();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Modified());
        ASSERT_NE(dynamic_cast<TfrxReportPage*>(form->Page()), nullptr);

        auto* title = dynamic_cast<TfrxReportComponent*>(session.report().FindObject(QStringLiteral("Title")));
        ASSERT_NE(title, nullptr);
        // With Title selected and the canvas focused, one Down key press moves it. The test
        // expects Top to be 1 and the form to be marked modified.
        form->SetSelectedObjects({title});
        form->canvas()->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(form->canvas(), &down);
        EXPECT_EQ(title->Top, 1);
        EXPECT_TRUE(form->Modified());

        session.PreviewFromDesigner();
        EXPECT_TRUE(previewShows());

        // This is queued with a zero timeout before the wizard runs, so it fires inside the
        // wizard's modal loop. It clears items 1 to 5 of the country dialog and presses OK; if no
        // such dialog is active it does nothing.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TReportCountryWizard*>(QApplication::activeModalWidget())) {
                for (int i = 1; i < 6; ++i)
                    dialog->setChecked(i, false);
                dialog->btnOk->click();
            }
        });
        // The country wizard, wherever the list has it.
        for (int i = 0; i < frxWizards().Count(); ++i) {
            if (frxWizards().Items(i).ClassRef->name == QLatin1String("TlrkReportCountryWizard"))
                form->RunWizard(i);
        }
        ASSERT_TRUE(form->SaveAs(saved));
        EXPECT_FALSE(form->Modified());
    }
    // Reopening shows that both changes were kept: Title is still moved, and the report variable
    // VeltraCountry is 1.
    TFRDataModule again(false);
    ASSERT_TRUE(again.OpenDesigner(saved));
    auto* title = dynamic_cast<TfrxReportComponent*>(again.report().FindObject(QStringLiteral("Title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Top, 1);
    EXPECT_EQ(GetVariableValue(again.report().Variables, QStringLiteral("VeltraCountry")), QStringLiteral("1"));
}

TEST(DesignModeTest, AFileThatIsNoTemplateOpensNoWindow)
{
    QTemporaryDir folder;
    TFRDataModule session(false);
    // A missing file yields false, no designer form and a non-empty failure reason.
    EXPECT_FALSE(session.OpenDesigner(folder.filePath(QStringLiteral("missing.fr3"))));
    EXPECT_EQ(session.designerForm(), nullptr);
    EXPECT_FALSE(session.FailureReason().isEmpty());
}
