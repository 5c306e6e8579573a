/*
 * Support for upgrading old templates: a dotted version becomes one comparable number, a quoted
 * parameter value is read from a raw stream, data-set user names become component names, and data
 * set list entries without a data set get placeholder data sets owned by the report.
 * SetDataSetsToObjects and CreateDataSetsIfEmpty both create placeholders through
 * createPlaceholder, which returns null when the user name is refused.
 */
#include "app/reportupdatehelpers.h"

#include "reportfile/bands.h"
#include "reportfile/dataset.h"
#include "reportfile/report.h"
#include "reportfile/reportfileerrors.h"

#include <QIODevice>

namespace {

int numberOrZero(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int VersionStrToInt(const QString& Text)
{
    if (Text.isEmpty() || Text.size() >= 9)
        return -1;
    const qsizetype first = Text.indexOf(QLatin1Char('.'));
    // Without a dot the whole text must be a number: "x" gives -1 here, while in the dotted form a
    // part that is not a number counts 0.
    if (first < 0) {
        bool ok = false;
        const int value = Text.toInt(&ok);
        return ok ? value : -1;
    }
    const int major = numberOrZero(QStringView(Text).left(first));
    const qsizetype second = Text.indexOf(QLatin1Char('.'), first + 1);
    // Two parts: "4.15" gives 4*10000 + 15*100 = 41500.
    if (second < 0)
        return major * 10000 + numberOrZero(QStringView(Text).mid(first + 1)) * 100;
    const int minor = numberOrZero(QStringView(Text).mid(first + 1, second - first - 1));
    const int release = numberOrZero(QStringView(Text).mid(second + 1));
    return major * 10000 + minor * 100 + release;
}

QByteArray GetParamValue(QIODevice* Stream, const QByteArray& Marker)
{
    if (!Stream || Stream->size() == 0 || Marker.isEmpty())
        return {};
    // The whole stream is searched from its start, and the caller's position is put back
    // afterwards.
    const qint64 position = Stream->pos();
    Stream->seek(0);
    const QByteArray bytes = Stream->readAll();
    Stream->seek(position);

    const qsizetype start = bytes.indexOf(Marker);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + Marker.size();
    const qsizetype quote = bytes.indexOf('"', valueStart);
    // This covers both a missing quote (-1) and a quote right after the marker, an empty value:
    // marker A=" in A="12" gives 12.
    if (quote <= valueStart)
        return {};
    return bytes.mid(valueStart, quote - valueStart);
}

QString CorrectUserName(const QString& Name)
{
    QString result = Name;
    // "$" is replaced before "." and "_s_" holds no dot, so "a.$b" becomes "a__s_b".
    result.replace(QLatin1Char('$'), QStringLiteral("_s_"));
    result.replace(QLatin1Char('.'), QLatin1Char('_'));
    return result;
}

namespace {

// A plain data set standing in for one of the host program's, kept by the report.
TfrxDataSet* createPlaceholder(TfrxReport& report, const QString& userName, const QString& name)
{
    auto dataSet = std::make_unique<TfrxDataSet>();
    try {
        dataSet->SetUserName(userName);
    } catch (const EPropertyError&) {
        return nullptr;
    }
    dataSet->SetName(name);
    return report.AdoptDataSet(std::move(dataSet));
}

} // namespace

void SetDataSetsToObjects(TfrxReport& Report)
{
    for (TfrxComponent* object : Report.AllObjects()) {
        auto* component = dynamic_cast<TfrxReportComponent*>(object);
        // Only views and data bands carry a data link that is attached here.
        if (!component || !(component->InheritsFrom<TfrxView>() || component->InheritsFrom<TfrxDataBand>()))
            continue;
        TfrxDataLink* link = component->DataLink();
        if (!link)
            continue;
        const QString name = link->StoredDataSetName();
        if (name.isEmpty())
            continue;
        TfrxDataSetItem* found = nullptr;
        for (int i = 0; i < Report.DataSets.Count() && !found; ++i)
            if (Report.DataSets.Items(i)->DataSetName() == name)
                found = Report.DataSets.Items(i);
        if (!found)
            continue;
        if (!found->DataSet()) {
            // The placeholder keeps the stored name as its user name; only its component name is
            // corrected.
            TfrxDataSet* placeholder = createPlaceholder(Report, name, CorrectUserName(name));
            // A refused name leaves this object unlinked and the entry without a data set.
            if (!placeholder)
                continue;
            found->SetDataSet(placeholder);
        }
        link->AttachDataSet(found->DataSet());
    }
}

void CreateDataSetsIfEmpty(TfrxReport& Report)
{
    for (int i = 0; i < Report.DataSets.Count(); ++i) {
        TfrxDataSetItem* item = Report.DataSets.Items(i);
        if (item->DataSet())
            continue;
        const QString userName = CorrectUserName(item->StoredDataSetName());
        // Unlike SetDataSetsToObjects, the user name here is the corrected name too.
        if (TfrxDataSet* placeholder = createPlaceholder(Report, userName, userName))
            item->SetDataSet(placeholder);
    }
}
