#include "reportfile/pagediff.h"

#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/memoview.h"
#include "reportfile/valuetext.h"
#include "reportfile/views.h"
#include "reportfile/xmlserializer.h"
#include "reportfile/xmltext.h"

#include <cmath>

namespace {

// Floats closer than this count as equal: positions go through unit
// conversions on their way and must not produce a diff by rounding alone.
constexpr double kFloatTolerance = 0.0001;

struct Resolved
{
    const TPersistent* holder = nullptr;
    const TfrxPropertyInfo* property = nullptr;
    explicit operator bool() const { return property != nullptr; }
};

Resolved resolve(const TPersistent& obj, QStringView path)
{
    const TPersistent* current = &obj;
    for (qsizetype dot = path.indexOf(QLatin1Char('.')); dot >= 0; dot = path.indexOf(QLatin1Char('.'))) {
        const TfrxPropertyInfo* nested = current->classInfo().FindProperty(path.left(dot));
        if (!nested || nested->Kind != TfrxPropertyKind::Object || !nested->GetObject)
            return {};
        current = nested->GetObject(*current);
        if (!current)
            return {};
        path = path.sliced(dot + 1);
    }
    const TfrxPropertyInfo* property = current->classInfo().FindProperty(path);
    if (!property)
        return {};
    switch (property->Kind) {
    case TfrxPropertyKind::Float:
        return property->GetFloat ? Resolved{current, property} : Resolved{};
    case TfrxPropertyKind::String:
        return property->GetString ? Resolved{current, property} : Resolved{};
    case TfrxPropertyKind::Variant:
        return property->GetVariant ? Resolved{current, property} : Resolved{};
    default:
        return property->IsOrdinal() && property->GetOrdinal ? Resolved{current, property} : Resolved{};
    }
}

bool differs(const Resolved& a, const Resolved& b)
{
    if (a.property->Kind != b.property->Kind)
        return true;
    switch (a.property->Kind) {
    case TfrxPropertyKind::Float:
        return std::fabs(a.property->GetFloat(*a.holder) - b.property->GetFloat(*b.holder)) > kFloatTolerance;
    case TfrxPropertyKind::String:
        return a.property->GetString(*a.holder) != b.property->GetString(*b.holder);
    case TfrxPropertyKind::Variant:
        return a.property->GetVariant(*a.holder) != b.property->GetVariant(*b.holder);
    default:
        return a.property->GetOrdinal(*a.holder) != b.property->GetOrdinal(*b.holder);
    }
}

QString valueText(const Resolved& r)
{
    switch (r.property->Kind) {
    case TfrxPropertyKind::Float:
        return frxFloatToStr(r.property->GetFloat(*r.holder));
    case TfrxPropertyKind::String:
        return frxStrToXML(r.property->GetString(*r.holder));
    case TfrxPropertyKind::Variant:
        return frxValueToXML(r.property->GetVariant(*r.holder));
    default:
        return QString::number(r.property->GetOrdinal(*r.holder));
    }
}

// Collects the attributes of one object's diff.
class DiffWriter
{
public:
    DiffWriter(const TPersistent& obj, const TPersistent& source) : m_obj(obj), m_source(source) {}

    void attribute(QLatin1StringView name, const QString& value)
    {
        m_out += QLatin1Char(' ');
        m_out += name;
        m_out += QLatin1String("=\"");
        m_out += value;
        m_out += QLatin1Char('"');
    }
    // Name="value" when the value at Path differs from the source's.
    void ifDiffers(QLatin1StringView name, QStringView path)
    {
        const Resolved own = resolve(m_obj, path);
        const Resolved theirs = resolve(m_source, path);
        if (own && theirs && differs(own, theirs))
            attribute(name, valueText(own));
    }
    void ifDiffers(QLatin1StringView path) { ifDiffers(path, QString(path)); }
    void always(QLatin1StringView name, QStringView path)
    {
        if (const Resolved own = resolve(m_obj, path))
            attribute(name, valueText(own));
    }
    // Name="value" when the object's value at Path differs from its own value
    // at Reference (a frame line against its frame).
    void ifDiffersFromOwn(QLatin1StringView path, QStringView reference)
    {
        const Resolved own = resolve(m_obj, QString(path));
        const Resolved other = resolve(m_obj, reference);
        if (own && other && differs(own, other))
            attribute(path, valueText(own));
    }
    bool sourceDiffers(QStringView path) const
    {
        const Resolved own = resolve(m_obj, path);
        const Resolved theirs = resolve(m_source, path);
        return own && theirs && differs(own, theirs);
    }
    QString& text() { return m_out; }

private:
    const TPersistent& m_obj;
    const TPersistent& m_source;
    QString m_out;
};

void writeBaseDiff(DiffWriter& diff, const TfrxComponent& obj)
{
    diff.ifDiffers(QLatin1StringView("l"), u"Left");
    if (obj.InheritsFrom<TfrxBand>())
        diff.always(QLatin1StringView("t"), u"Top");
    else
        diff.ifDiffers(QLatin1StringView("t"), u"Top");
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&obj);
    if (!memo || !memo->AutoWidth)
        diff.ifDiffers(QLatin1StringView("w"), u"Width");
    diff.ifDiffers(QLatin1StringView("h"), u"Height");
    diff.ifDiffers(QLatin1StringView("Visible"));
    if (!obj.ParentFont()) {
        for (const char* path : {"Font.Name", "Font.Size", "Font.Color", "Font.Style", "Font.Charset"})
            diff.ifDiffers(QLatin1StringView(path));
    }
    diff.ifDiffers(QLatin1StringView("ParentFont"));
    diff.ifDiffers(QLatin1StringView("Tag"));
}

