// State pastes, inserts, replaces and moves from state clipboard texts: the
// resulting order of states, and undo and redo of each through the stored
// commands.
#include "ButtonTestSupport.h"

#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/resources/CQ7PPF.h"
#include "support/MemoryClipboard.h"

#include <string>
#include <vector>

namespace {

// Turns a tree into a key under which the panel double parses a copy of it
// back: a text round trip without the XML transport.
class TreeTextTransport : public ITextTransport {
public:
    explicit TreeTextTransport(FakeButtonPanel& panel) : m_panel(panel) {}
    HRESULT FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t) override
    {
        if (format != kTransportFormatXmlText || !tree || !text) return E_INVALIDARG;
        const std::string key = "tree#" + std::to_string(++m_count);
        m_panel.parsedTexts[key] = std::make_unique<CQ7DataModelItem>(*tree);
        *text = VARIANT::Bstr(key);
        return S_OK;
    }

private:
    FakeButtonPanel& m_panel;
    int m_count = 0;
};

VARIANT Numbers(const std::vector<std::int32_t>& numbers)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) array->At(i) = VARIANT::I4(numbers[i]);
    return VARIANT::Array(std::move(*array));
}

CQ7DataModelItem* Child(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value = VARIANT())
{
    VARIANT v(value);
    auto* item = v.IsEmpty() ? new CQ7DataModelItem(id) : new CQ7DataModelItem(id, &v);
    parent->AddChild(item);
    return item;
}

}  // namespace

class MultiState : public ButtonFixture {
protected:
    void SetUp() override
    {
        panel.transport = &transport;
        ButtonFixture::SetUp();
    }

    // A multi-state button whose state n carries the label n (its text X
    // offset, which nothing else changes).
    CQ7Button* Multi(std::int32_t states)
    {
        CQ7Button* b = MakeButton(20, "Multi", 0);
        EXPECT_EQ(b->ChangeType(VARIANT::I2(1)), S_OK);
        ReadStates(*b, states);
        return b;
    }

    // States read as a loaded project's states are (so that they carry what
    // the reader gives every state); state n carries the label n, its text X
    // offset, which nothing else changes.
    void ReadStates(CQ7Button& b, std::int32_t states)
    {
        for (std::int32_t n = 1; n <= states; ++n) {
            CQ7DataModelItem item(0x401);
            Child(&item, 0x404, VARIANT::I4(n));
            Child(&item, 0x41e, VARIANT::I2(static_cast<std::int16_t>(n)));
            auto* s = new CQ7State(&panel);
            s->SetOwnerButton(&b);
            EXPECT_EQ(s->ReadStateData(&item, 0, 0, nullptr), S_OK);
            EXPECT_EQ(b.SetStateAt(n, s, 1), S_OK);
        }
        EXPECT_EQ(b.SyncStateCountProperties(), S_OK);
    }

    std::vector<std::int32_t> Labels(CQ7Button& b)
    {
        std::vector<std::int32_t> out;
        for (std::int32_t n = 1; n <= b.StateCount(); ++n) {
            CQ7State* s = State(b, n);
            if (!s) {
                out.push_back(-1);
                continue;
            }
            EXPECT_EQ(s->GetNumber(), n);
            VARIANT v;
            s->GetProperty(0x41e, &v, 0);
            out.push_back(v.iVal());
        }
        return out;
    }

    // A state clipboard text: a button of the type with one state per label.
    std::string ClipboardText(std::int16_t type, const std::vector<std::int32_t>& labels,
                              const VARIANT& typeValue = VARIANT())
    {
        auto root = std::make_unique<CQ7DataModelItem>(0x101);
        CQ7DataModelItem* page = Child(root.get(), 0x201);
        Child(page, 0x203, VARIANT::Bstr("page"));
        CQ7DataModelItem* b = Child(page, 0x301);
        if (typeValue.IsEmpty()) {
            Child(b, 0x304, VARIANT::I2(type));
        } else {
            // Stored as it is, bypassing the item's coercion.
            VARIANT raw(typeValue);
            auto* item = new CQ7DataModelItem(0x304);
            b->AddChild(item);
            item->SetValue(&raw);
        }
        std::int32_t number = 1;
        for (std::int32_t label : labels) {
            CQ7DataModelItem* s = Child(b, 0x401);
            Child(s, 0x404, VARIANT::I4(number++));
            Child(s, 0x41e, VARIANT::I2(static_cast<std::int16_t>(label)));
        }
        Child(root.get(), 0x113, VARIANT::Bstr(panel.panelType));
        Child(root.get(), 0x131, VARIANT::I2(panel.screenWidth));
        Child(root.get(), 0x132, VARIANT::I2(panel.screenHeight));
        const std::string key = "clip#" + std::to_string(++clips);
        panel.parsedTexts[key] = std::move(root);
        return key;
    }

