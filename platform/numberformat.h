#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLocale;

// What the displayed texts of numbers and dates take from the user's
// settings: the separators written in place of the format code's "." and ","
// and the names of months, days and the half-days.
struct NumberFormatSymbols
{
    QChar decimalPoint = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(',');
    QStringList monthNames;      // January .. December
    QStringList shortMonthNames; // Jan .. Dec
    QStringList dayNames;        // Sunday .. Saturday
    QStringList shortDayNames;   // Sun .. Sat
    QString am = QStringLiteral("AM");
    QString pm = QStringLiteral("PM");
    // The codes the built-in formats 14 and 22 stand for.
    QString shortDate = QStringLiteral("m/d/yyyy");
    QString shortDateTime = QStringLiteral("m/d/yyyy h:mm");

    // English, with "." and ",": the spreadsheet program under a US setting.
    static NumberFormatSymbols english();
    // The separators, names and short date of locale.
    static NumberFormatSymbols fromLocale(const QLocale& locale);
};

// The text a format shows for a value, and the colour it asks for.
struct FormattedText
{
    QString text;
    bool hasColor = false;
    unsigned rgb = 0; // 0xRRGGBB
};

// A spreadsheet number format code ("#,##0.00;[Red]-#,##0.00", "d mmm
// yyyy", "@"), parsed once and applied to any number of values the way the
// spreadsheet program shows them: up to four sections (positive, negative,
// zero, text) or sections chosen by conditions, colours, literal text and
// escapes, digit placeholders with thousands and scaling, percent,
// scientific notation, fractions, dates, times and elapsed time, and the
// General format. A code it cannot make sense of shows values as General.
class NumberFormat
{
public:
    explicit NumberFormat(const QString& code);
    ~NumberFormat();
    NumberFormat(NumberFormat&&) noexcept;
    NumberFormat& operator=(NumberFormat&&) noexcept;

    // value as shown; serial numbers of dates count from 1900 (with the
    // spreadsheet's 29 February 1900) or, with date1904, from 1904.
    FormattedText format(double value, const NumberFormatSymbols& symbols, bool date1904 = false) const;
    // A text value as shown: through the text section, else unchanged.
    FormattedText formatText(const QString& text) const;
    // Whether the code shows dates or times.
    bool isDateTime() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The code of a built-in format number (0..49), or an empty string.
QString builtInNumberFormat(int id, const NumberFormatSymbols& symbols);

// A number in the General format: up to eleven characters, switching to
// scientific notation for numbers that do not fit.
QString generalNumberText(double value, const NumberFormatSymbols& symbols);
