// Fuzz target for the external-button member reader: the input is parsed as
// XML by the storage transport and read into the external-button maps of a
// panel that holds a template (so that page maps start as its copies); the
// frame check walks the same tree. The maps are then written as a member
// and as holder snapshots, and the member is read into a fresh panel.
// Nothing may crash, hang or read outside a buffer. The entry returns
// nonzero when an invariant breaks: a map holding two buttons of one id, a
// button whose holder is not its map, a written member the transport cannot
// format, or a read of the written member that fails.
//
// ExternalButtonsFuzz::RunInput is also driven by the storage tests over
// mutated members, without libFuzzer; LLVMFuzzerTestOneInput exists only in
// the libFuzzer build.
#include "fuzz/XmlFuzzEntry.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Panel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <set>
#include <string>

namespace ExternalButtonsFuzz {

// The panel type's template: three external buttons.
inline void AddTemplate(CQ7Panel& panel)
{
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "Template");
    for (std::int32_t id = 1; id <= 3; ++id) {
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        if (button->ChangeType(VARIANT::I2(12)) != S_OK) continue;
        button->CQ7DMBase::SetID(id);
        button->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        if (map->AddButton(button.get()) == S_OK) button.release();
    }
    panel.AddExternalButtonMap(std::move(map));
}

// Each map holds each button id once, and is the holder of its buttons.
inline bool MapsAreSound(const CQ7Panel& panel, const std::set<std::int32_t>& mapIds)
{
    for (std::int32_t id : mapIds) {
        CQ7ExternalButtonMap* map = nullptr;
        if (panel.GetExternalButtonMap(id, &map) != S_OK || !map) continue;
        std::list<CQ7ExternalButtonObj> entries;
        map->GetButtonList(entries);
        std::set<std::int32_t> seen;
        for (const CQ7ExternalButtonObj& entry : entries) {
            if (!entry.Button() || entry.Button()->GetHolder() != map) return false;
            if (!seen.insert(entry.Button()->ID()).second) return false;
        }
    }
    return true;
}

// The map ids a tree names (its "pageID" values), and the template's.
inline std::set<std::int32_t> NamedMapIds(const CQ7DataModelItem& root)
{
    std::set<std::int32_t> ids{0};
    for (std::int32_t i = 0; i < root.ChildCount(); ++i) {
        const CQ7DataModelItem* section = root.ChildAt(i);
        if (section->PropertyId() != 0x165) continue;
        for (std::int32_t p = 0; p < section->ChildCount(); ++p)
            for (std::int32_t c = 0; c < section->ChildAt(p)->ChildCount(); ++c) {
                const CQ7DataModelItem* field = section->ChildAt(p)->ChildAt(c);
                const VARIANT& v = field->Value();
                if (field->PropertyId() == 0x202 && v.vt() == VT_I4) ids.insert(v.lVal());
                if (field->PropertyId() == 0x202 && v.vt() == VT_I2) ids.insert(v.iVal());
            }
    }
    return ids;
}

// 0 when the input was refused or read and written soundly; -1 when an
// invariant broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    CXmlTransport& transport = XmlFuzz::Transport();
    std::unique_ptr<CQ7DataModelItem> tree = XmlFuzz::Parse(data, size);
    if (!tree) return 0;
    CQ7Panel panel(nullptr);
    AddTemplate(panel);
    panel.ReadExternalButtons(tree.get(), 0, 0, 0, 0);
    panel.CheckExternalButtonFrame(tree.get(), 800, 480);
    const std::set<std::int32_t> ids = NamedMapIds(*tree);
    if (!MapsAreSound(panel, ids)) return -1;

    CQ7DataModelItem written;
    panel.WriteExternalButtons(&written, 0, 0, 0);
    VARIANT text;
    if (transport.FormatText(&text, &written, nullptr) != S_OK || text.vt() != VT_BSTR) return -1;
    for (std::int32_t id : ids) {
        CQ7DataModelItem holder;
        panel.WriteExternalButtonHolder(&holder, id);
    }
    std::unique_ptr<CQ7DataModelItem> back;
    if (transport.ParseText(text, &back, nullptr) != S_OK || !back) return -1;
    CQ7Panel again(nullptr);
    AddTemplate(again);
    if (again.ReadExternalButtons(back.get(), 0, 0, 0, 0) != S_OK) return -1;
    return MapsAreSound(again, ids) ? 0 : -1;
}

}  // namespace ExternalButtonsFuzz

extern "C" int ExternalButtonsFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return ExternalButtonsFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ExternalButtonsFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
