// Fuzz target for the archive container: opens the input as an archive,
// lists it and reads every member. Nothing may crash, hang or allocate
// without bound; damaged input is refused with a file error.
#include "fuzz/FuzzInputFile.h"
#include "storage/CFSFile.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzInputFile input("rvl-fuzz", "input.zu5");
    if (!input.Write(data, size)) return 0;
    const std::string& path = input.Path();

    CFSFile archive;
    CFileException error;
    if (!archive.Open(path, CFile::modeRead | CFile::shareDenyNone, &error)) return 0;
    std::vector<const FSFileEntry*> entries;
    archive.List("", entries);
    std::vector<std::string> names;
    for (const FSFileEntry* entry : entries) names.emplace_back(entry->name);
    archive.List("*.xma", entries);
    for (const std::string& name : names) {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t length = 0;
        try {
            archive.ReadData(name, bytes, length);
        } catch (const CFileException&) {
        }
    }
    archive.Close();
    return 0;
}
