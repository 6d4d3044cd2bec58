// Fuzz target for the panel's sub-page sets: the input is parsed as XML by
// the storage transport; its "subPageSets" element is read into the sets of
// a panel, which are written back, formatted, parsed and read into a second
// panel; the whole tree is also read as a pasted set and as a pasted set
// item. Nothing may crash, hang or read outside a buffer. The entry returns
// nonzero when an invariant breaks (a set without a positive id or name, two
// sets of one name, an item of a page id below 1 or twice in a set, a
// written list that reads back into other sets).
//
// SubPageSetFuzz::RunInput is also driven by the storage tests over mutated
// inputs, without libFuzzer (the seed writer takes its seed sets from here);
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ7SubPageSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace SubPageSetFuzz {

// The sets the seeds hold: one of four popup pages, one of one.
inline void AddSeedSets(CQ7PanelSubPageSets& sets)
{
    sets.CreateSubPageSet("Strip", 0);
    sets.CreateSubPageSet("Menu", 7);
    for (std::int32_t p = 502; p <= 505; ++p) sets.AddPageToSubPageSet(1, VARIANT::I4(p), nullptr);
    sets.AddPageToSubPageSet(7, VARIANT::I4(510), nullptr);
}

inline bool SetIsSound(const CQ7SubPageSet& set)
{
    if (set.Name().empty()) return false;
    std::set<std::int32_t> pages;
    for (std::int32_t n = 0; n < set.GetCount(); ++n) {
        const CQ7SubPageSetItem* item = nullptr;
        if (set.GetItem(n, &item) != S_OK || !item || item->pageId < 1 || item->index < 0) return false;
        if (!pages.insert(item->pageId).second) return false;
    }
    return true;
}

inline bool SetsAreSound(const CQ7PanelSubPageSets& sets)
{
    std::set<std::string> names;
    std::set<std::int32_t> ids;
    for (std::int32_t n = 0; n < sets.Count(); ++n) {
        const CQ7SubPageSet* s = sets.At(n);
        if (!s || s->ID() < 1 || !SetIsSound(*s)) return false;
        if (!names.insert(TextCompare::ToLower(s->Name())).second || !ids.insert(s->ID()).second) return false;
    }
    return true;
}

// The "subPageSets" item: the root itself or one of its children.
inline const CQ7DataModelItem* SetList(const CQ7DataModelItem* root)
{
    if (!root) return nullptr;
    return root->PropertyId() == kPropPanelSubPageSetList ? root : root->FindChild(kPropPanelSubPageSetList);
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    CQ7Panel panel(nullptr);
    CQ7PanelSubPageSets& sets = panel.SubPageSets();
    if (const CQ7DataModelItem* list = SetList(tree.get())) sets.ReadData(list);
    if (!SetsAreSound(sets)) return -1;
    CQ7DataModelItem written(kPropPanelPanel);
    if (sets.WriteData(&written) != S_OK) return -1;
    if (sets.Count() > 0) {
        std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(XmlFuzz::Transport(), &written);
        if (!back) return -1;
        CQ7Panel again(nullptr);
        const CQ7DataModelItem* list = SetList(back.get());
        if (!list || again.SubPageSets().ReadData(list) != S_OK || again.SubPageSets().Count() != sets.Count())
            return -1;
        for (std::int32_t n = 0; n < sets.Count(); ++n)
            if (again.SubPageSets().At(n)->ID() != sets.At(n)->ID() ||
                again.SubPageSets().At(n)->GetCount() != sets.At(n)->GetCount())
                return -1;
    }
    // The pastes of undo and redo: a set of the whole tree, one item.
    CQ7SubPageSet pasted;
    if (pasted.ReadData(tree.get(), &sets, 1) == S_OK && !SetIsSound(pasted)) return -1;
    CQ7SubPageSet item;
    item.SetName(VARIANT::Bstr("item"), VARIANT_FALSE);
    item.ReadItem(tree.get());
    return SetIsSound(item) && item.GetCount() <= 1 ? 0 : -1;
}

}  // namespace SubPageSetFuzz

extern "C" int SubPageSetFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return SubPageSetFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (SubPageSetFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
