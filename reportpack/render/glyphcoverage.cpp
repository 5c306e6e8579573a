#include "reportpack/render/glyphcoverage.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

constexpr char32_t kCharacterCount = 0x110000;
constexpr std::size_t kWordBits = 64;

// One bit a code point: set once the code point has been looked up.
std::array<std::atomic<quint64>, kCharacterCount / kWordBits> g_looked{};
std::mutex g_mutex;
QList<char32_t> g_missingUnreported;

// Spaces, controls, marks that sit on another character and code points with
// no character never get a glyph of their own; asking fonts for them would
// report what nobody sees.
bool needsGlyph(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return false;
    default:
        return true;
    }
}

// Qt falls back through every installed font for a character its font lacks;
// glyph 0 is the empty box of a font that has none.
bool someFontDraws(char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    QTextLayout layout(text, QFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

bool lookedUp(char32_t character)
{
    return g_looked[character / kWordBits].load(std::memory_order_acquire) & (quint64(1) << (character % kWordBits));
}

void lookUp(char32_t character)
{
    const std::lock_guard lock(g_mutex);
    if (lookedUp(character))
        return;
    if (needsGlyph(character) && !someFontDraws(character))
        g_missingUnreported.append(character);
    g_looked[character / kWordBits].fetch_or(quint64(1) << (character % kWordBits), std::memory_order_release);
}

} // namespace

void noteDrawnCharacters(QStringView text)
{
    // Without a GUI application there are no fonts to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t character = text[i].unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (!lookedUp(character)) [[unlikely]]
            lookUp(character);
    }
}

QList<char32_t> takeNewMissingCharacters()
{
    const std::lock_guard lock(g_mutex);
    return std::exchange(g_missingUnreported, {});
}

QStringList missingCharacterMessages(const QList<char32_t>& characters)
{
    QStringList messages;
    for (char32_t character : characters) {
        const QString code = QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        messages.append(QStringLiteral("Ни в одном установленном шрифте нет знака «%1» (U+%2): он печатается пустым прямоугольником")
                            .arg(QString::fromUcs4(&character, 1), code));
    }
    return messages;
}

void resetDrawnCharacters()
{
    const std::lock_guard lock(g_mutex);
    for (auto& word : g_looked)
        word.store(0, std::memory_order_relaxed);
    g_missingUnreported.clear();
}
