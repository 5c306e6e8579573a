#pragma once

#include <cstdio>

// A one-line progress bar redrawn in place on a terminal: "[#####-----] 12/200".
// Draws nothing when the stream is no terminal (a file, a pipe, a batch
// system's log), so logs hold only the result lines.
class TerminalProgress
{
public:
    // stream is not owned; results, when it is a terminal too, share its lines.
    TerminalProgress(std::FILE* stream, std::FILE* results);

    bool isShown() const { return m_shown; }
    // Draws the bar for done of total, with the number of failures when any.
    void show(int done, int total, int failed);
    // Clears the bar's line so that a result line can be written there; the
    // next show() draws it again.
    void clear();
    // Leaves the bar's line: the last bar stays on a terminal of its own and
    // goes from one that the results share.
    void finish();

private:
    std::FILE* m_stream;
    bool m_shown;
    bool m_sharesLines;
    bool m_drawn = false;
};
