#pragma once

#include <QString>

// Translations of the report pack's display formats into spreadsheet number
// format codes, which Excel, LibreOffice and the XLSX, ODS, SpreadsheetML and
// BIFF files share. Each gives an empty code (General) for what has no
// counterpart.

// A Format conversion of a numeric display format ("%2.2f" -> "0.00",
// "%n" -> "#,##0.00", "%m" -> "#,##0.00\" ₽\"", "%d" -> "0"); currency is
// the given symbol after the number, as the Russian locale writes it.
QString sheetFormatFromFormatSpec(const QString& format, const QString& currency);
// A FormatFloat text ("#,##0.00;(#,##0.00)"): placeholders, sections and
// exponents carry over; everything else is a literal, quoted, so that "%"
// stays a sign and does not scale the value, and letters never turn into
// date codes.
QString sheetFormatFromFormatFloat(const QString& format);
// A FormatDateTime text ("dd.mm.yyyy hh:nn") -> "dd.mm.yyyy hh:mm"; the
// date separator "/" becomes the given one.
QString sheetFormatFromFormatDateTime(const QString& format, QChar dateSeparator);