    std::unique_ptr<CQ8Command> Paste(std::int32_t action, const VARIANT& target, const std::string& text,
                                      CQ7Button& b)
    {
        auto c = StateCommand(action, 0x404, target, 0, &b);
        c->SetText(VARIANT::Bstr(text));
        return c;
    }

    TreeTextTransport transport{panel};
    int clips = 0;
};

TEST_F(MultiState, TargetListsReachTheCommand)
{
    auto c = StateCommand(CA_Paste, 0x404, Numbers({2, 4}), 0);
    ASSERT_NE(c->DataItem(), nullptr);
    EXPECT_EQ(c->DataItem()->Value().vt(), VT_ARRAY | VT_I4);
}

// Each row: states of the button, the action, the target, the copied
// button's type and labels, the labels afterwards. Every row is undone and
// redone through the stored commands.
TEST_F(MultiState, PastesInsertsAndReplaces)
{
    struct Row {
        const char* what;
        std::int32_t states;
        std::int32_t action;
        VARIANT target;
        std::int16_t sourceType;
        std::vector<std::int32_t> source;
        std::vector<std::int32_t> expected;
        const char* name;
    };
    const std::vector<Row> rows = {
        {"one state onto 3", 5, CA_Paste, VARIANT::I4(3), 0, {90}, {1, 2, 90, 4, 5}, "State Paste"},
        {"one state onto 2 and 4", 5, CA_Paste, Numbers({2, 4}), 0, {90}, {1, 90, 3, 5}, "State Paste"},
        {"one state inserted at 2", 3, CA_Insert, VARIANT::I4(2), 0, {90}, {1, 90, 2, 3}, "State Insert"},
        {"one state inserted after the last", 3, CA_Insert, VARIANT::I4(0), 0, {90}, {1, 2, 3, 90}, "State Insert"},
        {"one state replaces 2", 3, CA_Replace, VARIANT::I4(2), 0, {90}, {1, 90, 3}, "State Replace"},
        {"one state replaces 1 and 3", 3, CA_Replace, Numbers({1, 3}), 0, {90}, {90, 2, 90}, "State Replace"},
        {"three states inserted at 2", 4, CA_Insert, VARIANT::I4(2), 1, {91, 92, 93}, {1, 91, 92, 93, 2, 3, 4},
         "Multi-State Insert"},
        {"three states inserted at 2 and 4", 4, CA_Insert, Numbers({2, 4}), 1, {91, 92, 93}, {1, 91, 2, 92, 3, 4},
         "Multi-State Insert"},
        {"two states pasted onto 1, 3, 5", 5, CA_Paste, Numbers({1, 3, 5}), 1, {91, 92}, {91, 2, 92, 4},
         "Multi-State Paste"},
        {"three states pasted onto 2 and 4", 5, CA_Paste, Numbers({2, 4}), 3, {91, 92, 93}, {1, 91, 3, 92, 93, 5},
         "Multi-State Paste"},
        {"two states pasted onto 2", 3, CA_Paste, VARIANT::I4(2), 1, {91, 92}, {1, 91, 92, 3}, "Multi-State Paste"},
        {"one source state replaces 2 and 3", 4, CA_Replace, Numbers({2, 3}), 1, {91}, {1, 91, 91, 4},
         "Multi-State Replace"},
        {"two source states replace 3 and 1", 4, CA_Replace, Numbers({3, 1}), 1, {91, 92}, {92, 2, 91, 4},
         "Multi-State Replace"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        page.buttons.clear();
        owned.clear();
        CQ7Button* multi = Multi(row.states);
        const std::string before = WrittenButton(*multi);
        auto c = Paste(row.action, row.target, ClipboardText(row.sourceType, row.source), *multi);
        ASSERT_EQ(multi->ExecuteCommand(c.get()), S_OK);
        EXPECT_EQ(Labels(*multi), row.expected);
        VARIANT count;
        multi->GetStateCount(&count, 0);
        EXPECT_EQ(count, VARIANT::I2(static_cast<std::int16_t>(row.expected.size())));
        ASSERT_NE(c->Memento(), nullptr);
        EXPECT_EQ(c->Memento()->UndoCommand()->Name(), row.name);
        EXPECT_EQ(c->Memento()->RedoCommand()->Name(), row.name);
        ExpectUndoRedo(c.get(), *multi, before);
        EXPECT_EQ(Labels(*multi), row.expected);
    }
}

TEST_F(MultiState, FullButtons)
{
    CQ7Button* multi = Multi(256);
    const std::string before = WrittenButton(*multi);
    // One state inserted into a full button: nothing happens.
    auto one = Paste(CA_Insert, VARIANT::I4(2), ClipboardText(0, {900}), *multi);
    EXPECT_EQ(multi->ExecuteCommand(one.get()), S_OK);
    EXPECT_EQ(WrittenButton(*multi), before);
    // A group inserted into a full button: the partial-success code.
    auto group = Paste(CA_Insert, VARIANT::I4(2), ClipboardText(1, {901, 902}), *multi);
    EXPECT_EQ(multi->ExecuteCommand(group.get()), static_cast<HRESULT>(0xF0000826));
    EXPECT_EQ(WrittenButton(*multi), before);
    // A group pasted onto the last state of a full button replaces that
    // state only; the others stay as they were.
    auto paste = Paste(CA_Paste, VARIANT::I4(256), ClipboardText(1, {903, 904, 905}), *multi);
    EXPECT_EQ(multi->ExecuteCommand(paste.get()), S_OK);
    std::vector<std::int32_t> expected;
    for (std::int32_t n = 1; n <= 255; ++n) expected.push_back(n);
    expected.push_back(903);
    EXPECT_EQ(Labels(*multi), expected);
    ExpectUndoRedo(paste.get(), *multi, before);
}

TEST_F(MultiState, RefusedPastes)
{
    CQ7Button* multi = Multi(3);
    const std::string before = WrittenButton(*multi);
    // No text and no clipboard.
    auto empty = Paste(CA_Paste, VARIANT::I4(1), "", *multi);
    EXPECT_EQ(multi->ExecuteCommand(empty.get()), S_FALSE);
    // A type that is no 16-bit value.
    auto badType = Paste(CA_Paste, VARIANT::I4(1), ClipboardText(0, {90}, VARIANT::Bstr("one")), *multi);
    EXPECT_EQ(multi->ExecuteCommand(badType.get()), E_UNEXPECTED);
    auto wideType = Paste(CA_Paste, VARIANT::I4(1), ClipboardText(0, {90}, VARIANT::I4(70000)), *multi);
    EXPECT_EQ(multi->ExecuteCommand(wideType.get()), E_UNEXPECTED);
    // Text the transport cannot parse.
    auto garbage = Paste(CA_Paste, VARIANT::I4(1), "<not a tree", *multi);
    EXPECT_NE(multi->ExecuteCommand(garbage.get()), S_OK);
    // Pasting onto number 0 pastes nothing.
    auto zero = Paste(CA_Paste, VARIANT::I4(0), ClipboardText(0, {90}), *multi);
    EXPECT_EQ(multi->ExecuteCommand(zero.get()), S_OK);
    // Replacing a state that does not exist changes nothing.
    auto missing = Paste(CA_Replace, VARIANT::I4(9), ClipboardText(0, {90}), *multi);
    EXPECT_EQ(multi->ExecuteCommand(missing.get()), S_OK);
    EXPECT_EQ(WrittenButton(*multi), before);
    // Group operations are for multi-state buttons.
    auto general = Paste(CA_Insert, VARIANT::I4(1), ClipboardText(0, {90}), *button);
    EXPECT_EQ(button->ExecuteCommand(general.get()), S_FALSE);
}

TEST_F(MultiState, MovesStates)
{
    struct Row {
        const char* what;
        std::int32_t states;
        std::vector<std::int32_t> sources, destinations, expected;
    };
    const std::vector<Row> rows = {
        {"block: 4 to 1", 4, {4}, {1}, {4, 1, 2, 3}},
        {"block: 1 to the end", 4, {1}, {0}, {2, 3, 4, 1}},
        {"block: 1 to 3", 4, {1}, {3}, {2, 3, 1, 4}},
        {"block: 4 and 2 to 1", 5, {4, 2}, {1}, {4, 2, 1, 3, 5}},
        {"block: 1 and 2 after the last", 4, {1, 2}, {5}, {3, 4, 1, 2}},
        {"permutation: 1, 3 to 2, 3", 3, {1, 3}, {2, 3}, {2, 1, 3}},
        {"permutation: 3, 1 to 1, 2", 4, {3, 1}, {1, 2}, {3, 1, 2, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        page.buttons.clear();
        owned.clear();
        CQ7Button* multi = Multi(row.states);
        const std::string before = WrittenButton(*multi);
        auto c = StateCommand(CA_Move, 0x404, Numbers(row.sources), 0, multi);
        c->SetValueList(Numbers(row.destinations));
        ASSERT_EQ(multi->ExecuteCommand(c.get()), S_OK);
        EXPECT_EQ(Labels(*multi), row.expected);
        ASSERT_NE(c->Memento(), nullptr);
        EXPECT_EQ(c->Memento()->UndoCommand()->Name(), "State Move");
        Replay(*multi, c->Memento()->UndoCommand(), true);
        EXPECT_EQ(WrittenButton(*multi), before);
        Replay(*multi, c->Memento()->RedoCommand(), false);
        EXPECT_EQ(Labels(*multi), row.expected);
    }
}

TEST_F(MultiState, MoveListsOfOtherShapesChangeNothing)
{
    struct Row {
        const char* what;
        VARIANT sources, destinations;
    };
    const std::vector<Row> rows = {
        {"no lists", VARIANT::I4(1), VARIANT::I4(2)},
        {"two sources, three destinations", Numbers({1, 2}), Numbers({1, 2, 3})},
        {"destinations not ascending", Numbers({1, 2}), Numbers({3, 2})},
        {"source beyond the states", Numbers({5}), Numbers({1})},
        {"source twice", Numbers({2, 2}), Numbers({1})},
        {"destination beyond the end", Numbers({1}), Numbers({6})},
        {"empty lists", Numbers({}), Numbers({})},
    };
    CQ7Button* multi = Multi(4);
    const std::string before = WrittenButton(*multi);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto c = StateCommand(CA_Move, 0x404, row.sources, 0, multi);
        c->SetValueList(row.destinations);
        EXPECT_EQ(multi->ExecuteCommand(c.get()), S_FALSE);
        EXPECT_EQ(WrittenButton(*multi), before);
    }
}

// A move renumbers the resource references of the moved states.
TEST_F(MultiState, MovedReferencesFollowTheStates)
{
    panel.images = {"m.png"};
    CQ7Button* multi = Multi(3);
    ASSERT_EQ(State(*multi, 3)->SetMaskImage(VARIANT::Bstr("m.png"), 0, 0), S_OK);
    State(*multi, 3)->UpdateMaskImageReference("");
    auto c = StateCommand(CA_Move, 0x404, Numbers({3}), 0, multi);
    c->SetValueList(Numbers({1}));
    ASSERT_EQ(multi->ExecuteCommand(c.get()), S_OK);
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 20, 1), 1);
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 20, 3), 0);
}

