// Fuzz target for the panel's drop groups: the input is parsed as XML by the
// storage transport; its "dropGroups" element is read into a drop-group
// container, which is written back, formatted, parsed and read into a second
// container; the whole tree is also read as a pasted group and as a pasted
// member. Nothing may crash, hang or read outside a buffer. The entry
// returns nonzero when an invariant breaks (a group without a positive id or
// name, two groups of one name, a member of an id below 1 or twice in a
// group, a written container that reads back into other groups or members).
//
// DropGroupFuzz::RunInput is also driven by the storage tests over mutated
// inputs, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ8DropGroupContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace DropGroupFuzz {

using Q8DataModel::CQ8DropGroupContainer;
using Q8DataModel::CQ8DropGroupItem;
using Q8DataModel::CQ8DropTargetGroup;

inline bool GroupIsSound(const CQ8DropTargetGroup& group)
{
    if (group.Name().empty()) return false;
    std::set<std::pair<std::int32_t, std::int32_t>> buttons;
    for (std::int32_t n = 0; n < group.GetCount(); ++n) {
        const CQ8DropGroupItem* m = nullptr;
        if (group.GetItem(n, &m) != S_OK || !m || m->pageId < 1 || m->buttonId < 1 || m->index < 0) return false;
        if (!buttons.insert({m->pageId, m->buttonId}).second) return false;
    }
    return true;
}

inline bool ContainerIsSound(const CQ8DropGroupContainer& c)
{
    std::set<std::string> names;
    for (std::int32_t n = 0; n < c.Count(); ++n) {
        const CQ8DropTargetGroup* g = c.At(n);
        if (!g || g->ID() < 1 || !GroupIsSound(*g)) return false;
        if (!names.insert(TextCompare::ToLower(g->Name())).second) return false;
    }
    return true;
}

// The "dropGroups" item: the root itself or one of its children.
inline const CQ7DataModelItem* GroupList(const CQ7DataModelItem* root)
{
    if (!root) return nullptr;
    return root->PropertyId() == kPropPanelDropGroupList ? root : root->FindChild(kPropPanelDropGroupList);
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    CQ8DropGroupContainer container(nullptr);
    if (const CQ7DataModelItem* list = GroupList(tree.get())) container.ReadData(list);
    if (!ContainerIsSound(container)) return -1;
    CQ7DataModelItem written(kPropPanelPanel);
    if (container.WriteData(&written) != S_OK) return -1;
    if (container.Count() > 0) {
        std::unique_ptr<CQ7DataModelItem> back = XmlFuzz::Cycle(XmlFuzz::Transport(), &written);
        if (!back) return -1;
        CQ8DropGroupContainer again(nullptr);
        const CQ7DataModelItem* list = GroupList(back.get());
        if (!list || again.ReadData(list) != S_OK || again.Count() != container.Count()) return -1;
        for (std::int32_t n = 0; n < container.Count(); ++n)
            if (again.At(n)->ID() != container.At(n)->ID() || again.At(n)->GetCount() != container.At(n)->GetCount())
                return -1;
    }
    // The pastes of undo and redo: a group of the whole tree, one member.
    CQ8DropTargetGroup pasted;
    if (pasted.ReadData(tree.get(), &container, 1) == S_OK && !GroupIsSound(pasted)) return -1;
    CQ8DropTargetGroup member;
    member.SetName(VARIANT::Bstr("member"), VARIANT_FALSE);
    member.ReadMember(tree.get());
    return GroupIsSound(member) && member.GetCount() <= 1 ? 0 : -1;
}

}  // namespace DropGroupFuzz

extern "C" int DropGroupFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return DropGroupFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (DropGroupFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
