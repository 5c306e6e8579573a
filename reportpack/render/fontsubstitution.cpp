/*
 * Maps a report's font name to the ordered list of families to ask for, and caches the list per
 * name for the life of the process. substituteFontFamilies passes every call to one static
 * FamilyTable. Its families method looks up the lower-cased name under a mutex and, on a miss,
 * builds the list with resolve from the substitution table and the fonts installed at that moment.
 * Fonts installed after a name was first resolved are not seen for that name.
 */
#include "reportpack/render/fontsubstitution.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace {

struct Substitution
{
    const char* windowsName;
    const char* substitutes; // first installed one wins, separated by '|'
};

// Metric-compatible first; where Debian has none, the closest in width.
constexpr Substitution kSubstitutions[] = {
    {"Arial", "Liberation Sans|Arimo"},
    {"Helvetica", "Liberation Sans|Arimo"},
    {"Arial Unicode MS", "Liberation Sans|Arimo"},
    {"MS Sans Serif", "Liberation Sans|Arimo"},
    {"Microsoft Sans Serif", "Liberation Sans|Arimo"},
    {"Arial Narrow", "Liberation Sans Narrow|Liberation Sans"},
    {"Times New Roman", "Liberation Serif|Tinos"},
    {"Times", "Liberation Serif|Tinos"},
    {"MS Serif", "Liberation Serif|Tinos"},
    {"Courier New", "Liberation Mono|Cousine"},
    {"Courier", "Liberation Mono|Cousine"},
    {"Lucida Console", "Liberation Mono|DejaVu Sans Mono"},
    {"Consolas", "Liberation Mono|DejaVu Sans Mono"},
    {"Fixedsys", "Liberation Mono|DejaVu Sans Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans Condensed|DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans|Liberation Sans"},
    {"Trebuchet MS", "DejaVu Sans|Liberation Sans"},
    {"Georgia", "DejaVu Serif|Liberation Serif"},
    {"Book Antiqua", "Liberation Serif"},
    {"Palatino Linotype", "Liberation Serif"},
    {"Garamond", "Liberation Serif"},
    {"Century Gothic", "DejaVu Sans|Liberation Sans"},
    {"Comic Sans MS", "DejaVu Sans|Liberation Sans"},
    {"SimSun", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"NSimSun", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"SimHei", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"宋体", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"黑体", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"Microsoft YaHei", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"微软雅黑", "WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"MingLiU", "WenQuanYi Micro Hei|Noto Sans CJK TC"},
    {"PMingLiU", "WenQuanYi Micro Hei|Noto Sans CJK TC"},
    {"MS Gothic", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"MS PGothic", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"MS UI Gothic", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"MS Mincho", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"MS PMincho", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"Meiryo", "WenQuanYi Micro Hei|Noto Sans CJK JP"},
    {"Batang", "WenQuanYi Micro Hei|Noto Sans CJK KR"},
    {"Gulim", "WenQuanYi Micro Hei|Noto Sans CJK KR"},
    {"Dotum", "WenQuanYi Micro Hei|Noto Sans CJK KR"},
    {"Malgun Gothic", "WenQuanYi Micro Hei|Noto Sans CJK KR"},
};

// Appended after the requested name, each only when installed and not already listed.
constexpr const char* kCjkFallbacks[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback"};

class FamilyTable
{
public:
    QStringList families(const QString& name)
    {
        QMutexLocker lock(&m_mutex);
        // Names that differ only in case share one entry, built from the spelling of the first
        // caller.
        const QString key = name.toLower();
        auto found = m_families.constFind(key);
        if (found == m_families.constEnd())
            found = m_families.insert(key, resolve(name));
        return *found;
    }

private:
    QStringList resolve(const QString& name)
    {
        const QStringList installed = QFontDatabase::families();
        const auto has = [&](const QString& family) { return installed.contains(family, Qt::CaseInsensitive); };
        QStringList result;
        // Only the first row whose Windows name matches, ignoring case, is used. From it the first
        // installed substitute is taken, or none if none is installed.
        for (const Substitution& substitution : kSubstitutions) {
            if (name.compare(QString::fromUtf8(substitution.windowsName), Qt::CaseInsensitive) != 0)
                continue;
            for (const QString& candidate : QString::fromUtf8(substitution.substitutes).split(u'|'))
                if (has(candidate)) {
                    result.append(candidate);
                    break;
                }
            break;
        }
        // The name itself is added whether or not it is installed, which keeps the list non-empty.
        // For example, Arial with Liberation Sans and WenQuanYi Micro Hei installed gives
        // Liberation Sans, Arial, WenQuanYi Micro Hei.
        if (!result.contains(name, Qt::CaseInsensitive))
            result.append(name);
        for (const char* fallback : kCjkFallbacks)
            if (has(QLatin1String(fallback)) && !result.contains(QLatin1String(fallback), Qt::CaseInsensitive))
                result.append(QLatin1String(fallback));
        return result;
    }

    QMutex m_mutex;
    QHash<QString, QStringList> m_families;
};

} // namespace

QStringList substituteFontFamilies(const QString& name)
{
    // A function-local static is built once, even when several threads call at first; after that
    // the mutex inside guards the cache.
    static FamilyTable table;
    return table.families(name);
}
