#pragma once

#include "reportpack/script/scriptparser.h"
#include "reportpack/script/scripttreexml.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Each target has a dictionary of its language's words beside it:
//   fuzz_script_pascalscript -max_total_time=600 -dict=script_pascalscript.dict CORPUS_DIR
// One fuzz input: the first byte picks the parse mode, the rest is the
// script as UTF-8. Every tree that comes out must also write as XML.
inline int fuzzScript(const std::uint8_t* data, std::size_t size, ScriptLanguage language)
{
    if (size == 0)
        return 0;
    const ScriptParseMode mode = (data[0] & 1) ? ScriptParseMode::Unit : ScriptParseMode::MainProgram;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    const auto tree = parseScript(text, language, mode);
    if (tree && writeScriptTreeXml(*tree).isEmpty())
        std::abort();
    return 0;
}
