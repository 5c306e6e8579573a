#pragma once

// Small templates written inline, user data sets over rows held in the test,
// and preparing into the recording container.

#include "recordingpreviewpages.h"
#include "reportfile/printers.h"

#include "reportfile/dataset.h"
#include "reportfile/report.h"
#include "reportpack/engine/reportengine.h"

#include <QBuffer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

// A user data set whose records are the rows given; the report's data set
// list gets it when it is attached.
class TableDataSet
{
public:
    TableDataSet(const QString& userName, std::vector<QVariantMap> rows) : m_rows(std::move(rows))
    {
        m_dataSet = std::make_unique<TfrxUserDataSet>();
        m_dataSet->SetName(userName);
        m_dataSet->SetUserName(userName);
        m_dataSet->RangeEnd = TfrxDataSet::reCount;
        m_dataSet->RangeEndCount = static_cast<int>(m_rows.size());
        m_dataSet->OnFirst = [this] { m_index = 0; };
        m_dataSet->OnNext = [this] { ++m_index; };
        m_dataSet->OnGetValue = [this](const QString& field, QVariant& value) {
            if (m_index < m_rows.size())
                value = m_rows[m_index].value(field);
        };
    }
    TfrxUserDataSet* dataSet() const { return m_dataSet.get(); }
    void attach(TfrxReport& report) const { report.DataSets.Add(m_dataSet.get()); }

private:
    std::vector<QVariantMap> m_rows;
    size_t m_index = 0;
    std::unique_ptr<TfrxUserDataSet> m_dataSet;
};

// count rows with the field N = 1..count and the field G = (N - 1) / groupSize.
inline std::vector<QVariantMap> numberedRows(int count, int groupSize = 1)
{
    std::vector<QVariantMap> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({{QStringLiteral("N"), n}, {QStringLiteral("G"), (n - 1) / groupSize}});
    return rows;
}

// A report page (A4, margins 10 mm) around bands; extra page attributes may be given.
inline QString pageText(const QString& bands, const QString& attributes = QString(), const QString& name = QStringLiteral("Page1"))
{
    return QStringLiteral("<TfrxReportPage Name=\"%1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                          "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" %2>%3</TfrxReportPage>")
        .arg(name, attributes, bands);
}

// A band of class at design top with height; attributes and views inside.
inline QString bandText(const QString& className, const QString& name, double top, double height,
                        const QString& attributes = QString(), const QString& views = QString())
{
    return QStringLiteral("<%1 Name=\"%2\" Left=\"0\" Top=\"%3\" Width=\"718\" Height=\"%4\" %5>%6</%1>")
        .arg(className, name, QString::number(top), QString::number(height), attributes, views);
}

// A text object with the text given (already escaped for XML).
inline QString memoText(const QString& name, const QString& text, const QString& attributes = QString(),
                        double left = 0, double top = 0, double width = 200, double height = 20)
{
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" %6 Text=\"%7\"/>")
        .arg(name, QString::number(left), QString::number(top), QString::number(width), QString::number(height),
             attributes, text);
}

// A field reference of a text: [DS."F"] escaped for XML.
inline QString fieldText(const QString& dataSet, const QString& field)
{
    return QStringLiteral("[%1.&#34;%2&#34;]").arg(dataSet, field);
}

inline std::unique_ptr<TfrxReport> loadReport(const QString& pages, const QString& rootAttributes = QString())
{
    QByteArray bytes = (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                                       "<TfrxReport Version=\"4.15.10\" ScriptLanguage=\"PascalScript\" ")
                        + rootAttributes + QStringLiteral("><TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>")
                        + pages + QStringLiteral("</TfrxReport>"))
                           .toUtf8();
    auto report = std::make_unique<TfrxReport>();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    report->LoadFromStream(&buffer);
    return report;
}

// A report prepared into the recording container.
struct PreparedReport
{
    std::unique_ptr<TfrxReport> report;
    RecordingPreviewPages pages;
    bool result = false;

    // The texts of the text objects named name, over all pages.
    QStringList texts(const QString& name) const
    {
        QStringList all;
        for (const RecordedPage& page : pages.pages)
            all += page.texts(name);
        return all;
    }
    // Band names in the order printed, over all pages.
    QStringList order() const
    {
        QStringList all;
        for (const RecordedPage& page : pages.pages)
            all += page.order();
        return all;
    }
};

// Loads a report of the report pages given, puts the data sets (none may be
// null) into its list and prepares it.
inline std::unique_ptr<PreparedReport> prepareReport(const QString& reportPages, std::initializer_list<const TableDataSet*> data = {},
                                                     const QString& rootAttributes = QString(),
                                                     const EngineServices& services = EngineServices())
{
    auto prepared = std::make_unique<PreparedReport>();
    prepared->report = loadReport(reportPages, rootAttributes);
    for (const TableDataSet* set : data)
        if (set)
            set->attach(*prepared->report);
    prepared->result = PrepareReport(*prepared->report, prepared->pages, services);
    return prepared;
}

// Pixels of the printable height of an A4 page with 10 mm margins.
inline double a4PrintableHeight()
{
    return 277 * 96 / 25.4;
}
