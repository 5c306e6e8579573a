/*
 * Draws a progress bar that each call redraws in place with a carriage return and an
 * erase-to-end-of-line sequence. m_drawn records whether a bar is on the line, so clear and finish
 * do nothing otherwise; m_sharesLines decides whether finish wipes the bar or leaves it behind a
 * newline.
 */
#include "app/terminalprogress.h"

#include <QByteArray>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#else
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#endif

namespace {

constexpr int kBarWidth = 30;

bool isTerminal(std::FILE* stream)
{
    return stream && isatty(fileno(stream));
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, std::FILE* results)
    : m_stream(stream), m_shown(isTerminal(stream)), m_sharesLines(isTerminal(stream) && isTerminal(results))
{
}

void TerminalProgress::show(int done, int total, int failed)
{
    if (!m_shown || total <= 0)
        return;
    // The 64-bit product avoids overflow: done 12 of total 200 gives 12*30/200 = 1 filled mark and
    // 29 dashes.
    const int filled = int(qint64(done) * kBarWidth / total);
    QByteArray line = "\r[" + QByteArray(filled, '#') + QByteArray(kBarWidth - filled, '-') + "] "
        + QByteArray::number(done) + '/' + QByteArray::number(total);
    if (failed > 0)
        line += " (ошибок: " + QByteArray::number(failed) + ')';
    // Erasing to the line's end removes what is left of a longer earlier bar, such as its failure
    // count.
    line += "\033[K";
    std::fputs(line.constData(), m_stream);
    std::fflush(m_stream);
    m_drawn = true;
}

void TerminalProgress::clear()
{
    // Results written elsewhere (a file) never meet the bar.
    if (!m_drawn || !m_sharesLines)
        return;
    std::fputs("\r\033[K", m_stream);
    std::fflush(m_stream);
    m_drawn = false;
}

void TerminalProgress::finish()
{
    if (!m_drawn)
        return;
    if (m_sharesLines) {
        clear();
        return;
    }
    // On a terminal of its own the last bar stays, and the newline moves later output below it.
    std::fputs("\n", m_stream);
    std::fflush(m_stream);
    m_drawn = false;
}
