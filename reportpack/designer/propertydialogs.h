#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QWidget;

// The dialogs behind the property grid's "..." buttons. Each is modal,
// named for tests, and gives nothing when cancelled.

// Members of a set as a check list ("SetEditor"); the mask of the ticked ones.
std::optional<qint64> editSetMembers(QWidget* parent, const QString& title, const QStringList& members, qint64 mask);
// Several lines of text ("LinesEditor"); lines with LF.
std::optional<QString> editLines(QWidget* parent, const QString& title, const QString& text);
// A font with its colour ("FontEditor"): values is a map of Name, Size,
// Style (fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8) and Color, the
// report's colour number; the result has the same keys.
std::optional<QVariantMap> editFont(QWidget* parent, const QVariantMap& values);
// A colour from the colour picker ("ColorDialog"), as the report's number.
std::optional<qint64> pickColor(QWidget* parent, qint64 color);
