// Fuzz target for the panel information member "prj.xma": the input is
// parsed as XML by the storage transport and read into a fresh panel; the
// panel is then written back, the written tree goes through the transport
// and is read into a second panel. Nothing may crash, hang or read outside
// a buffer; wrong value types, unknown ids, long lists and duplicate ids or
// names are refused or skipped. The entry returns nonzero when an invariant
// breaks (a page list beyond its limit, an entry not found under its own id,
// a name listed twice, a written member the transport cannot format or the
// second panel cannot read).
//
// PanelInfoFuzz::RunInput is also driven by the storage tests over mutated
// members, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7Panel.h"
#include "storage/xml/CXmlTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace PanelInfoFuzz {

// Each list within its limit, every entry under its own id, no name twice.
inline bool ListsAreSound(const CQ7Panel& panel)
{
    std::int32_t pages = 0, popups = 0;
    panel.GetPageCount(&pages);
    panel.GetPopupPageCount(&popups);
    if (pages < 0 || pages > CQ7Panel::kMaxPages || popups < 0 || popups > CQ7Panel::kMaxPages) return false;
    std::set<std::string> names;
    for (const bool popup : {false, true}) {
        const std::int32_t count = popup ? popups : pages;
        for (std::int32_t n = 1; n <= count; ++n) {
            CPageFileList* entry = nullptr;
            if ((popup ? panel.GetPopupPageFileEntryByIndex(n, &entry) : panel.GetPageFileEntryByIndex(n, &entry)) !=
                    S_OK ||
                !entry)
                return false;
            CPageFileList* byId = nullptr;
            const std::int32_t id = entry->EntryPageID();
            if ((popup ? panel.GetPopupPageFileEntry(id, &byId) : panel.GetPageFileEntry(id, &byId)) != S_OK ||
                byId != entry)
                return false;
            if (!entry->EntryName().empty() && !names.insert(TextCompare::ToLower(entry->EntryName())).second)
                return false;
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
    CQ7Panel panel(nullptr);
    panel.ReadPanelInfo(tree.get(), 0, 100, 0, 100);
    if (!ListsAreSound(panel)) return -1;
    CQ7DataModelItem written;
    if (panel.WritePanelInfo(&written, 1) != S_OK) return -1;
    std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(transport, &written);
    if (!back) return -1;
    CQ7Panel again(nullptr);
    again.ReadPanelInfo(back.get(), 0, 100, 0, 100);
    if (!ListsAreSound(again)) return -1;
    // What the first panel wrote reads back into the same lists.
    std::int32_t pages = 0, pagesAgain = 0, popups = 0, popupsAgain = 0;
    panel.GetPageCount(&pages);
    again.GetPageCount(&pagesAgain);
    panel.GetPopupPageCount(&popups);
    again.GetPopupPageCount(&popupsAgain);
    if (pages != pagesAgain || popups != popupsAgain) return -1;
    // And the same dynamic images and data sources.
    return panel.DynamicImages().Count() == again.DynamicImages().Count() &&
                   panel.GetDynamicDataCount() == again.GetDynamicDataCount()
               ? 0
               : -1;
}

}  // namespace PanelInfoFuzz

// Every read of the input; nonzero when an invariant broke.
extern "C" int PanelInfoFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return PanelInfoFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (PanelInfoFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
