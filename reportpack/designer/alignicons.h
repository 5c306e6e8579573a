#pragma once

#include <QIcon>

enum class AlignOperation;

// The 16 x 16 pictures of the align and size tools, drawn by us: two bars
// against the line or the size they share.
QIcon alignIcon(AlignOperation operation);
