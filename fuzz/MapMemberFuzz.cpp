// Fuzz target for the map member "map.xma": the input is parsed as XML by
// the storage transport and read into a panel listing a few pages; the
// panel writes its map back, the written tree goes through the transport
// and is read into a second panel, which must write the same tree again.
// Nothing may crash, hang or read outside a buffer; wrong value types,
// unknown sections, odd indexes, names that are no file names and long
// lists are refused or skipped. No archive is bound, so no file is taken
// out (the storage tests cover the extraction).
//
// MapMemberFuzz::RunInput is also driven by the storage tests over mutated
// members, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Panel.h"
#include "storage/xml/CXmlTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace MapMemberFuzz {

// The pages the panels of the target list (and its seeds name).
struct Listed {
    std::int32_t id;
    const char* name;
};
inline constexpr Listed kPages[] = {{1, "Main"}, {2, "Lights"}, {502, "Menu"}, {503, "Clock"}};

inline std::unique_ptr<CQ7Panel> ListedPanel()
{
    auto panel = std::make_unique<CQ7Panel>(nullptr);
    for (const Listed& page : kPages) {
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(page.name));
        entry->SetFile(VARIANT::Bstr(std::string(page.name) + ".xml"));
        entry->SetPageID(page.id);
        if (page.id >= CQ7Panel::kFirstPopupPageID) {
            entry->SetPopupType(VARIANT::I2(1));
            panel->AddPopupPageFileEntry(&entry, page.id);
        } else {
            panel->AddPageFileEntry(&entry, page.id);
        }
    }
    return panel;
}

// The map the panel writes, or null when the write failed.
inline std::unique_ptr<CQ7DataModelItem> WrittenMap(CQ7Panel& panel)
{
    auto root = std::make_unique<CQ7DataModelItem>();
    if (panel.WriteMapData(root.get(), 36, VARIANT_FALSE, 100, 100) != S_OK) return nullptr;
    return root;
}

// The button-map sections (sub-page view, dynamic data, drop target, drop
// group) keep the panel's filing order, which puts a record among the
// records of its page and button by its own rule: reading a section files
// the same records, not always in the order written.
inline bool IsButtonMapSection(std::int32_t id) { return id >= 0x810 && id <= 0x813; }

// The same sections in the same order with the same entries; in a button
// map the same entries in any order.
inline bool SameMap(const CQ7DataModelItem& a, const CQ7DataModelItem& b)
{
    if (a.PropertyId() != b.PropertyId() || a.ChildCount() != b.ChildCount()) return false;
    for (std::int32_t n = 0; n < a.ChildCount(); ++n) {
        const CQ7DataModelItem& sa = *a.ChildAt(n);
        const CQ7DataModelItem& sb = *b.ChildAt(n);
        if (!IsButtonMapSection(sa.PropertyId())) {
            if (!XmlFuzz::SameTree(sa, sb)) return false;
            continue;
        }
        if (sa.PropertyId() != sb.PropertyId() || sa.ChildCount() != sb.ChildCount()) return false;
        std::vector<bool> matched(static_cast<std::size_t>(sb.ChildCount()), false);
        for (std::int32_t i = 0; i < sa.ChildCount(); ++i) {
            bool found = false;
            for (std::int32_t j = 0; j < sb.ChildCount() && !found; ++j) {
                if (matched[static_cast<std::size_t>(j)] || !XmlFuzz::SameTree(*sa.ChildAt(i), *sb.ChildAt(j)))
                    continue;
                matched[static_cast<std::size_t>(j)] = found = true;
            }
            if (!found) return false;
        }
    }
    return true;
}

// 0 when the input was refused or read and written soundly; -1 when an
// invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    CXmlTransport& transport = XmlFuzz::Transport();
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    auto first = ListedPanel();
    const HRESULT read = first->ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE);
    if (read == 260) return -1;  // nothing is taken out without an archive
    auto written = WrittenMap(*first);
    if (!written) return -1;
    const CQ7DataModelItem before(*written);  // formatting adds flag items to the tree
    std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(transport, written.get());
    if (!back) return -1;
    // What the first panel wrote is read whole and written the same.
    auto second = ListedPanel();
    if (second->ReadMapData(back.get(), 0, 100, 0, 100, VARIANT_FALSE) != S_OK) return -1;
    auto again = WrittenMap(*second);
    if (!again) return -1;
    return SameMap(before, *again) ? 0 : -1;
}

}  // namespace MapMemberFuzz

// Every read of the input; nonzero when an invariant broke.
extern "C" int MapMemberFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return MapMemberFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (MapMemberFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
