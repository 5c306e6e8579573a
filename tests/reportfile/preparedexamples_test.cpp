/*
 * Rebuilds each example prepared report and compares it byte for byte with its committed file in
 * examples/; with LARKSPUR_REGENERATE_EXAMPLES set, the built bytes overwrite the files instead
 * and nothing is compared.
 */
#include "preparedsamples.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The prepared reports of examples/ are built here; set
// LARKSPUR_REGENERATE_EXAMPLES=1 to write them anew after a deliberate change.
struct ExampleCase
{
    const char* fileName;
    QByteArray (*build)();
};

const ExampleCase kExamples[] = {
    {"hello.fp3", helloExample},
    {"pictures-outline.fp3", picturesOutlineExample},
    {"edited-page.fp3", editedPageExample},
};

TEST(PreparedExamplesTest, CommittedFilesAreWhatTheBuildersMake)
{
    const QString folder = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/");
    for (const ExampleCase& example : kExamples) {
        const QByteArray built = example.build();
        QFile file(folder + QLatin1String(example.fileName));
        // Any value of the variable counts, since only whether it is set is checked.
        if (qEnvironmentVariableIsSet("LARKSPUR_REGENERATE_EXAMPLES")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(built);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << example.fileName;
        EXPECT_EQ(file.readAll(), built) << example.fileName;
    }
}

} // namespace
