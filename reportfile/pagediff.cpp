/*
 * Builds the attribute text of an object on a prepared page by comparing it with its object on the
 * source page. Each attribute is read through the class registry by a dotted path: resolve caches
 * the chain of property descriptors per class and path literal, differs compares two values by
 * kind, and valueText formats one. DiffWriter collects the name="value" pairs for one object, and
 * the write*Diff functions call it in a fixed order for each kind of object. frxObjectDiff chooses
 * the writer from the object's class.
 */
#include "reportfile/pagediff.h"

#include "reportfile/bands.h"
#include "reportfile/classregistry.h"
#include "reportfile/memoview.h"
#include "reportfile/valuetext.h"
#include "reportfile/views.h"
#include "reportfile/xmlserializer.h"
#include "reportfile/xmltext.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// Floats closer than this count as equal: positions go through unit
// conversions on their way and must not produce a diff by rounding alone.
constexpr double kFloatTolerance = 0.0001;

// A readable property together with the object that holds it; for a dotted path the holder is the
// last nested object, not the object the path started at. It tests false when the path could not
// be resolved.
struct Resolved
{
    const TPersistent* holder = nullptr;
    const TfrxPropertyInfo* property = nullptr;
    explicit operator bool() const { return property != nullptr; }
};

// Walks the path one dot at a time, stepping into object properties, then accepts the last name
// only if its kind has a getter. Example: "Font.Size" reads the Font object first, then looks up
// Size on it. A missing name, a step that is not an object, a null nested object or a kind without
// a getter each give an empty result.
Resolved resolveByName(const TPersistent& obj, QStringView path)
{
    const TPersistent* current = &obj;
    for (qsizetype dot = path.indexOf(QLatin1Char('.')); dot >= 0; dot = path.indexOf(QLatin1Char('.'))) {
        const TfrxPropertyInfo* nested = current->classInfo().FindProperty(path.left(dot));
        if (!nested || nested->Kind != TfrxPropertyKind::Object || !nested->GetObject)
            return {};
        current = nested->ObjectToRead(*current);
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
        // Any other kind must be ordinal and have an ordinal getter; anything else counts as
        // unpublished.
        return property->IsOrdinal() && property->GetOrdinal ? Resolved{current, property} : Resolved{};
    }
}

// The properties along a dotted path, looked up once per class and path: a
// diff reads some fifty paths per object, and name lookups would dominate.
struct PropertyChain
{
    // Up to three nested object properties plus the final property, in path order.
    std::array<const TfrxPropertyInfo*, 4> steps{};
    int count = 0; // 0: the class does not publish the path
};

struct ChainKey
{
    const TfrxClassInfo* info;
    const char* path; // a literal: its address names it
    bool operator==(const ChainKey&) const = default;
};

struct ChainKeyHash
{
    size_t operator()(const ChainKey& key) const
    {
        // Combines the two addresses, so the same text at two different addresses makes two cache
        // entries.
        return std::hash<const void*>()(key.info) * 31 + std::hash<const void*>()(key.path);
    }
};

// Builds a cache entry. resolveByName first proves the whole path readable on this object, and the
// second walk then records each property it passes. Example: "Frame.LeftLine.Color" gives the
// steps Frame, LeftLine and Color, with count 3.
PropertyChain chainOf(const TPersistent& obj, const char* path)
{
    PropertyChain chain;
    const Resolved resolved = resolveByName(obj, QString::fromLatin1(path));
    if (!resolved)
        return chain;
    // Walk again to record the nested object properties on the way.
    const TPersistent* current = &obj;
    QLatin1StringView rest(path);
    for (qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0; dot = rest.indexOf(QLatin1Char('.'))) {
        // A path with four or more dots does not fit in the four steps and is cached as
        // unpublished (count 0).
        if (chain.count == int(chain.steps.size()) - 1)
            return PropertyChain();
        const TfrxPropertyInfo* nested = current->classInfo().FindProperty(QString(rest.left(dot)));
        chain.steps[static_cast<size_t>(chain.count++)] = nested;
        current = nested->ObjectToRead(*current);
        rest = rest.sliced(dot + 1);
    }
    chain.steps[static_cast<size_t>(chain.count++)] = resolved.property;
    return chain;
}

Resolved resolve(const TPersistent& obj, const char* path)
{
    // There is one cache per thread, keyed by class and the path literal's address, so lookups
    // need no lock. Unpublished paths are cached with count 0 and are not searched again.
    thread_local std::unordered_map<ChainKey, PropertyChain, ChainKeyHash> chains;
    const ChainKey key{&obj.classInfo(), path};
    auto found = chains.find(key);
    if (found == chains.end())
        found = chains.emplace(key, chainOf(obj, path)).first;
    const PropertyChain& chain = found->second;
    if (chain.count == 0)
        return {};
    // The nested objects are read again on every call, because they differ between objects of the
    // same class; only the property descriptors are reused.
    const TPersistent* holder = &obj;
    for (int i = 0; i < chain.count - 1; ++i) {
        holder = chain.steps[static_cast<size_t>(i)]->ObjectToRead(*holder);
        if (!holder)
            return {};
    }
    return {holder, chain.steps[static_cast<size_t>(chain.count - 1)]};
}

