#include "datarefs/getdsfields_p.h"

#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"
#include "diagnostics/smartlog.h"

#include <QBuffer>
#include <QByteArray>

std::u16string dataSetFieldListText(const void* Data, std::int32_t Size)
{
    if (!Data || Size <= 0)
        return {};
    // The caller's bytes in place: they stay valid and unchanged for the call,
    // and nothing read from them is kept beyond it.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(Data), Size);
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    ScannedDataSets sets;
    QString text;
    try {
        if (scanTemplateDataReferences(sets, QString(), &stream))
            text = sets.fieldListText();
    } catch (const std::exception& error) {
        siSession().LogException(error, QStringLiteral("GetDSFields"));
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}
