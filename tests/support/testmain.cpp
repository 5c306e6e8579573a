#include <gtest/gtest.h>

#ifdef LARKSPUR_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

// Programs under tests/<folder>/gui and tests/<folder>/external need a
// QApplication for fonts, screens and widgets; the unit programs run with a
// bare core application so that they stay usable on a server without a display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#ifdef LARKSPUR_TEST_GUI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
