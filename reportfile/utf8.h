#pragma once

#include <QString>

#include <string>

// Appends the UTF-8 form of text to out; a lone surrogate becomes U+FFFD, as in
// QString::toUtf8. Written for the writer's hot loop: no temporary QByteArray.
void appendUtf8(std::string& out, const QString& text);
