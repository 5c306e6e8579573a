#pragma once

#include <QByteArray>
#include <QString>

// Appends the UTF-8 form of text to out; a lone surrogate becomes U+FFFD, as in
// QString::toUtf8. Written for the writer's hot loop: no temporary, no zero-filling
// (QByteArray::resize leaves new bytes uninitialised).
void appendUtf8(QByteArray& out, const QString& text);