// A user's paste reads the state clipboard; its redo carries the text, so
// that it runs again without the clipboard.
TEST_F(MultiState, PastesFromTheClipboard)
{
    const std::string folder = "/opt/ravlin", version = "5.0";
    ASSERT_EQ(RegisterModelClipboardFormats(&folder, &version), S_OK);
    struct Reset {
        ~Reset() { ResetModelClipboardFormats(); }
    } reset;
    CQ7Button* multi = Multi(3);
    const std::string before = WrittenButton(*multi);
    {
        RavlinTestSupport::MemoryClipboard clipboard;
        // Nothing of the format there yet.
        auto nothing = Paste(CA_Paste, VARIANT::I4(2), "", *multi);
        EXPECT_EQ(multi->ExecuteCommand(nothing.get()), S_FALSE);
        clipboard.Plant(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_State)),
                        ClipboardText(0, {90}) + std::string(1, '\0'));
        auto c = Paste(CA_Paste, VARIANT::I4(2), "", *multi);
        ASSERT_EQ(multi->ExecuteCommand(c.get()), S_OK);
        EXPECT_EQ(Labels(*multi), (std::vector<std::int32_t>{1, 90, 3}));
        // The images and sounds of the copy are the panel's to paste, once.
        EXPECT_EQ(panel.resourcePastes, 1);
        // Marked as pasting for the paste, and no longer afterwards.
        EXPECT_EQ(panel.pastingMarks, 2);
        EXPECT_EQ(panel.pasting, VARIANT_FALSE);
        ASSERT_NE(c->Memento(), nullptr);
        const std::string after = WrittenButton(*multi);
        clipboard.blocks.clear();
        Replay(*multi, c->Memento()->UndoCommand(), true);
        EXPECT_EQ(WrittenButton(*multi), before);
        Replay(*multi, c->Memento()->RedoCommand(), false);
        EXPECT_EQ(WrittenButton(*multi), after);
        EXPECT_EQ(panel.resourcePastes, 1);

        // The dynamic-setup state clipboard has its own format.
        clipboard.Plant(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_DynSetupState)),
                        ClipboardText(1, {91, 92}));
        auto dyn = Paste(CA_Paste, VARIANT::I4(0), "", *multi);
        dyn->SetType(CT_MultiState);
        ASSERT_EQ(multi->ExecuteCommand(dyn.get()), S_OK);
        EXPECT_EQ(Labels(*multi), (std::vector<std::int32_t>{1, 90, 3, 91, 92}));
        EXPECT_EQ(dyn->Name(), "Scaled State Paste");

        // Between dynamic-setup panels of a setup-pages project nothing is
        // rescaled.
        CQ7PPF record;
        record.SetProperty(0x1609, VARIANT::Bstr(panel.panelType));
        record.SetProperty(0x1629, VARIANT::Bool(true));
        panel.panelTypes = {record};
        panel.setupPagesProject = true;
        clipboard.Plant(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_DynSetupState)),
                        ClipboardText(0, {93}));
        auto same = Paste(CA_Paste, VARIANT::I4(1), "", *multi);
        same->SetType(CT_MultiState);
        ASSERT_EQ(multi->ExecuteCommand(same.get()), S_OK);
        EXPECT_EQ(Labels(*multi), (std::vector<std::int32_t>{93, 90, 3, 91, 92}));
        EXPECT_EQ(same->Name(), "State Paste");
    }
}

