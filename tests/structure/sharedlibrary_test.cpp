// The shared library that host programs load exports GetDSFields and its
// string allocator and nothing else, and loads and runs on its own.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>

namespace {

// The library path comes from a build definition.
const char* const kLibrary = LARKSPUR_SHARED_LIBRARY;

// The names of the symbols a 64-bit ELF file defines in its dynamic symbol
// table (what `nm -D --defined-only` lists); empty for anything else.
QStringList definedDynamicSymbols(const QByteArray& elf)
{
    QStringList names;
    // Anything shorter than a 64-bit header, without the ELF magic, or of another class gives an
    // empty list.
    if (elf.size() < qsizetype(sizeof(Elf64_Ehdr)) || !elf.startsWith(ELFMAG)
        || elf[EI_CLASS] != ELFCLASS64)
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, elf.constData(), sizeof header);
    // Reads section header index; if it lies past the end of the file, it returns a zeroed header
    // whose type is SHT_NULL, which the loop below skips.
    const auto section = [&](std::size_t index) {
        Elf64_Shdr sectionHeader{};
        const std::size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (at + sizeof(Elf64_Shdr) <= std::size_t(elf.size()))
            std::memcpy(&sectionHeader, elf.constData() + at, sizeof sectionHeader);
        return sectionHeader;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        // A dynamic symbol table's sh_link gives the index of the string table that holds its
        // names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // Starts one entry in, skipping the reserved null symbol at index 0, and stops at the
        // table size or at the end of the file.
        for (std::size_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            if (symbols.sh_offset + at + sizeof(Elf64_Sym) > std::size_t(elf.size()))
                break;
            Elf64_Sym symbol;
            std::memcpy(&symbol, elf.constData() + symbols.sh_offset + at, sizeof symbol);
            // Undefined symbols are imports, not exports, and a name offset past the string table
            // is skipped rather than read.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size)
                continue;
            names.append(QString::fromLatin1(elf.constData() + strings.sh_offset + symbol.st_name));
        }
    }
    // Sorting makes the comparison independent of the order in the table.
    names.sort();
    return names;
}

} // namespace

TEST(SharedLibraryTest, ExportsGetDSFieldsAndItsAllocatorOnly)
{
    QFile file(QString::fromUtf8(kLibrary));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kLibrary;
    const QStringList symbols = definedDynamicSymbols(file.readAll());
    // Prints the count as a "FIGURE name value" line on standard output.
    std::printf("FIGURE exported_symbols_shared_library %lld\n", static_cast<long long>(symbols.size()));
    EXPECT_EQ(symbols, (QStringList{QStringLiteral("GetDSFields"), QStringLiteral("LarkspurSysAllocStringLen"),
                                    QStringLiteral("LarkspurSysFreeString"), QStringLiteral("LarkspurSysStringLen")}))
        << symbols.join(QLatin1Char(' ')).toStdString();
}

// A host program sees only the C entry points: the library must resolve
// everything else itself and give the scan's result through them.
TEST(SharedLibraryTest, LoadsAndScansThroughTheExportedEntry)
{
    // RTLD_NOW resolves every undefined symbol at load time, so a dependency the library cannot
    // satisfy fails here instead of at the first call.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = void (*)(const void*, std::int32_t, char16_t**);
    using Length = std::uint32_t (*)(char16_t*);
    using Free = void (*)(char16_t*);
    const auto getDSFields = reinterpret_cast<Entry>(dlsym(library, "GetDSFields"));
    const auto stringLength = reinterpret_cast<Length>(dlsym(library, "LarkspurSysStringLen"));
    const auto freeString = reinterpret_cast<Free>(dlsym(library, "LarkspurSysFreeString"));
    ASSERT_TRUE(getDSFields && stringLength && freeString);

    // A minimal report with one master data band on dataset Sales and one memo that uses the field
    // Amount.
    const QByteArray report = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.15.10"><TfrxReportPage Name="Page1"><TfrxMasterData Name="MasterData1" DataSetName="Sales">
<TfrxMemoView Name="Memo1" Text="[Sales.&#34;Amount&#34;]"/></TfrxMasterData></TfrxReportPage></TfrxReport>)";
    char16_t* result = nullptr;
    // The entry takes the bytes and their length, and stores a string it allocates through the
    // last argument.
    getDSFields(report.constData(), std::int32_t(report.size()), &result);
    ASSERT_NE(result, nullptr);
    // The length comes from the library's own function, and the expected text is the field name
    // followed by one more character.
    EXPECT_EQ(QString::fromUtf16(result, stringLength(result)), QStringLiteral("Sales.Amount") + QChar(0x2605));
    // The string is released through the library's free function because the library allocated it.
    freeString(result);
    dlclose(library);
}
