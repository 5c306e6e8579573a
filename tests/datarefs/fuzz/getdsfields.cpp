// Fuzzes GetDSFields. The first byte picks the shape: the bytes as they are
// (a whole file), or put into a template as a memo text, a group condition,
// a bar code expression or the script, in one of the four languages, so that
// the scan and the script parser are reached without the fuzzer having to
// invent the XML around them. Nothing may throw or crash; the result must be
// a well-formed BSTR. The template's bytes read straight and read as a
// document must give the same scan: result, list and error.
#include "datarefs/getdsfields.h"
#include "datarefs/scanneddatasets.h"
#include "datarefs/templatescan.h"
#include "reportfile/xmltext.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

std::string scanned(const QByteArray& bytes, TemplateReader reader)
{
    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    ScannedDataSets sets;
    try {
        const bool isTemplate = scanTemplateDataReferences(sets, QString(), &stream, ScriptTreeWalk::SyntaxTree,
                                                           nullptr, reader);
        return (isTemplate ? "template " : "other ") + sets.fieldListText().toStdString() + " at "
            + std::to_string(stream.pos());
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned shape = data[0] % 5;
    const char* languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
    const char* language = languages[(data[0] / 5) % 4];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (shape != 0) {
        const QString text = frxStrToXML(QString::fromUtf8(bytes));
        QString body;
        QString script;
        switch (shape) {
        case 1: body = QStringLiteral("<TfrxMemoView Text=\"%1\"/>").arg(text); break;
        case 2: body = QStringLiteral("<TfrxGroupHeader Condition=\"%1\"/>").arg(text); break;
        case 3: body = QStringLiteral("<TfrxBarCodeView Expression=\"%1\"/>").arg(text); break;
        default: script = text; break;
        }
        bytes = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
                               "<TfrxReport ScriptLanguage=\"%1\" ScriptText.Text=\"%2\">%3</TfrxReport>")
                    .arg(QString::fromLatin1(language), script, body)
                    .toUtf8();
    }
    LarkspurBSTR result = nullptr;
    GetDSFields(bytes.constData(), static_cast<std::int32_t>(bytes.size()), &result);
    if (result) {
        const std::uint32_t length = LarkspurSysStringLen(result);
        if (length == 0 || result[length] != u'\0' || result[length - 1] != u'\u2605')
            std::abort();
    }
    LarkspurSysFreeString(result);
    if (scanned(bytes, TemplateReader::Streaming) != scanned(bytes, TemplateReader::Document))
        std::abort();
    return 0;
}
