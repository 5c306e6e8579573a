// Fuzzes TfrxXMLDocument::LoadFromStream, full and partial, then writes the tree
// back and re-reads every parked item: malformed input may only end in
// TfrxInvalidXMLException.
#include "reportfile/reportfileerrors.h"
#include "reportfile/xmldocument.h"
#include "reportfile/xmlitem.h"

#include <QBuffer>

#include <cstdint>
#include <memory>

namespace {
void visit(TfrxXMLDocument& document, TfrxXMLItem* item)
{
    document.LoadItem(item);
    (void)item->Prop(QStringLiteral("Name"));
    for (int i = 0; i < item->Count(); ++i)
        visit(document, item->Items(i));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool partial : {false, true}) {
        TfrxXMLDocument document;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        try {
            document.LoadFromStream(std::move(buffer), partial);
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            document.SaveToStream(&out);
            visit(document, document.Root());
        } catch (const TfrxInvalidXMLException&) {
        } catch (const std::runtime_error&) {
            // Conversion errors of character references when a value is asked for.
        }
    }
    return 0;
}
