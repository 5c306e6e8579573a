/*
 * Builds the invoice report over two user data sets whose field values come from lambdas, not
 * stored rows. Both data sets count their rows, and their OnFirst and OnNext handlers move a
 * cursor that position() chooses. OnGetValue reads that cursor. The report file is loaded after
 * the handlers are wired, and then both sets are added to it.
 */
#pragma once

// examples/invoice.fr3 over generated data, for the benchmarks that prepare
// a report of a chosen length: one invoice and as many lines as asked.

#include "reportfile/dataset.h"
#include "reportfile/report.h"

#include <QString>
#include <QVariant>

namespace {

const QString kInvoice = QStringLiteral(LARKSPUR_SOURCE_DIR "/examples/invoice.fr3");

// The invoice with its two data sets: one invoice, lineCount lines.
struct InvoiceRun
{
    explicit InvoiceRun(int lineCount)
    {
        // The handlers hold both this and the data set's address, so they keep pointing at this
        // object.
        for (auto* dataSet : {&invoice, &lines}) {
            dataSet->RangeEnd = TfrxDataSet::reCount;
            dataSet->OnFirst = [dataSet, this] { position(dataSet) = 0; };
            dataSet->OnNext = [dataSet, this] { ++position(dataSet); };
        }
        invoice.SetName(QStringLiteral("Invoice"));
        invoice.SetUserName(QStringLiteral("Invoice"));
        invoice.RangeEndCount = 1;
        invoice.OnGetValue = [](const QString& field, QVariant& value) {
            if (field == u"Number")
                value = 1;
            else if (field == u"Date")
                value = QStringLiteral("01.02.2026");
            else
                value = QStringLiteral("Customer");
        };
        lines.SetName(QStringLiteral("Lines"));
        lines.SetUserName(QStringLiteral("Lines"));
        lines.RangeEndCount = lineCount;
        // With linePosition 9, Quantity is 9 % 7 + 1 = 3, and the other field is 10.5 + 9 % 13 =
        // 19.5.
        lines.OnGetValue = [this](const QString& field, QVariant& value) {
            if (field == u"Item")
                value = QStringLiteral("Item %1").arg(linePosition);
            else if (field == u"Quantity")
                value = linePosition % 7 + 1;
            else
                value = 10.5 + linePosition % 13;
        };
        report.LoadFromFile(kInvoice, true);
        report.DataSets.Add(&invoice);
        report.DataSets.Add(&lines);
    }
    // Any data set other than lines maps to invoicePosition.
    int& position(TfrxUserDataSet* dataSet) { return dataSet == &lines ? linePosition : invoicePosition; }

    TfrxUserDataSet invoice;
    TfrxUserDataSet lines;
    int invoicePosition = 0;
    int linePosition = 0;
    TfrxReport report;
};

} // namespace
