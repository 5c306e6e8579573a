#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

// Hash and equality of names that ignore case the way QString::compare with
// Qt::CaseInsensitive does (code point by code point case folding). The keys
// are the names as written, so an index needs no folded copy of each name and
// a lookup folds on the fly instead of allocating.
struct CaseFoldedHash
{
    using is_transparent = void;
    std::size_t operator()(QStringView name) const
    {
        std::uint64_t hash = 14695981039346656037ull;
        const qsizetype size = name.size();
        for (qsizetype i = 0; i < size; ++i) {
            char32_t c = name[i].unicode();
            if (c < 0x80) {
                if (c >= u'A' && c <= u'Z')
                    c += u'a' - u'A';
            } else {
                if (QChar::isHighSurrogate(c) && i + 1 < size && name[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
                    ++i;
                }
                c = QChar::toCaseFolded(c);
            }
            hash = (hash ^ c) * 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
    // Deliberately not noexcept: the standard unordered containers then keep
    // each node's hash and compare names only when the hashes agree.
    std::size_t operator()(const QString& name) const { return (*this)(QStringView(name)); }
};

struct CaseFoldedEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a.compare(b, Qt::CaseInsensitive) == 0; }
    bool operator()(const QString& a, const QString& b) const noexcept { return (*this)(QStringView(a), QStringView(b)); }
};
