#pragma once

#include <QList>

#include <functional>

class QPrinter;
class TfrxPreviewPages;

// Prints prepared pages through the renderer at the printer's resolution:
// each page on paper of its own size and orientation, only printable views.
// pages are positions from 0 in print order (copies and collation already
// applied by the caller, see printOrder). progress is asked after each page
// with the pages done and the total; returning false stops the job, which
// is then aborted. Returns false when the printer could not start, a page
// failed or the job was stopped.
bool printPreparedPages(TfrxPreviewPages& pages, QPrinter& printer, const QList<int>& order,
    const std::function<bool(int printed, int total)>& progress = {});

// The sequence of pages (from 0) for copies of the selection: collated
// copies repeat the whole run, uncollated ones repeat each page.
QList<int> printOrder(const QList<int>& selection, int copies, bool collate);