void writeFrameDiff(DiffWriter& diff)
{
    for (const char* path : {"Frame.Color", "Frame.DropShadow", "Frame.ShadowColor", "Frame.ShadowWidth", "Frame.Style",
             "Frame.Typ", "Frame.Width"})
        diff.ifDiffers(QLatin1StringView(path));
    // A line that follows a changed frame setting is written against the frame,
    // else against the source's line.
    static const char* const sides[] = {"LeftLine", "TopLine", "RightLine", "BottomLine"};
    static const char* const settings[] = {"Color", "Style", "Width"};
    for (const char* side : sides) {
        for (const char* setting : settings) {
            const QByteArray path = QByteArray("Frame.") + side + '.' + setting;
            const QString framePath = QLatin1String("Frame.") + QLatin1String(setting);
            if (diff.sourceDiffers(framePath))
                diff.ifDiffersFromOwn(QLatin1StringView(path), framePath);
            else
                diff.ifDiffers(QLatin1StringView(path));
        }
    }
}

void writeViewDiff(DiffWriter& diff, const TfrxComponent& obj)
{
    writeBaseDiff(diff, obj);
    for (const char* path : {"BrushStyle", "Align", "Color"})
        diff.ifDiffers(QLatin1StringView(path));
    writeFrameDiff(diff);
    for (const char* path : {"Cursor", "Printable", "TagStr", "URL", "Hint", "ShowHint"})
        diff.ifDiffers(QLatin1StringView(path));
}

QString memoText(const TfrxCustomMemoView& memo)
{
    QString text = memo.Memo.Text();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return frxStrToXML(text);
}

void writeMemoDiff(DiffWriter& diff, TfrxCustomMemoView& memo)
{
    writeViewDiff(diff, memo);
    for (const char* path : {"AutoWidth", "CharSpacing", "GapX", "GapY", "HAlign", "Highlight.Active", "LineSpacing",
             "UseDefaultCharset"})
        diff.ifDiffers(QLatin1StringView(path));
    diff.attribute(QLatin1StringView("u"), memoText(memo));
    for (const char* path : {"ParagraphGap", "Rotation", "RTLReading", "Underlines", "VAlign", "WordWrap",
             "DisplayFormat.Kind", "DisplayFormat.DecimalSeparator", "DisplayFormat.ThousandSeparator",
             "DisplayFormat.FormatStr"})
        diff.ifDiffers(QLatin1StringView(path));
    if (memo.FirstParaBreak)
        diff.attribute(QLatin1StringView("FirstParaBreak"), QStringLiteral("1"));
    if (memo.LastParaBreak)
        diff.attribute(QLatin1StringView("LastParaBreak"), QStringLiteral("1"));
    memo.FirstParaBreak = memo.LastParaBreak;
    memo.LastParaBreak = false;
}

void writePictureDiff(DiffWriter& diff, const TfrxPictureView& picture)
{
    writeViewDiff(diff, picture);
    diff.attribute(QLatin1StringView("ImageIndex"), QString::number(picture.ImageIndex));
    if (picture.Transparent)
        diff.attribute(QLatin1StringView("Transparent"), QStringLiteral("1"));
    if (picture.TransparentColor != 16777215)
        diff.attribute(QLatin1StringView("TransparentColor"), QString::number(picture.TransparentColor));
}

} // namespace

QString frxPropertyDiffText(const TPersistent& Obj, QStringView Path)
{
    const Resolved resolved = resolve(Obj, Path);
    return resolved ? valueText(resolved) : QString();
}

bool frxUsesFullDescription(const TfrxComponent& Obj)
{
    return Obj.InheritsFrom<TfrxView>() && !Obj.InheritsFrom<TfrxCustomMemoView>()
        && !Obj.InheritsFrom<TfrxPictureView>();
}

QString frxObjectDiff(TfrxComponent& Obj, const TfrxComponent& Source)
{
    DiffWriter diff(Obj, Source);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(&Obj)) {
        writeMemoDiff(diff, *memo);
    } else if (auto* picture = dynamic_cast<TfrxPictureView*>(&Obj)) {
        writePictureDiff(diff, *picture);
    } else if (frxUsesFullDescription(Obj)) {
        TfrxXMLSerializer serializer;
        QString full = serializer.ObjToXML(&Obj);
        if (full.startsWith(QLatin1Char(' ')))
            full.remove(0, 1);
        writeBaseDiff(diff, Obj);
        return full + QLatin1Char(' ') + diff.text();
    } else {
        writeBaseDiff(diff, Obj);
        if (const auto* header = dynamic_cast<const TfrxGroupHeader*>(&Obj); header && header->DrillDown)
            diff.attribute(QLatin1StringView("DrillName"), header->DrillName);
    }
    return diff.text();
}
