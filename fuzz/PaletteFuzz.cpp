// Fuzz target for palettes from outside the program: the input is taken as a
// palette file (RIFF or text palette) and as XML of a palette member or
// colour entry (the clipboard texts), each read into a panel. Nothing may
// crash, hang or read outside a buffer. The entry returns nonzero when an
// invariant breaks: a file giving more than 256 colours or colours that do
// not come back from the RIFF form written of them, a read that leaves the
// panel with more palettes than it should, or a palette read from the input
// whose written member does not read back to the same colours.
//
// PaletteFuzz::RunInput is also driven by the storage tests over mutated
// inputs, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/PaletteFile.h"
#include "storage/xml/CXmlTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace PaletteFuzz {

inline bool FileIsSound(const std::string& bytes)
{
    std::vector<std::uint32_t> colors;
    if (PaletteFile::ParsePalette(bytes, &colors) != S_OK) return true;
    if (colors.size() > static_cast<std::size_t>(PaletteFile::kMaxEntries)) return false;
    std::vector<std::uint32_t> back;
    if (PaletteFile::ParsePalette(PaletteFile::MakeRiffPalette(colors), &back) != S_OK || back.size() != 256)
        return false;
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (back[i] != colors[i]) return false;
    return true;
}

inline std::vector<std::uint32_t> Colors(const CQ7Palette& palette)
{
    std::vector<std::uint32_t> colors;
    for (const __SQ7PaletteEntry& entry : palette.Entries()) colors.push_back(entry.color);
    return colors;
}

// 0 when the input was refused or read soundly; -1 when an invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    if (!FileIsSound(std::string(reinterpret_cast<const char*>(data), size))) return -1;
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    CQ7Panel panel(nullptr);
    panel.ReadPaletteColor(tree.get(), 1, 5);
    std::int32_t number = 0;
    const HRESULT hr = panel.ReadPaletteData(tree.get(), &number, "Pasted");
    const std::int32_t expected = hr == S_OK && number >= 2 ? 2 : 1;
    if (panel.Palettes().Count() != expected) return -1;
    // A tree whose first item is no palette reads as nothing (0, and no
    // number given).
    if (hr != S_OK || expected == 1) return 0;
    CQ7Palette* read = nullptr;
    if (panel.GetPalette(number, &read) != S_OK) return -1;
    CQ7DataModelItem written;
    if (panel.WritePaletteData(number, &written) != S_OK) return -1;
    std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(XmlFuzz::Transport(), &written);
    if (!back) return -1;
    CQ7Panel again(nullptr);
    std::int32_t againNumber = 0;
    CQ7Palette* reread = nullptr;
    if (again.ReadPaletteData(back.get(), &againNumber, "Again") != S_OK ||
        again.GetPalette(againNumber, &reread) != S_OK)
        return -1;
    return Colors(*read) == Colors(*reread) ? 0 : -1;
}

}  // namespace PaletteFuzz

extern "C" int PaletteFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return PaletteFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (PaletteFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
