// External-button maps: ownership of their buttons, the non-owning lists
// they hand out, copies, lookups and their names.
#include "ButtonTestSupport.h"

#include "model/button/CQ7ExternalButtonMap.h"

#include <list>

// Checks how a button map takes over, hands out, removes and copies its buttons. A test builds a
// button on the fixture's panel double and releases it into a map, which becomes its owner and its
// holder. Raw pointers kept beside the map serve to compare identities, so they hold good only as
// long as the map keeps the button. Lists taken from a map refer to the same buttons without
// owning them, while a copied map gets buttons of its own.
class ExternalButtonMaps : public ButtonFixture {
protected:
    // A new button of the panel with an id and a name, not yet in a map.
    std::unique_ptr<CQ7Button> External(std::int32_t id, const std::string& name)
    {
        auto b = std::make_unique<CQ7Button>(&panel);
        // The qualified call runs the base class's own SetID, whatever CQ7Button may declare under
        // that name.
        b->CQ7DMBase::SetID(id);
        b->SetProperty(0x307, VARIANT::Bstr(name));
        return b;
    }
};

TEST_F(ExternalButtonMaps, DisplayNamesAndHolderIds)
{
    // A named map puts its name and one space before the bracketed suffix; an empty name gives the
    // suffix alone, without a leading space.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Keypad", "Keypad [External Controls]"},
        {"", "[External Controls]"},
    };
    for (const auto& [name, expected] : rows) {
        SCOPED_TRACE(name);
        CQ7ExternalButtonMap map(&panel, 3, name);
        std::string display;
        EXPECT_EQ(map.GetDisplayName(display), S_OK);
        EXPECT_EQ(display, expected);
        EXPECT_EQ(map.GetHolderName(), expected);
        // Map ID 3 gives holder ID 1005, and map ID 1 gives 1003 in the next test: both are the
        // map ID plus 1002.
        EXPECT_EQ(map.GetHolderID(), 1005);
        EXPECT_EQ(map.GetHolderKind(), Q7HolderKind::ExternalButtonMap);
    }
}

TEST_F(ExternalButtonMaps, OwnsItsButtonsAndHandsOutReferences)
{
    CQ7ExternalButtonMap map(&panel, 1, "Keys");
    EXPECT_FALSE(map.HasButtons());
    CQ7Button* found = nullptr;
    // Misses answer S_FALSE, which is a success code, so callers must compare with S_OK rather
    // than test for failure.
    EXPECT_EQ(map.GetButton(1, &found), S_FALSE);
    EXPECT_EQ(map.RemoveButton(1), S_FALSE);
    EXPECT_EQ(map.DeleteAllButtons(), S_FALSE);
    std::list<CQ7ExternalButtonObj> list;
    EXPECT_EQ(map.GetButtonList(list), S_FALSE);
    EXPECT_EQ(map.AddButton(nullptr), S_FALSE);

    std::vector<CQ7Button*> raw;
    for (std::int32_t id : {1, 2, 3}) {
        auto b = External(id, "Key " + std::to_string(id));
        // The raw pointer is taken before release(), which leaves b null.
        raw.push_back(b.get());
        ASSERT_EQ(map.AddButton(b.release()), S_OK);
    }
    EXPECT_TRUE(map.HasButtons());
    EXPECT_EQ(raw[1]->GetHolder(), &map);
    EXPECT_TRUE(raw[1]->IsExternal());
    // The button reports the holder ID of its map, here 1 + 1002.
    EXPECT_EQ(raw[1]->HolderID(), 1003);
    ASSERT_EQ(map.GetButton(2, &found), S_OK);
    EXPECT_EQ(found, raw[1]);

    {
        std::list<CQ7ExternalButtonObj> entries;
        ASSERT_EQ(map.GetButtonList(entries), S_OK);
        ASSERT_EQ(entries.size(), 3u);
        std::int32_t id = 1;
        for (const auto& e : entries) {
            EXPECT_EQ(e.ButtonID(), id);
            EXPECT_EQ(e.ButtonName(), "Key " + std::to_string(id));
            // IDs start at 1 and the vector at 0, so the entry of ID 2 must point to raw[1].
            EXPECT_EQ(e.Button(), raw[static_cast<std::size_t>(id - 1)]);
            EXPECT_EQ(e.NonOwning(), 1);
            ++id;
        }
    }
    // The list is gone; its buttons are not (the sanitizer sees any use
    // after free).
    std::string name;
    EXPECT_EQ(raw[0]->GetNameText(&name), S_OK);
    EXPECT_EQ(name, "Key 1");

    EXPECT_EQ(map.RemoveButton(2), S_OK);
    // The result code is what shows the removal: found was set to button 2 by the earlier lookup,
    // so a pointer that is not null would prove nothing.
    EXPECT_EQ(map.GetButton(2, &found), S_FALSE);
    EXPECT_EQ(map.GetButton(3, &found), S_OK);
    // The map's destructor deletes the other two (the leak check sees any
    // it keeps).
}

TEST_F(ExternalButtonMaps, CopiesMakeNewButtonsInOrder)
{
    CQ7ExternalButtonMap source(&panel, 2, "Rotary");
    // IDs from 5 upwards keep an ID from being mistaken for a position in the map.
    for (std::int32_t id : {5, 6, 7}) ASSERT_EQ(source.AddButton(External(id, "R" + std::to_string(id)).release()), S_OK);
    CQ7ExternalButtonMap copy(source);
    EXPECT_EQ(copy.GetMapID(), 2);
    EXPECT_EQ(copy.GetName(), "Rotary");
    std::list<CQ7ExternalButtonObj> from, to;
    ASSERT_EQ(source.GetButtonList(from), S_OK);
    ASSERT_EQ(copy.GetButtonList(to), S_OK);
    ASSERT_EQ(to.size(), 3u);
    auto f = from.begin();
    for (const auto& e : to) {
        // Different addresses with equal IDs, names and written forms show a deep copy; the holder
        // must be the copy, or its buttons would still point back to the source.
        EXPECT_NE(e.Button(), f->Button());
        EXPECT_EQ(e.ButtonID(), f->ButtonID());
        EXPECT_EQ(e.ButtonName(), f->ButtonName());
        EXPECT_EQ(e.Button()->GetHolder(), &copy);
        EXPECT_EQ(WrittenButton(*e.Button()), WrittenButton(*f->Button()));
        ++f;
    }
    // Emptying the copy must leave the source's buttons alone, which shared pointers would not
    // allow.
    EXPECT_EQ(copy.DeleteAllButtons(), S_OK);
    EXPECT_FALSE(copy.HasButtons());
    EXPECT_TRUE(source.HasButtons());
}
