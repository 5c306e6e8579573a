#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The bar code types of a bar code view, in the order of their numbers in
// report files.
enum class BarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};

constexpr int barcodeTypeCount = int(BarcodeType::bcCodeEAN128C) + 1;

// The type's name as report files spell it ("bcCode39").
QString barcodeTypeName(BarcodeType type);

// The type of a name as report files spell it, compared without regard to
// case; none for an unknown name.
std::optional<BarcodeType> barcodeTypeFromName(QStringView name);
