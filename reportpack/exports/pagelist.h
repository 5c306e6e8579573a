#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A page list such as "1,3,5-12" that cannot be read. The message quotes the
// list and says where it went wrong:
// "Invalid page list \"1,x\": unexpected character 'x' at position 3".
class PageListError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The zero-based indices of the pages a page list selects among pageCount
// pages, ascending and each once, as an export walks the pages in order and
// asks whether each is selected.
//
// A list is items separated by commas: a page number ("3") or a range of
// two numbers joined by a minus ("5-12"), both ends included. Blanks may
// stand around numbers, minus signs and commas, and empty items are skipped.
// Numbers count from 1; pages beyond pageCount (or page 0) are dropped
// silently, so "5-12" in a seven-page report gives pages 5 to 7. A text
// without any item (empty or only blanks and commas) selects every page.
// Ranges need both ends ("5-" is an error: the page count is often not known
// to the person typing), and a range running backwards ("12-5") is an error.
//
// Throws PageListError for any other text.
QList<int> parsePageList(const QString& text, int pageCount);
