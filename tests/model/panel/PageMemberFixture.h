// A page of the panel double filled with buttons of every kind for the page
// member tests: states with bitmap entries, event actions, codes, and
// z-orders that are sparse and unrelated to the ids.
#pragma once

#include "../button/FakeButtonPanel.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace PageMember {

constexpr std::int32_t kUpper = 0x40000000;

// A readable dump of a tree: id and value of each item, children indented.
inline std::string Dump(const CQ7DataModelItem& item, int depth = 0)
{
    std::ostringstream s;
    s << std::string(static_cast<std::size_t>(depth) * 2, ' ') << std::hex << item.PropertyId() << std::dec;
    const VARIANT& v = item.Value();
    if (v.vt() == VT_BSTR)
        s << " s:" << v.bstrVal();
    else if (std::int64_t n = 0; v.GetInteger(n))
        s << " n" << v.vt() << ":" << n;
    else if (!v.IsEmpty())
        s << " vt" << v.vt();
    s << "\n";
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) s << Dump(*item.ChildAt(i), depth + 1);
    return s.str();
}

inline std::vector<std::int32_t> ChildIds(const CQ7DataModelItem& item)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) ids.push_back(item.ChildAt(i)->PropertyId());
    return ids;
}

inline const CQ7DataModelItem* Child(const CQ7DataModelItem& item, std::int32_t id, std::int32_t nth = 0)
{
    for (std::int32_t i = 0; i < item.ChildCount(); ++i)
        if (item.ChildAt(i)->PropertyId() == id && nth-- == 0) return item.ChildAt(i);
    return nullptr;
}

inline std::int64_t Number(const CQ7DataModelItem* item)
{
    std::int64_t n = -1;
    if (item) item->Value().GetInteger(n);
    return n;
}

// The z-order (0x30F) of every button item of a page item, in order.
inline std::vector<std::int64_t> WrittenZOrders(const CQ7DataModelItem& pageItem)
{
    std::vector<std::int64_t> out;
    for (std::int32_t i = 0; i < pageItem.ChildCount(); ++i) {
        const CQ7DataModelItem* c = pageItem.ChildAt(i);
        if (c->PropertyId() != 0x301) continue;
        // Mode 2 leaves the default z-order 0 out.
        const CQ7DataModelItem* z = Child(*c, 0x30F);
        out.push_back(z ? Number(z) : 0);
    }
    return out;
}

inline void AddBitmap(CQ7State& state, const std::string& name, std::int16_t justification)
{
    CQ8Command create(CA_Create, CT_BitmapEntry, VARIANT::I4(0x501), VARIANT::Bstr(name), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0);
    ASSERT_EQ(state.ExecuteCommand(&create), S_OK);
    ASSERT_EQ(state.SetBitmapEntryJustification(state.BitmapEntryCount(), VARIANT::I2(justification)), S_OK);
}

// The first event a button type takes.
inline std::int32_t FirstEvent(std::int32_t type)
{
    for (std::int32_t i = 0; i < 22; ++i)
        if (Q8DataModel::EventInfo(i).buttonTypeMask & (1u << type)) return Q8DataModel::EventIndexToPropertyId(i);
    return 0;
}

inline void AddAction(Q8DataModel::CQ8ActionContainer& container, std::int32_t eventId, const std::string& text)
{
    Q8DataModel::CQ8ActionList* list = nullptr;
    ASSERT_EQ(container.GetActionList(Q8DataModel::EventPropertyIdToIndex(eventId), &list), S_OK);
    std::unique_ptr<Q8DataModel::CQ8Action> a;
    ASSERT_EQ(Q8DataModel::CreateActionOfType(2, &a), S_OK);
    a->SetProperty(Q8DataModel::ActionTypeToPropertyId(2), VARIANT::Bstr(text));
    std::int32_t id = -1;
    ASSERT_EQ(list->AddAction(std::move(a), &id, false), S_OK);
}