bool differs(const Resolved& a, const Resolved& b)
{
    // Values of different kinds always count as different.
    if (a.property->Kind != b.property->Kind)
        return true;
    switch (a.property->Kind) {
    case TfrxPropertyKind::Float:
        // Example: 10.00003 against 10.0 differs by 0.00003, which is within the tolerance, so the
        // two count as equal.
        return std::fabs(a.property->GetFloat(*a.holder) - b.property->GetFloat(*b.holder)) > kFloatTolerance;
    case TfrxPropertyKind::String:
        return a.property->GetString(*a.holder) != b.property->GetString(*b.holder);
    case TfrxPropertyKind::Variant:
        return a.property->GetVariant(*a.holder) != b.property->GetVariant(*b.holder);
    default:
        return a.property->GetOrdinal(*a.holder) != b.property->GetOrdinal(*b.holder);
    }
}

// Floats go through frxFloatToStr, strings and variants are escaped for XML, and ordinals become
// plain numbers.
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
    // Keeps references to both objects, so both must outlive the writer; the text grows in the
    // order of the calls.
    DiffWriter(const TPersistent& obj, const TPersistent& source) : m_obj(obj), m_source(source) {}

    // Appends name="value" with a leading blank. The value goes in as given, so callers pass text
    // that is already escaped.
    void attribute(QLatin1StringView name, const QString& value)
    {
        m_out += QLatin1Char(' ');
        m_out += name;
        m_out += QLatin1String("=\"");
        m_out += value;
        m_out += QLatin1Char('"');
    }
    // Name="value" when the value at Path (a literal) differs from the source's.
    void ifDiffers(QLatin1StringView name, const char* path)
    {
        const Resolved own = resolve(m_obj, path);
        const Resolved theirs = resolve(m_source, path);
        // A path that either class does not publish writes nothing.
        if (own && theirs && differs(own, theirs))
            attribute(name, valueText(own));
    }
    void ifDiffers(const char* path) { ifDiffers(QLatin1StringView(path), path); }
    // Writes the object's value whether or not it matches the source's, but still writes nothing
    // when the path is not published.
    void always(QLatin1StringView name, const char* path)
    {
        if (const Resolved own = resolve(m_obj, path))
            attribute(name, valueText(own));
    }
    // Name="value" when the object's value at Path differs from its own value
    // at Reference (a frame line against its frame).
    void ifDiffersFromOwn(const char* path, const char* reference)
    {
        const Resolved own = resolve(m_obj, path);
        const Resolved other = resolve(m_obj, reference);
        // The attribute is named after the path itself.
        if (own && other && differs(own, other))
            attribute(QLatin1StringView(path), valueText(own));
    }
    // The same test as ifDiffers but without writing, so a caller can decide how to compare a
    // dependent value.
    bool sourceDiffers(const char* path) const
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

// Attributes shared by every component: geometry under the short names l, t, w and h, then
// visibility, font and tag.
void writeBaseDiff(DiffWriter& diff, const TfrxComponent& obj)
{
    diff.ifDiffers(QLatin1StringView("l"), "Left");
    // A band always carries its Top, even when it equals the source's.
    if (obj.InheritsFrom<TfrxBand>())
        diff.always(QLatin1StringView("t"), "Top");
    else
        diff.ifDiffers(QLatin1StringView("t"), "Top");
    const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&obj);
    // A text object that sizes its own width writes no Width.
    if (!memo || !memo->AutoWidth)
        diff.ifDiffers(QLatin1StringView("w"), "Width");
    diff.ifDiffers(QLatin1StringView("h"), "Height");
    diff.ifDiffers("Visible");
    // Font values are compared only for an object with its own font; when ParentFont is set they
    // are skipped.
    if (!obj.ParentFont()) {
        for (const char* path : {"Font.Name", "Font.Size", "Font.Color", "Font.Style", "Font.Charset"})
            diff.ifDiffers(path);
    }
    diff.ifDiffers("ParentFont");
    diff.ifDiffers("Tag");
}

