/*
 * Maps bar code types to and from the names report files spell, through one table indexed by the
 * enum's value. The table must list the names in the enum's order.
 */
#include "reportpack/render/barcodetype.h"

#include <array>

namespace {

constexpr std::array<const char*, barcodeTypeCount> names = {
    "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39",
    "bcCode39Extended", "bcCode128", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93",
    "bcCode93Extended", "bcCodeMSI", "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13",
    "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1", "bcCodeUPC_Supp2", "bcCodeUPC_Supp5",
    "bcCodeEAN128", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C",
};

} // namespace

QString barcodeTypeName(BarcodeType type)
{
    // at() throws std::out_of_range for a value outside the enum.
    return QString::fromLatin1(names.at(std::size_t(type)));
}

std::optional<BarcodeType> barcodeTypeFromName(QStringView name)
{
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (name.compare(QLatin1StringView(names[index]), Qt::CaseInsensitive) == 0)
            return BarcodeType(index);
    }
    return std::nullopt;
}
