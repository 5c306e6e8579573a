#pragma once

#include <QString>
#include <QStringList>

// Locale conventions of the Delphi formatting routines (FormatFloat, Format,
// FormatDateTime, DateToStr, FloatToStr ...). The defaults are the Russian
// ones the report pack's users work with; a report may override the
// separators per text object through its display format.
struct FormatSettings {
    QChar decimalSeparator = u',';
    // A non-breaking blank, as the Russian locale defines it.
    QChar thousandSeparator = QChar(0x00A0);
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString;  // empty: 24-hour clock
    QString timePmString;
    QString currencyString = QStringLiteral("₽");
    int currencyFormat = 3;     // Delphi's CurrencyFormat: 3 = "1 ₽"
    int negativeCurrencyFormat = 8; // Delphi's NegCurrFormat: 8 = "-1 ₽"
    int currencyDecimals = 2;
    QStringList shortMonthNames = {
        QStringLiteral("янв"), QStringLiteral("фев"), QStringLiteral("мар"), QStringLiteral("апр"),
        QStringLiteral("май"), QStringLiteral("июн"), QStringLiteral("июл"), QStringLiteral("авг"),
        QStringLiteral("сен"), QStringLiteral("окт"), QStringLiteral("ноя"), QStringLiteral("дек")};
    QStringList longMonthNames = {
        QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"), QStringLiteral("Апрель"),
        QStringLiteral("Май"), QStringLiteral("Июнь"), QStringLiteral("Июль"), QStringLiteral("Август"),
        QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    // Sunday first, as Delphi's ShortDayNames.
    QStringList shortDayNames = {
        QStringLiteral("Вс"), QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
        QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб")};
    QStringList longDayNames = {
        QStringLiteral("воскресенье"), QStringLiteral("понедельник"), QStringLiteral("вторник"),
        QStringLiteral("среда"), QStringLiteral("четверг"), QStringLiteral("пятница"), QStringLiteral("суббота")};
};
