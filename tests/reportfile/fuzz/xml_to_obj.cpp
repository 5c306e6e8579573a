// Fuzzes TfrxXMLSerializer::XMLToObj on the test classes (every property kind,
// nested objects, references, collections, PropData), then writes the objects
// back. Bad values may only end in Errors, and a serializer that read the
// text before reads it again as a new serializer does.
#include "../testclasses.h"

#include "reportfile/xmlserializer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TestReport report;
    report.SetName(QStringLiteral("Report"));
    auto* page = static_cast<TestPage*>(report.AddObject(std::make_unique<TestPage>()));
    page->SetName(QStringLiteral("Page1"));
    report.InsertComponent(page);
    auto* memo = static_cast<TestMemo*>(page->AddObject(std::make_unique<TestMemo>()));
    memo->SetName(QStringLiteral("Memo1"));
    report.InsertComponent(memo);
    auto* dataSet = static_cast<TestDataSet*>(page->AddObject(std::make_unique<TestDataSet>()));
    dataSet->SetName(QStringLiteral("Data1"));
    report.InsertComponent(dataSet);

    TfrxXMLSerializer serializer;
    serializer.SetOwner(&report);
    serializer.SetOldFormat(size % 2 == 1);
    serializer.XMLToObj(text, memo);
    serializer.XMLToObj(text, &report);
    // The same bytes as a binary property stream, for the PropData reader.
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toHex());
    for (const char* name : {"PropData", "Picture.PropData"}) {
        const QString attribute = QString::fromLatin1(name) + QStringLiteral("=\"") + hex + QLatin1Char('"');
        serializer.XMLToObj(attribute, memo);
        serializer.XMLToObj(attribute, dataSet);
        serializer.XMLToObj(attribute, &report);
    }
    serializer.FixupReferences();
    (void)serializer.ObjToXML(memo);
    (void)serializer.ObjToXML(&report);

    // A serializer that met the names before (it keeps their meanings, their
    // order and the values read last) must read the text as a new one does.
    TestMemo known;
    TestMemo fresh;
    serializer.XMLToObj(text, &known);
    TfrxXMLSerializer own;
    own.SetOldFormat(serializer.OldFormat());
    own.XMLToObj(text, &fresh);
    if (serializer.ObjToXML(&known) != own.ObjToXML(&fresh) || known.Name() != fresh.Name())
        std::abort();
    return 0;
}