void writeFrameDiff(DiffWriter& diff)
{
    for (const char* path : {"Frame.Color", "Frame.DropShadow", "Frame.ShadowColor", "Frame.ShadowWidth", "Frame.Style",
             "Frame.Typ", "Frame.Width"})
        diff.ifDiffers(path);
    // A line that follows a changed frame setting is written against the frame,
    // else against the source's line.
    struct SideSetting
    {
        const char* line;
        const char* frame;
    };
    static constexpr SideSetting sides[] = {
        {"Frame.LeftLine.Color", "Frame.Color"}, {"Frame.LeftLine.Style", "Frame.Style"},
        {"Frame.LeftLine.Width", "Frame.Width"}, {"Frame.TopLine.Color", "Frame.Color"},
        {"Frame.TopLine.Style", "Frame.Style"}, {"Frame.TopLine.Width", "Frame.Width"},
        {"Frame.RightLine.Color", "Frame.Color"}, {"Frame.RightLine.Style", "Frame.Style"},
        {"Frame.RightLine.Width", "Frame.Width"}, {"Frame.BottomLine.Color", "Frame.Color"},
        {"Frame.BottomLine.Style", "Frame.Style"}, {"Frame.BottomLine.Width", "Frame.Width"},
    };
    // Example: the object's Frame.Color differs from the source's. Its left line's Color is then
    // compared with the object's own Frame.Color, so a line that still matches the frame writes
    // nothing, while a line of another colour is written.
    for (const SideSetting& side : sides) {
        if (diff.sourceDiffers(side.frame))
            diff.ifDiffersFromOwn(side.line, side.frame);
        else
            diff.ifDiffers(side.line);
    }
}

// A view writes its attributes in this order: base, fill and alignment, frame, then cursor,
// printing, tag string, link and hint settings.
void writeViewDiff(DiffWriter& diff, const TfrxComponent& obj)
{
    writeBaseDiff(diff, obj);
    for (const char* path : {"BrushStyle", "Align", "Color"})
        diff.ifDiffers(path);
    writeFrameDiff(diff);
    for (const char* path : {"Cursor", "Printable", "TagStr", "URL", "Hint", "ShowHint"})
        diff.ifDiffers(path);
}

QString memoText(const TfrxCustomMemoView& memo)
{
    // Only one trailing CR LF pair is dropped, so a text ending in two line breaks keeps one.
    QString text = memo.Memo.Text();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return frxStrToXML(text);
}

// Text objects write their view attributes, then text settings, then the text itself as u, then
// further settings and the paragraph-break flags. u is always written, even when the text matches
// the source's.
void writeMemoDiff(DiffWriter& diff, TfrxCustomMemoView& memo)
{
    writeViewDiff(diff, memo);
    for (const char* path : {"AutoWidth", "CharSpacing", "GapX", "GapY", "HAlign", "Highlight.Active", "LineSpacing",
             "UseDefaultCharset"})
        diff.ifDiffers(path);
    diff.attribute(QLatin1StringView("u"), memoText(memo));
    for (const char* path : {"ParagraphGap", "Rotation", "RTLReading", "Underlines", "VAlign", "WordWrap",
             "DisplayFormat.Kind", "DisplayFormat.DecimalSeparator", "DisplayFormat.ThousandSeparator",
             "DisplayFormat.FormatStr"})
        diff.ifDiffers(path);
    // These flags are written only when set, taken from the object itself and not compared with
    // the source.
    if (memo.FirstParaBreak)
        diff.attribute(QLatin1StringView("FirstParaBreak"), QStringLiteral("1"));
    if (memo.LastParaBreak)
        diff.attribute(QLatin1StringView("LastParaBreak"), QStringLiteral("1"));
    // This runs after both flags are written, so this call reports their old values. LastParaBreak
    // becomes the next call's FirstParaBreak, and a following call with LastParaBreak unset clears
    // both.
    memo.FirstParaBreak = memo.LastParaBreak;
    memo.LastParaBreak = false;
}

void writePictureDiff(DiffWriter& diff, const TfrxPictureView& picture)
{
    writeViewDiff(diff, picture);
    diff.attribute(QLatin1StringView("ImageIndex"), QString::number(picture.ImageIndex));
    if (picture.Transparent)
        diff.attribute(QLatin1StringView("Transparent"), QStringLiteral("1"));
    // TransparentColor is written only when it is not 16777215, and Transparent only when it is
    // set.
    if (picture.TransparentColor != 16777215)
        diff.attribute(QLatin1StringView("TransparentColor"), QString::number(picture.TransparentColor));
}

} // namespace

// Resolves by name on every call, without the cache, because Path is not a literal whose address
// could serve as a key.
QString frxPropertyDiffText(const TPersistent& Obj, QStringView Path)
{
    const Resolved resolved = resolveByName(Obj, Path);
    return resolved ? valueText(resolved) : QString();
}

bool frxUsesFullDescription(const TfrxComponent& Obj)
{
    // An object that is not a view gives false, as do text objects, picture views and classes
    // derived from them.
    return Obj.InheritsFrom<TfrxView>() && !Obj.InheritsFrom<TfrxCustomMemoView>()
        && !Obj.InheritsFrom<TfrxPictureView>();
}

// Text objects and picture views have their own writers. Other views get their full serialized
// description followed by the base diff. Everything else gets only the base diff, and a group
// header with DrillDown set adds its DrillName.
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
        // The serializer's text may start with a blank; that blank is removed so the result does
        // not begin with one.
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
