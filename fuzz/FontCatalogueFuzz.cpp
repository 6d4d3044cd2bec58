// Fuzz target for the installed-font catalogue's own reader of TrueType files
// and "ttcf" collections: the input is written to a private file (the reader
// opens fonts by path) and read into a catalogue, then the folder holding it
// is scanned. Nothing may crash, hang, read outside a buffer or take memory
// beyond the file's size; a damaged face is refused, the faces before it
// stay, every record describes the file it came from, and the names kept
// never outgrow what the file may be read for.
//
// FontCatalogueFuzz::RunInput is also driven by the model tests over mutated
// fonts, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/FuzzInputFile.h"
#include "model/resources/SystemFontCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace FontCatalogueFuzz {

// The folder and file the input is handed over in.
inline const FuzzInputFile& Input()
{
    static const FuzzInputFile input("rvl-fontcatalogue", "input.ttf");
    return input;
}

inline std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

// What every record of one file must hold.
inline bool Sound(const CSystemFontInfoList& catalogue, const std::string& path, std::size_t size)
{
    // A collection lists at most one face per four bytes after its header.
    const std::size_t most = size > 12 ? (size - 12) / 4 : 1;
    if (catalogue.size() > (most > 1 ? most : 1)) return false;
    std::int32_t face = 0;
    // Every kept character was read from the file, which is read at most
    // four times over: what a file leaves never outgrows that.
    std::uint64_t kept = 0;
    for (const CSystemFontInfo& record : catalogue) {
        kept += record.fullName.size() + record.family.size() + record.style.size();
        for (const auto* names : {&record.localizedFullNames, &record.localizedFamilyNames, &record.localizedStyleNames})
            for (const std::string& name : *names) kept += name.size();
        if (kept > 4ull * size) return false;
        if (record.path != path || record.fileName != "input.ttf") return false;
        if (record.fileLength != static_cast<std::uint32_t>(size)) return false;
        if (record.faceIndex != face++) return false;
        if (record.italic != 0 && record.italic != 1) return false;
        // Names come out of the file: none is longer than it.
        if (record.fullName.size() > size || record.family.size() > size || record.style.size() > size) return false;
        for (const auto* names : {&record.localizedFullNames, &record.localizedFamilyNames, &record.localizedStyleNames})
            if (names->size() > size) return false;
    }
    return true;
}

// 0 when the input was refused or read soundly; -1 when an invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInputFile& input = Input();
    if (!input.Write(data, size)) return 0;
    const std::string& path = input.Path();

    CSystemFontInfoList catalogue;
    const std::int32_t read = ReadFontFileInfo(&catalogue, path);
    if (read != 0 && read != 1) return -1;
    // A file read whole has a face, unless it is a collection listing none.
    const bool collection = size >= 4 && data[0] == 't' && data[1] == 't' && data[2] == 'c' && data[3] == 'f';
    if (read == 1 && catalogue.empty() && !collection) return -1;
    if (!Sound(catalogue, path, size)) return -1;

    // The same bytes read again give the same faces.
    CSystemFontInfoList again;
    if (ReadFontFileInfo(&again, path) != read || again.size() != catalogue.size()) return -1;
    auto a = catalogue.begin();
    for (auto b = again.begin(); b != again.end(); ++a, ++b)
        if (a->fullName != b->fullName || a->weight != b->weight || a->italic != b->italic) return -1;

    // A scan of the folder holding only this file reads it the same way.
    CSystemFontInfoList scanned = catalogue;
    if (ScanSystemFonts(&scanned, FolderOf(path)) != read || scanned.size() != catalogue.size()) return -1;
    return 0;
}

}  // namespace FontCatalogueFuzz

// Every read of the input; nonzero when an invariant broke.
extern "C" int FontCatalogueFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return FontCatalogueFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (FontCatalogueFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