// The replace works on buttons of every type.
TEST_F(MultiState, ReplacesAStateOfAGeneralButton)
{
    button = MakeButton(30, "Plain", 0);
    ReadStates(*button, 2);
    const std::string before = WrittenButton(*button);
    auto c = Paste(CA_Replace, VARIANT::I4(2), ClipboardText(0, {90}), *button);
    ASSERT_EQ(button->ExecuteCommand(c.get()), S_OK);
    VARIANT label;
    State(*button, 2)->GetProperty(0x41e, &label, 0);
    EXPECT_EQ(label, VARIANT::I2(90));
    EXPECT_EQ(button->StateCount(), 2);
    ExpectUndoRedo(c.get(), *button, before);
}

// The resource references follow the pasted and replaced states, and undo
// gives back the references from before.
TEST_F(MultiState, PastedStatesCarryTheirReferences)
{
    panel.images = {"m.png", "b.png"};
    panel.sounds = {"s.wav"};
    struct Row {
        const char* what;
        std::int32_t action;
        VARIANT target;
        std::int16_t sourceType;
        std::int32_t sources;
    };
    const std::vector<Row> rows = {
        {"paste onto 2", CA_Paste, VARIANT::I4(2), 0, 1},
        {"insert at 2", CA_Insert, VARIANT::I4(2), 0, 1},
        {"replace 2", CA_Replace, VARIANT::I4(2), 0, 1},
        {"replace 1 and 3", CA_Replace, Numbers({1, 3}), 0, 1},
        {"group paste onto 2", CA_Paste, VARIANT::I4(2), 1, 2},
        {"group insert at 1", CA_Insert, VARIANT::I4(1), 1, 2},
        {"group replace 2, 3", CA_Replace, Numbers({2, 3}), 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        page.buttons.clear();
        owned.clear();
        panel.imageRefs.clear();
        panel.soundRefs.clear();
        CQ7Button* multi = Multi(3);
        ASSERT_EQ(State(*multi, 3)->SetMaskImage(VARIANT::Bstr("m.png"), 0, 0), S_OK);
        State(*multi, 3)->UpdateMaskImageReference("");
        const auto refsBefore = panel.imageRefs;
        const auto soundsBefore = panel.soundRefs;
        const std::string before = WrittenButton(*multi);
        // The copied states show a bitmap and play a sound.
        auto root = std::make_unique<CQ7DataModelItem>(0x101);
        CQ7DataModelItem* pageItem = Child(root.get(), 0x201);
        Child(pageItem, 0x203, VARIANT::Bstr("page"));
        CQ7DataModelItem* b = Child(pageItem, 0x301);
        Child(b, 0x304, VARIANT::I2(row.sourceType));
        for (std::int32_t k = 1; k <= row.sources; ++k) {
            CQ7DataModelItem* s = Child(b, 0x401);
            Child(s, 0x404, VARIANT::I4(k));
            Child(s, 0x41e, VARIANT::I2(static_cast<std::int16_t>(90 + k)));
            Child(s, 0x425, VARIANT::Bstr("s.wav"));
            CQ7DataModelItem* entry = Child(s, 0x419);
            Child(entry, 0x501, VARIANT::Bstr("b.png"));
        }
        panel.parsedTexts["refs"] = std::move(root);
        auto c = Paste(row.action, row.target, "refs", *multi);
        ASSERT_EQ(multi->ExecuteCommand(c.get()), S_OK);
        // Every state that shows the bitmap holds one reference under its number.
        std::int32_t withBitmap = 0;
        for (std::int32_t n = 1; n <= multi->StateCount(); ++n) {
            CQ7State* s = State(*multi, n);
            ASSERT_NE(s, nullptr);
            const bool shows = s->BitmapEntryCount() == 1;
            withBitmap += shows ? 1 : 0;
            EXPECT_EQ(panel.ImageRefs("b.png", kImageRefBitmapEntry, 4, 20, n), shows ? 1 : 0) << n;
            std::string sound;
            s->GetSoundName(&sound);
            EXPECT_EQ(panel.SoundRefs("s.wav", 4, 20, n), sound.empty() ? 0 : 1) << n;
            std::string mask;
            s->GetMaskImageName(&mask);
            EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 20, n), mask.empty() ? 0 : 1) << n;
        }
        EXPECT_GT(withBitmap, 0);
        ASSERT_NE(c->Memento(), nullptr);
        Replay(*multi, c->Memento()->UndoCommand(), true);
        EXPECT_EQ(WrittenButton(*multi), before);
        EXPECT_EQ(panel.imageRefs, refsBefore);
        EXPECT_EQ(panel.soundRefs, soundsBefore);
    }
}