// A button of the panel double with the type, the states (multi-state
// types take 'states', the others keep their own) and values away from
// the defaults.
inline std::unique_ptr<CQ7Button> MakeButton(FakeButtonPanel& panel, std::int32_t type, std::int32_t states,
                                             std::int32_t zOrder, bool above, std::int32_t seed)
{
    auto b = std::make_unique<CQ7Button>(&panel);
    if (type != b->GetTypeValue()) {
        EXPECT_EQ(b->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type))), S_OK);
    }
    auto addState = [&]() {
        auto* s = new CQ7State(&panel);
        s->SetOwnerButton(b.get());
        EXPECT_EQ(b->SetStateAt(b->StateCount() + 1, s, 1), S_OK);
    };
    if (type == 1 || type == 3) {
        for (std::int32_t n = b->StateCount() + 1; n <= states; ++n) addState();
    } else if (b->StateCount() == 0) {
        addState();
    }
    b->SetProperty(0x307, VARIANT::Bstr("B" + std::to_string(seed)));
    b->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(seed % 600)));
    b->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(seed % 400)));
    b->SetProperty(0x30c, VARIANT::I2(80));
    b->SetProperty(0x30d, VARIANT::I2(40));
    b->SetProperty(0x309, VARIANT::Bstr("described " + std::to_string(seed)));
    b->SetProperty(0x32b, VARIANT::I4(1 + seed % 3000));
    b->SetProperty(0x32d, VARIANT::I4(1 + (seed * 7) % 3000));
    if (above) b->SetAbovePopupsFlag(VARIANT_TRUE);
    b->SetProperty(0x30F, VARIANT::I4(zOrder));
    for (std::int32_t n = 1; n <= b->StateCapacity(); ++n) {
        CQ7State* s = nullptr;
        if (b->GetState(n, &s) != S_OK || !s) continue;
        s->SetColorFill(VARIANT::Bstr("#10203040"));
        s->SetText(VARIANT::Bstr("S" + std::to_string(n) + "/" + std::to_string(seed)));
        s->SetFontSize(VARIANT::I2(static_cast<std::int16_t>(10 + n)));
        AddBitmap(*s, "a.png", 1);
        if (n == 1) AddBitmap(*s, "b.png", 10);
    }
    if (ButtonTypeHasActions(type) && b->GetActionContainer()) {
        AddAction(*b->GetActionContainer(), FirstEvent(type), "press " + std::to_string(seed));
        AddAction(*b->GetActionContainer(), FirstEvent(type), "again");
    }
    return b;
}

// The button kinds of a mixed page (type, states of a multi-state type).
inline const std::vector<std::pair<std::int32_t, std::int32_t>>& Kinds()
{
    static const std::vector<std::pair<std::int32_t, std::int32_t>> kinds = {
        {0, 2}, {1, 1}, {1, 8}, {2, 2}, {3, 5}, {4, 1}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 1},
        {1, 3}, {3, 2}, {1, 6}, {3, 7}, {1, 4}};
    return kinds;
}

// Fills the page with count buttons (ids 1..count) of mixed kinds (text
// areas, virtual PCs and annotations among them: the panel double must list
// no panel type, or one with those features); every fifth lives in the
// upper layer. The z-orders are sparse and run against
// the ids, so that the written order differs from the id order.
inline void FillPage(CQ7Page& page, FakeButtonPanel& panel, std::int32_t count)
{
    for (std::int32_t id = 1; id <= count; ++id) {
        const auto& [type, states] = Kinds()[static_cast<std::size_t>(id) % Kinds().size()];
        const bool above = id % 5 == 0;
        const std::int32_t z = (above ? kUpper : 0) + 1 + ((count + 1 - id) * 7919) % 1000003;
        auto b = MakeButton(panel, type, states, z, above, id);
        ASSERT_EQ(page.AddButton(&b, id, CQ7Page::kAddLoad), S_OK) << id;
    }
}

// The panel double's images and sounds that the buttons use.
inline void PreparePanel(FakeButtonPanel& panel)
{
    for (const char* name : {"a.png", "b.png", "c.png"}) panel.images.insert(name);
}

}  // namespace PageMember
