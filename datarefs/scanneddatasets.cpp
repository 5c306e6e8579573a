#include "datarefs/scanneddatasets.h"

namespace {

constexpr char16_t fieldSeparator = u'\u2605';

char16_t foldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

} // namespace

bool sameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

bool sameText(QStringView a, QStringView b)
{
    // Field names are nearly always ASCII: decide those here, and leave the
    // rest to the full comparison (folding keeps the number of code units).
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (x != y && (x | 0x20) != (y | 0x20))
            return false;
        if (x != y && !((x | 0x20) >= u'a' && (x | 0x20) <= u'z'))
            return false;
    }
    return true;
}

ScannedDataSet* ScannedDataSets::find(QStringView name)
{
    for (ScannedDataSet& item : m_items) {
        if (sameTextAscii(item.name, name))
            return &item;
    }
    return nullptr;
}

const ScannedDataSet* ScannedDataSets::find(QStringView name) const
{
    return const_cast<ScannedDataSets*>(this)->find(name);
}

ScannedDataSet& ScannedDataSets::append(const QString& name)
{
    return m_items.emplace_back(ScannedDataSet{name, {}});
}

bool ScannedDataSets::appendField(ScannedDataSet& dataSet, const QString& field)
{
    for (const QString& existing : std::as_const(dataSet.fields)) {
        if (sameText(existing, field))
            return false;
    }
    dataSet.fields.append(field);
    return true;
}

QString ScannedDataSets::fieldListText() const
{
    QString text;
    for (const ScannedDataSet& item : m_items) {
        for (const QString& field : item.fields) {
            text += item.name;
            text += u'.';
            text += field;
            text += QChar(fieldSeparator);
        }
    }
    return text;
}

QStringList ScannedDataSets::fieldList() const
{
    QStringList list;
    for (const ScannedDataSet& item : m_items) {
        for (const QString& field : item.fields)
            list.append(item.name + u'.' + field);
    }
    return list;
}