// Room for a state is never made in a full button: neither a create at a
// position nor a bare make-room step loses the last state.
TEST_F(MultiState, FullButtonsMakeNoRoom)
{
    CQ7Button* multi = Multi(256);
    const std::string before = WrittenButton(*multi);
    auto create = StateCommand(CA_Create, 0x404, VARIANT::I4((1 << 16) | 5), 0, multi);
    EXPECT_NE(multi->ExecuteCommand(create.get()), S_OK);
    EXPECT_EQ(multi->StateCount(), 256);
    EXPECT_EQ(WrittenButton(*multi), before);
    auto room = StateCommand(CA_MoveUp, 0x404, VARIANT::I4(5), 0, multi);
    room->SetUndoable(VARIANT_FALSE);
    multi->ExecuteCommand(room.get());
    EXPECT_EQ(multi->StateCount(), 256);
    EXPECT_EQ(WrittenButton(*multi), before);
}

// A paste onto a list whose first number no button can hold is refused
// before any listed state is removed.
TEST_F(MultiState, PasteOntoAnImpossibleListChangesNothing)
{
    CQ7Button* multi = Multi(5);
    const std::string before = WrittenButton(*multi);
    auto c = Paste(CA_Paste, Numbers({300, 2}), ClipboardText(0, {90}), *multi);
    EXPECT_NE(multi->ExecuteCommand(c.get()), S_OK);
    EXPECT_EQ(Labels(*multi), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(WrittenButton(*multi), before);
}
