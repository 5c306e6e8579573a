#pragma once

#include "reportpack/render/memostyle.h"

class TfrxCustomMemoView;

// How a text object lays out its text, read from its properties.
MemoStyle memoStyleOfView(const TfrxCustomMemoView& memo);
