// Fuzz target for the font member "fonts.xma" read on its own: the input is
// parsed as XML by the storage transport and read into a fresh panel's font
// records (no archive is bound, so no font file is taken out and loaded).
// Nothing may crash, hang or read outside a buffer; every record keeps its
// names within the record's limit and its file name lower-cased as resource
// names are (ASCII letters). The records in use are written back as the
// member writes them, the tree goes through the transport and is read into
// a second panel, which must hold the same records in use: full names, file
// names and counts.
//
// FontListFuzz::RunInput is also driven by the storage tests over mutated
// members, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQXFont.h"
#include "model/resources/QXDMUtil.h"
#include "storage/xml/CXmlTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace FontListFuzz {

using InUse = std::map<std::string, std::tuple<std::string, std::string, std::int32_t>>;

// The records in use (a count above 0) by lower-cased full name: full name,
// file name and count; false when a record breaks its limits.
inline bool RecordsInUse(const CQ7Panel& panel, InUse* inUse)
{
    for (const auto& [key, font] : panel.Fonts().ByFullName()) {
        if (!font) return false;
        if (font->FullName().size() >= CQXFont::kMaxTextLength || font->FileName().size() >= CQXFont::kMaxTextLength)
            return false;
        if (LowerResourceKey(font->FileName()) != font->FileName()) return false;
        if (font->UsageCount() > 0)
            (*inUse)[key] = std::make_tuple(font->FullName(), font->FileName(), font->UsageCount());
    }
    return true;
}

// The member of the records in use, as the panel's writer lays it out: the
// root, "fontList", one "font" per record in the order of the full names.
inline std::unique_ptr<CQ7DataModelItem> WrittenList(const CQ7Panel& panel)
{
    VARIANT none;
    auto root = std::make_unique<CQ7DataModelItem>(kPropPanelPanel, &none);
    auto list = std::make_unique<CQ7DataModelItem>(kPropFontList, &none);
    for (const auto& [key, font] : panel.Fonts().ByFullName()) {
        if (font->UsageCount() <= 0) continue;
        auto item = std::make_unique<CQ7DataModelItem>(kPropFontFont, &none);
        if (font->WriteFontData(item.get(), 0) != S_OK || list->AddChild(item.get()) != S_OK) return nullptr;
        item.release();
    }
    if (root->AddChild(list.get()) != S_OK) return nullptr;
    list.release();
    return root;
}

// 0 when the input was refused or read and written soundly; -1 when a rule
// broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    auto first = std::make_unique<CQ7Panel>(nullptr);
    first->ReadFontList(tree.get(), 0, 100, 0, 100);
    InUse read;
    if (!RecordsInUse(*first, &read)) return -1;
    auto written = WrittenList(*first);
    if (!written) return -1;
    std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(XmlFuzz::Transport(), written.get());
    if (!back) return -1;
    // What the first panel wrote is read whole into the same records.
    auto second = std::make_unique<CQ7Panel>(nullptr);
    if (second->ReadFontList(back.get(), 0, 100, 0, 100) != S_OK) return -1;
    InUse again;
    if (!RecordsInUse(*second, &again)) return -1;
    return again == read ? 0 : -1;
}

}  // namespace FontListFuzz

// Every read of the input; nonzero when a rule broke.
extern "C" int FontListFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return FontListFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (FontListFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
