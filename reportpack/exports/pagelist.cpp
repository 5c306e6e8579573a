/*
 * Parses page lists into selected page indices. PageListParser walks the text once with a position
 * cursor, collects ranges as written, and throws PageListError naming the 1-based position of the
 * first error. parsePageList then clips those ranges to the report and marks them in a flag per
 * page. Reading the flags in order yields ascending indices, with overlaps and repeats merged.
 */
#include "reportpack/exports/pagelist.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

class PageListParser {
public:
    // Holds the text by reference, so the text must outlive the parser, as it does in
    // parsePageList.
    explicit PageListParser(const QString& text) : m_text(text) {}

    // Every selected range, 1-based, as written.
    std::vector<std::pair<qint64, qint64>> ranges()
    {
        std::vector<std::pair<qint64, qint64>> result;
        skipBlanks();
        while (!atEnd()) {
            // Commas with nothing between them are skipped, so ",,1" and "1," are both valid.
            if (current() == u',') {
                ++m_position;
                skipBlanks();
                continue;
            }
            const qint64 first = number();
            qint64 last = first;
            skipBlanks();
            if (!atEnd() && current() == u'-') {
                ++m_position;
                skipBlanks();
                // A backwards range is reported at its second number: "12-5" fails at position 4.
                const qsizetype endPosition = m_position;
                last = number();
                if (last < first)
                    fail(QStringLiteral("range runs backwards"), endPosition);
                skipBlanks();
            }
            // After an item only a comma or the end may follow: "1 2" fails at the '2', position
            // 3.
            if (!atEnd() && current() != u',')
                fail(QStringLiteral("unexpected character '%1'").arg(current()));
            result.emplace_back(first, last);
        }
        return result;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    QChar current() const { return m_text.at(m_position); }

    void skipBlanks()
    {
        while (!atEnd() && (current() == u' ' || current() == u'\t'))
            ++m_position;
    }

    // Numbers too large for any report saturate; they select nothing anyway.
    qint64 number()
    {
        if (atEnd())
            fail(QStringLiteral("page number expected"));
        if (current() < u'0' || current() > u'9')
            fail(QStringLiteral("unexpected character '%1'").arg(current()));
        qint64 value = 0;
        constexpr qint64 saturated = std::numeric_limits<int>::max();
        while (!atEnd() && current() >= u'0' && current() <= u'9') {
            // Saturating at each digit keeps value * 10 well inside qint64; once at the int
            // maximum, the value stays there.
            value = std::min(saturated, value * 10 + (current().unicode() - u'0'));
            ++m_position;
        }
        return value;
    }

    [[noreturn]] void fail(const QString& what) { fail(what, m_position); }
    // Positions count characters from 1; the end of the text is one past
    // its last character.
    [[noreturn]] void fail(const QString& what, qsizetype position)
    {
        throw PageListError(QStringLiteral("Invalid page list \"%1\": %2 at position %3")
                                .arg(m_text, what)
                                .arg(position + 1)
                                .toStdString());
    }

    const QString& m_text;
    qsizetype m_position = 0;
};

} // namespace

QList<int> parsePageList(const QString& text, int pageCount)
{
    const auto ranges = PageListParser(text).ranges();
    QList<int> pages;
    // Parsing comes first, so a malformed list throws even when there are no pages.
    if (pageCount <= 0)
        return pages;
    if (ranges.empty()) {
        pages.reserve(pageCount);
        for (int page = 0; page < pageCount; ++page)
            pages.append(page);
        return pages;
    }
    // One flag per page merges overlapping and repeated ranges: "3,1-4" gives 0, 1, 2, 3.
    std::vector<bool> selected(std::size_t(pageCount), false);
    for (const auto& [first, last] : ranges) {
        // Clipping to 1..pageCount drops page 0 and pages past the end. "5-12" among seven pages
        // gives indices 4 to 6, and a range wholly outside selects nothing.
        for (qint64 page = std::max<qint64>(first, 1); page <= std::min<qint64>(last, pageCount); ++page)
            selected[std::size_t(page - 1)] = true;
    }
    for (int page = 0; page < pageCount; ++page) {
        if (selected[std::size_t(page)])
            pages.append(page);
    }
    return pages;
}
