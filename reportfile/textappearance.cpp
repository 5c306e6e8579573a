/*
 * Declares the streamed properties of the highlight and format objects of a text object, with
 * defaults and enumeration names, in function-local statics built on first use, and keeps the two
 * format strings of TfrxFormat from both being set. The two macros at the end register both
 * classes.
 */
#include "reportfile/textappearance.h"

#include "reportfile/classregistry.h"

TfrxHighlight::TfrxHighlight()
{
    Font.Color = 255;
}

void TfrxFormat::SetFormatStr(const QString& value)
{
    m_formatStr = value;
    // An empty value leaves VeltraFormatStr as it was.
    if (!value.isEmpty())
        m_veltraFormatStr.clear();
}

void TfrxFormat::SetVeltraFormatStr(const QString& value)
{
    m_veltraFormatStr = value;
    // m_formatStr is assigned directly, not through SetFormatStr, so the Veltra string just stored
    // is not cleared again; a later SetFormatStr with any non-empty value, "%g" included, does
    // clear it.
    if (!value.isEmpty())
        m_formatStr = QStringLiteral("%g");
}

const TfrxClassInfo& TfrxHighlight::staticClassInfo()
{
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxHighlight>("TfrxHighlight")
        .Boolean("Active", &TfrxHighlight::Active, false)
        .Object("Font", [](TfrxHighlight& h) { return &h.Font; })
        .Integer("Color", &TfrxHighlight::Color, 536870911)
        .String("Condition", &TfrxHighlight::Condition)
        .Register();
    return info;
}

const TfrxClassInfo& TfrxFormat::staticClassInfo()
{
    // The names follow the enum's order, so the stored int 0 is fkText.
    static const TfrxEnumInfo kinds(QStringLiteral("TfrxFormatKind"), {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"});
    static const TfrxClassInfo& info = TfrxClassDeclaration<TfrxFormat>("TfrxFormat")
        .String("DecimalSeparator", &TfrxFormat::DecimalSeparator)
        .String("ThousandSeparator", &TfrxFormat::ThousandSeparator)
        .String("FormatStr", &TfrxFormat::FormatStr, &TfrxFormat::SetFormatStr)
        .Enumeration("Kind", kinds, &TfrxFormat::Kind, 0)
        .String("VeltraFormatStr", &TfrxFormat::VeltraFormatStr, &TfrxFormat::SetVeltraFormatStr)
        .Register();
    return info;
}

LARKSPUR_REGISTER_CLASS(TfrxHighlight);
LARKSPUR_REGISTER_CLASS(TfrxFormat);
