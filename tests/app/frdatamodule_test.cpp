/*
 * Builds the data module with and without export filters. When asked for filters it holds 16, with
 * the PDF export at index 3; when not asked it holds none.
 */
#include "app/frdatamodule.h"

#include "reportpack/exports/exportfilter.h"

#include <gtest/gtest.h>

TEST(FRDataModuleTest, ExportFiltersOnlyWhenAskedFor)
{
    struct Case {
        bool needCreateExports;
        std::size_t filters;
    };
    for (const Case& row : {Case{true, 16}, Case{false, 0}}) {
        TFRDataModule module(row.needCreateExports);
        ASSERT_EQ(module.exportFilters().size(), row.filters);
        if (row.filters > 3) {
            EXPECT_EQ(module.exportFilters()[3]->ClassName(), QStringLiteral("TfrxPDFExport"));
        }
    }
}
