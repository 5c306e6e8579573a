#pragma once

#include <QString>

// The one shared copy of an element name, for the life of the process. A
// report file repeats a few dozen names in every element, so elements point
// to a shared copy instead of keeping a text of their own. Returns none once
// the table holds kMaxSharedXMLNames names (files with endless distinct
// names then keep their own copies). Thread-safe.
const QString* frxSharedXMLName(const QString& name);

constexpr int kMaxSharedXMLNames = 1 << 16;
