// Button and state elements: what each kind of button writes in the getter
// modes, that a written element reads back into an equal button, the
// clipboard trees, rescaling on paste, and the refusal of malformed trees.
#include "model/command/CQ7CmdFixup.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/ActionIds.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7PropertyReadTag.h"
#include "model/panel/CQ7PopupPage.h"

#include "ButtonTestSupport.h"

#include <functional>

using namespace Q8DataModel;

namespace {

// A readable dump of a whole tree: id, value and flag word of each item,
// children indented below their parent.
std::string Dump(const CQ7DataModelItem& item, int depth = 0)
{
    // The value prints in decimal and the id in hex, so std::dec has to come back before the
    // flags. An item 0x304 holding 3 with flag 2 starts with "304" and ends with "f2". Comparing
    // two dumps therefore compares ids, values, flags, order and nesting at once.
    std::ostringstream s;
    s << std::string(static_cast<std::size_t>(depth) * 2, ' ') << std::hex << item.PropertyId() << std::dec << " "
      << VariantText(item.Value()) << " f" << item.Flags() << "\n";
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) s << Dump(*item.ChildAt(i), depth + 1);
    return s.str();
}

// The ids of the direct children, in order.
std::vector<std::int32_t> ChildIds(const CQ7DataModelItem& item)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) ids.push_back(item.ChildAt(i)->PropertyId());
    return ids;
}

// Finds the nth direct child with this id, counting from 0, or returns null. The &&
// short-circuits, so nth goes down only on a matching id: Child(item, 0x401, 1) passes over other
// children and one 0x401, then returns the second. The result points into the tree and lives no
// longer than it does.
const CQ7DataModelItem* Child(const CQ7DataModelItem& item, std::int32_t id, std::int32_t nth = 0)
{
    for (std::int32_t i = 0; i < item.ChildCount(); ++i)
        if (item.ChildAt(i)->PropertyId() == id && nth-- == 0) return item.ChildAt(i);
    return nullptr;
}

std::unique_ptr<CQ7DataModelItem> Item(std::int32_t id, VARIANT v = VARIANT())
{
    return std::make_unique<CQ7DataModelItem>(id, &v);
}

// The child is handed over as a raw pointer. After release() nothing here deletes it, so the tree
// has to be the owner, and callers must not keep a unique_ptr to the same item.
void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v = VARIANT())
{
    parent.AddChild(Item(id, v).release());
}

bool Has(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class ButtonElementsTest : public ButtonFixture {
protected:
    // The base fixture runs first because the names are registered in the panel it prepares. Tests
    // that attach images, masks or sounds must use these names or register their own, as the
    // pasted mask test does.
    void SetUp() override
    {
        ButtonFixture::SetUp();
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "mask.png"}) panel.images.insert(name);
        panel.sounds.insert("click.wav");
    }

    // Creates the entry through a command, as an edit would, then sets its justification. The new
    // entry is the last one and entries count from 1, so BitmapEntryCount() is its index right
    // after creation. The ASSERTs leave only this helper, so a failure here does not stop the
    // calling test.
    void AddBitmap(CQ7State& state, const std::string& name, std::int16_t justification)
    {
        CQ8Command create(CA_Create, CT_BitmapEntry, VARIANT::I4(0x501), VARIANT::Bstr(name), 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0);
        ASSERT_EQ(state.ExecuteCommand(&create), S_OK);
        ASSERT_EQ(state.SetBitmapEntryJustification(state.BitmapEntryCount(), VARIANT::I2(justification)), S_OK);
    }

    // Puts one action of type 2, with its text, at the end of the event's list. The list is looked
    // up by event index, not property id, hence the conversion. The action is moved into the list,
    // so its property has to be set before AddAction.
    void AddAction(CQ7Button& b, std::int32_t eventId, const std::string& text)
    {
        CQ8ActionList* list = nullptr;
        ASSERT_EQ(b.GetActionContainer()->GetActionList(EventPropertyIdToIndex(eventId), &list), S_OK);
        std::unique_ptr<CQ8Action> a;
        ASSERT_EQ(CreateActionOfType(2, &a), S_OK);
        a->SetProperty(ActionTypeToPropertyId(2), VARIANT::Bstr(text));
        std::int32_t id = -1;
        ASSERT_EQ(list->AddAction(std::move(a), &id, false), S_OK);
    }

    // The first event a button type takes.
    static std::int32_t FirstEvent(std::int32_t type)
    {
        // Each event has a mask with one bit for each button type. For type 3 the tested bit is 1u
        // << 3, which is 8, and the lowest event index with that bit wins. A result of 0 means
        // that no event takes the type.
        for (std::int32_t i = 0; i < 22; ++i)
            if (EventInfo(i).buttonTypeMask & (1u << type)) return EventIndexToPropertyId(i);
        return 0;
    }

    // A button of the type with the states, each carrying values that
    // differ from the defaults.
    CQ7Button* MakeRich(std::int32_t id, std::int32_t type, std::int32_t states)
    {
        // Type changes come before everything else, since the states a button has depend on its
        // type. The type call is skipped when the new button already has the wanted type.
        CQ7Button* b = MakeButton(id, "B" + std::to_string(id), 0);
        if (type != b->GetTypeValue()) {
            EXPECT_EQ(b->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type))), S_OK);
        }
        // Only types 1 and 3 are filled up to the requested count. The others keep the states
        // their type gave them and get one if they have none, so the states argument has no effect
        // on them. Callers should compare with StateCount(), not with the number they passed.
        if (type == 1 || type == 3) {
            for (std::int32_t n = b->StateCount() + 1; n <= states; ++n) AddState(*b);
        } else if (b->StateCount() == 0) {
            AddState(*b);
        }
        b->SetProperty(0x30a, VARIANT::I2(10));
        b->SetProperty(0x30b, VARIANT::I2(20));
        b->SetProperty(0x30c, VARIANT::I2(120));
        b->SetProperty(0x30d, VARIANT::I2(60));
        b->SetProperty(0x309, VARIANT::Bstr("described"));
        if (type == 6) {
            EXPECT_EQ(b->SetProperty(0x322, VARIANT::Bstr("s3cret")), S_OK);
        }
        if (type == 0 || type == 1) {
            EXPECT_EQ(b->SetProperty(0x311, VARIANT::Bstr("Group A")), S_OK);
            EXPECT_EQ(b->SetProperty(0x310, VARIANT::I2(1)), S_OK);
        }
        // These values depend on the id, so two rich buttons differ: id 21 gives 51 and 61. A read
        // that left such a value at its default would show up in the dump comparison.
        b->SetProperty(0x32b, VARIANT::I4(30 + id));
        b->SetProperty(0x32d, VARIANT::I4(40 + id));
        // Runs to the capacity, not the count, because state numbers need not be contiguous: a
        // button can hold states 1 and 3 and still count 2. Numbers without a state come back null
        // and are skipped.
        for (std::int32_t n = 1; n <= b->StateCapacity(); ++n) {
            CQ7State* s = State(*b, n);
            if (!s) continue;
            s->SetColorFill(VARIANT::Bstr("#10203040"));
            s->SetText(VARIANT::Bstr("S" + std::to_string(n)));
            s->SetFontSize(VARIANT::I2(static_cast<std::int16_t>(10 + n)));
            // Even states get a gradient and odd ones keep the plain fill, so a button with two or
            // more states covers both written forms. Each SetGradientColors call adds one colour,
            // so the two calls make a list of two and do not overwrite each other.
            if (n % 2 == 0) {
                s->SetFillType(VARIANT::I2(1));
                s->SetGradientColors(VARIANT::Bstr("#FF0000FF"));
                s->SetGradientColors(VARIANT::Bstr("#00FF00FF"));
            }
            AddBitmap(*s, "a.png", 1);
            // Only the first state gets a second bitmap entry, a sound and a mask. The read-back
            // test looks for these in the first state element of a type 0 button.
            if (n == 1) {
                AddBitmap(*s, "b.png", 10);
                s->SetSound(VARIANT::Bstr("click.wav"), VARIANT_FALSE, VARIANT_FALSE);
                s->SetMaskImage(VARIANT::Bstr("mask.png"), VARIANT_FALSE, VARIANT_FALSE);
            }
        }
        // Two actions on one event show that a list keeps more than one and keeps their order. The
        // read-back test expects exactly two children under that event.
        if (ButtonTypeHasActions(type)) {
            const std::int32_t event = FirstEvent(type);
            AddAction(*b, event, "press " + std::to_string(id));
            AddAction(*b, event, "again");
        }
        return b;
    }

    // Writes with the complete flag (-1) and returns the dump, so two buttons can be compared as
    // strings. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string Written(const CQ7Button& b, std::int32_t mode = 2)
    {
        CQ7DataModelItem item(0x301);
        EXPECT_EQ(b.WriteButtonData(&item, mode, 1, -1, -1, -1), S_OK);
        return Dump(item);
    }
};

// ---- State elements ----

TEST_F(ButtonElementsTest, DefaultStateOfGeneralButtonWritesOnlyItsMandatoryValues)
{
    CQ7DataModelItem item(0x401);
    ASSERT_EQ(State(*button, 1)->WriteStateData(&item, 2), S_OK);
    // The exact list fixes both the set and the order of the items. A new mandatory item, or a
    // default that starts to be written, fails here even if it reads back correctly.
    EXPECT_EQ(ChildIds(item), (std::vector<std::int32_t>{0x404, 0x406, 0x408, 0x40a, 0x410, 0x411, 0x41b}));
    EXPECT_EQ(Child(item, 0x411)->Value().bstrVal(), "#000000FF");
    // GetInteger reads the number without tying the check to one integer variant type, so only the
    // value 12 matters.
    std::int64_t size = 0;
    ASSERT_TRUE(Child(item, 0x41b)->Value().GetInteger(size));
    EXPECT_EQ(size, 12);
}

// A gradient replaces the fill item 0x40a by the container 0x40b. The container has no value of
// its own; the colours are its 0x40c children in the order they were set, so the second child is
// the second colour.
TEST_F(ButtonElementsTest, GradientStateWritesColoursInsteadOfFill)
{
    CQ7State* s = State(*button, 1);
    s->SetFillType(VARIANT::I2(1));
    s->SetGradientColors(VARIANT::Bstr("#FF0000FF"));
    s->SetGradientColors(VARIANT::Bstr("#0000FFFF"));
    CQ7DataModelItem item(0x401);
    ASSERT_EQ(s->WriteStateData(&item, 2), S_OK);
    EXPECT_EQ(Child(item, 0x40a), nullptr);
    const CQ7DataModelItem* colours = Child(item, 0x40b);
    ASSERT_NE(colours, nullptr);
    EXPECT_TRUE(colours->Value().IsEmpty());
    ASSERT_EQ(ChildIds(*colours), (std::vector<std::int32_t>{0x40c, 0x40c}));
    EXPECT_EQ(colours->ChildAt(1)->Value().bstrVal(), "#0000FFFF");
}

// The two writes differ in the mode, 2 against 0, and in the page copy mark. The first leaves out
// 0x406 and 0x408 for state 2; the second has both and 0x413 as well, so a page copy carries
// border data that an ordinary write drops.
TEST_F(ButtonElementsTest, BargraphSecondStateLeavesBorderOutExceptOnPageCopies)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(2)), S_OK);
    CQ7DataModelItem project(0x401);
    ASSERT_EQ(State(*button, 2)->WriteStateData(&project, 2), S_OK);
    const auto ids = ChildIds(project);
    EXPECT_FALSE(Has(ids, 0x406));
    EXPECT_FALSE(Has(ids, 0x408));
    panel.pageCopyMark = 1;
    CQ7DataModelItem copy(0x401);
    ASSERT_EQ(State(*button, 2)->WriteStateData(&copy, 0), S_OK);
    EXPECT_TRUE(Has(ChildIds(copy), 0x406));
    EXPECT_TRUE(Has(ChildIds(copy), 0x408));
    EXPECT_TRUE(Has(ChildIds(copy), 0x413));
}

TEST_F(ButtonElementsTest, StateReadCompletesGradientToTwoColours)
{
    struct Row {
        const char* name;
        std::vector<std::string> colours;
        std::vector<std::string> expected;
    };
    // A gradient needs two colours. A missing second colour becomes #FFFFFFFF, and a missing first
    // one is taken from the fill item, so an empty list with fill #11223344 gives #11223344 and
    // #FFFFFFFF. Two stored colours stay as they are and the fill does not count.
    const std::vector<Row> rows = {
        {"one colour", {"#FF0000FF"}, {"#FF0000FF", "#FFFFFFFF"}},
        {"none", {}, {"#11223344", "#FFFFFFFF"}},
        {"two", {"#01010101", "#02020202"}, {"#01010101", "#02020202"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQ7DataModelItem item(0x401);
        Add(item, 0x404, VARIANT::I4(1));
        Add(item, 0x40a, VARIANT::Bstr("#11223344"));
        auto colours = Item(0x40b);
        for (const auto& c : r.colours) Add(*colours, 0x40c, VARIANT::Bstr(c));
        item.AddChild(colours.release());
        CQ7State s(&panel);
        ASSERT_EQ(s.ReadStateData(&item, 0, 0, nullptr), S_OK);
        VARIANT v;
        ASSERT_EQ(s.GetGradientColors(&v, 0), S_OK);
        ASSERT_EQ(v.parray()->ElementCount(), r.expected.size());
        for (std::size_t i = 0; i < r.expected.size(); ++i) EXPECT_EQ(v.parray()->At(i).bstrVal(), r.expected[i]);
    }
}

TEST_F(ButtonElementsTest, StatePastedFromASmallerPanelQueuesItsFixupAndScalesOffsets)
{
    // The root carries the size of the panel the element came from, 800 by 600. Against the target
    // of 1024 by 768 that gives 1024 / 800 = 1.28 and 768 / 600 = 1.28.
    CQ7DataModelItem root(0x101);
    Add(root, 0x113, VARIANT::Bstr("Small"));
    Add(root, 0x131, VARIANT::I2(800));
    Add(root, 0x132, VARIANT::I2(600));
    // Builds the same element with a chosen text justification. Both cases have the offsets 10 and
    // -6, so a difference in the result can come only from the justification.
    auto element = [](std::int16_t justify) {
        auto item = Item(0x401);
        Add(*item, 0x404, VARIANT::I4(1));
        Add(*item, 0x406, VARIANT::Bstr("Frame 4"));
        Add(*item, 0x41d, VARIANT::I2(justify));
        Add(*item, 0x41e, VARIANT::I2(10));
        Add(*item, 0x41f, VARIANT::I2(-6));
        return item;
    };
    panel.screenWidth = 1024;
    panel.screenHeight = 768;
    CQ8Command paste(CA_Paste, CT_State, VARIANT::I4(0), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The fixups land on the command the panel holds as current, so it has to be set before the
    // paste reads. It is cleared again below because the command is a local object.
    panel.current = &paste;
    CQ7State absolute(&panel), anchored(&panel);
    absolute.SetOwnerButton(button);
    anchored.SetOwnerButton(button);
    // The first argument after the element is the paste flag, -1 here. With justification 0 the
    // offset is an absolute position and is scaled; with 5 the text is anchored and its offset of
    // 10 stays.
    ASSERT_EQ(absolute.ReadStateData(element(0).get(), -1, -1, &root), S_OK);
    ASSERT_EQ(anchored.ReadStateData(element(5).get(), -1, -1, &root), S_OK);
    // A project read with the same root neither scales nor queues.
    CQ7State project(&panel);
    ASSERT_EQ(project.ReadStateData(element(0).get(), 0, -1, &root), S_OK);
    panel.current = nullptr;

    // One fixup for each of the two pasted states. The project read adds none although it saw the
    // same root and the same current command.
    ASSERT_EQ(paste.Fixups().GetCount(), 2);
    CQ7CmdFixup* f = nullptr;
    ASSERT_EQ(paste.Fixups().GetAt(0, &f), S_OK);
    auto* scaled = dynamic_cast<CScaledDynSetupObjectFixup*>(f);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->ObjectKind(), 3);
    EXPECT_EQ(scaled->ObjectId(), 7);
    EXPECT_FLOAT_EQ(scaled->XFactor(), 1.28f);
    EXPECT_FLOAT_EQ(scaled->YFactor(), 1.28f);
    // The uniform factor stays 0 when both axes scale alike. It is set when they differ, as the
    // geometry paste test shows with 1.6 and 800 / 600.
    EXPECT_FLOAT_EQ(scaled->UniformFactor(), 0.0f);
    VARIANT v;
    absolute.GetOffsetTextX(&v, 0);
    EXPECT_EQ(VariantText(v), "i2:20");  // the double's answer
    anchored.GetOffsetTextX(&v, 0);
    EXPECT_EQ(VariantText(v), "i2:10");
    project.GetOffsetTextY(&v, 0);
    EXPECT_EQ(VariantText(v), "i2:-6");
    EXPECT_EQ(absolute.BorderName(), "Frame 4-scaled");
    EXPECT_EQ(project.BorderName(), "Frame 4");
}

// The stretch kind 0x429 comes after the mask image 0x407 in the element, yet the scaling needs
// it. So the mask may be scaled only once the children have been read; scaling it on sight would
// pass the kind the state had before.
TEST_F(ButtonElementsTest, PastedMaskImageIsScaledWithTheStretchKindReadAfterIt)
{
    CQ7DataModelItem root(0x101);
    Add(root, 0x113, VARIANT::Bstr("Small"));
    Add(root, 0x131, VARIANT::I2(800));
    Add(root, 0x132, VARIANT::I2(600));
    auto item = Item(0x401);
    Add(*item, 0x404, VARIANT::I4(1));
    Add(*item, 0x407, VARIANT::Bstr("m.png"));
    Add(*item, 0x429, VARIANT::I2(2));  // written after the image
    // This assignment replaces the whole set of images the fixture registered, so m.png is the
    // only known image in this test.
    panel.images = {"m.png"};
    panel.screenWidth = 1024;
    panel.screenHeight = 768;
    CQ8Command paste(CA_Paste, CT_State, VARIANT::I4(0), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    panel.current = &paste;
    CQ7State state(&panel);
    state.SetOwnerButton(button);
    ASSERT_EQ(state.ReadStateData(item.get(), -1, -1, &root), S_OK);
    panel.current = nullptr;
    // Other scaling calls may be in the list too, so only those that start with "mask:" are kept.
    // One entry ending in 2 shows that the mask was scaled once, with the kind read from the
    // element.
    std::vector<std::string> masks;
    for (const std::string& call : panel.scaleCalls)
        if (call.rfind("mask:", 0) == 0) masks.push_back(call);
    EXPECT_EQ(std::vector<std::string> {"mask:m.png:2"}, masks);
}

TEST_F(ButtonElementsTest, OnlyAPopupPagesOwnStateReadFromTheProjectTakesTheDefinitionsBorderName)
{
    // (A page's own state keeps no border at all.)
    CQ7PopupPage popup(nullptr);
    enum Owner { kButton, kPopup };
    struct Row {
        Owner owner;
        std::int16_t paste;
        const char* stored;
        const char* expected;
    };
    // Two conditions have to hold together: the owner is a popup page and the paste flag is 0.
    // Then the stored name is matched without regard to case and replaced, so "line single"
    // becomes "Single Line". If either condition fails the text is kept exactly, case included.
    const Row rows[] = {
        {kPopup, 0, "Line Single", "Single Line"},
        {kPopup, 0, "line single", "Single Line"},
        {kPopup, 0, "Double Line", "Double Line"},
        {kPopup, -1, "Line Single", "Line Single"},  // a pasted popup page or state
        {kButton, 0, "line single", "line single"},  // a project's or an external button file's
        {kButton, -1, "line single", "line single"},  // a copy equals its original
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.owner) + " " + std::to_string(r.paste) + " " + r.stored);
        CQ7DataModelItem item(0x401);
        Add(item, 0x404, VARIANT::I4(1));
        Add(item, 0x406, VARIANT::Bstr(r.stored));
        CQ7State s(&panel);
        if (r.owner == kButton) s.SetOwnerButton(button);
        else s.SetOwnerPopupPage(&popup);
        ASSERT_EQ(s.ReadStateData(&item, r.paste, 0, nullptr), S_OK);
        EXPECT_EQ(s.BorderName(), r.expected);
    }
}

// The copy id 0x424 belongs to the clipboard. A read with paste flag 0 leaves it at 0 even though
// the element holds 77, and a read with -1 takes it. The state number is read from the same
// element.
TEST_F(ButtonElementsTest, CopyIdIsTakenOnlyWhenPasting)
{
    CQ7DataModelItem item(0x401);
    Add(item, 0x404, VARIANT::I4(2));
    Add(item, 0x424, VARIANT::I4(77));
    CQ7State project(&panel), pasted(&panel);
    ASSERT_EQ(project.ReadStateData(&item, 0, 0, nullptr), S_OK);
    ASSERT_EQ(pasted.ReadStateData(&item, -1, 0, nullptr), S_OK);
    VARIANT a, b;
    project.GetCopyID(&a, 0);
    pasted.GetCopyID(&b, 0);
    EXPECT_EQ(VariantText(a), "i4:0");
    EXPECT_EQ(VariantText(b), "i4:77");
    EXPECT_EQ(pasted.GetNumber(), 2);
}

TEST_F(ButtonElementsTest, BitmapEntriesBeyondFiveAreDropped)
{
    CQ7DataModelItem item(0x401);
    Add(item, 0x404, VARIANT::I4(1));
    // Seven entries go in and the first five in element order stay, so the fifth is e4.png, and e5
    // and e6 are dropped. The extra entries do not make the read fail.
    for (int i = 0; i < 7; ++i) {
        auto entry = Item(0x419);
        Add(*entry, 0x501, VARIANT::Bstr("e" + std::to_string(i) + ".png"));
        Add(*entry, 0x503, VARIANT::I2(static_cast<std::int16_t>(i)));
        item.AddChild(entry.release());
    }
    CQ7State s(&panel);
    ASSERT_EQ(s.ReadStateData(&item, 0, 0, nullptr), S_OK);
    ASSERT_EQ(s.BitmapEntryCount(), 5);
    std::string name;
    s.GetBitmapEntryName(5, &name);
    EXPECT_EQ(name, "e4.png");
}

TEST_F(ButtonElementsTest, MalformedStateElementsAreRefused)
{
    struct Row {
        const char* name;
        std::function<void(CQ7DataModelItem&)> build;
        HRESULT result;
    };
    // The state number has to be the first child, and without it the element is refused with
    // S_FALSE. Only its place is checked for this: a first child 0x404 with a text value is still
    // accepted.
    const std::vector<Row> rows = {
        {"no children", [](CQ7DataModelItem&) {}, S_FALSE},
        {"number not first", [](CQ7DataModelItem& i) { Add(i, 0x40a, VARIANT::Bstr("#FFFFFFFF")); }, S_FALSE},
        {"number not a number", [](CQ7DataModelItem& i) { Add(i, 0x404, VARIANT::Bstr("x")); }, S_OK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQ7DataModelItem item(0x401);
        r.build(item);
        CQ7State s(&panel);
        s.SetNumber(9);
        EXPECT_EQ(s.ReadStateData(&item, 0, 0, nullptr), r.result);
    }
    CQ7State s(&panel);
    // Null trees give S_FALSE from each of these readers and writers, so callers see the same
    // answer as for an element that has no children.
    EXPECT_EQ(s.ReadStateData(nullptr, 0, 0, nullptr), S_FALSE);
    EXPECT_EQ(s.WriteStateData(nullptr, 2), S_FALSE);
    EXPECT_EQ(s.ReadBitmapEntry(nullptr), S_FALSE);
    CQ7PropertyReadTagList tags;
    EXPECT_EQ(s.ReadStateProperties(nullptr, &tags), S_FALSE);
}

TEST_F(ButtonElementsTest, StateClipboardTreesKeepTheirFixedShape)
{
    CQ7State* s = State(*button, 1);
    AddBitmap(*s, "a.png", 3);
    AddBitmap(*s, "b.png", 4);
    CQ7DataModelItem root(0);
    // The caller supplies an empty root with id 0, and the write itself turns it into a 0x101
    // item.
    ASSERT_EQ(s->WriteClipboardData(&root, 2), S_OK);
    EXPECT_EQ(root.PropertyId(), 0x101);
    ASSERT_EQ(ChildIds(root), (std::vector<std::int32_t>{0x201, 0x113, 0x131, 0x132}));
    const CQ7DataModelItem& page = *root.ChildAt(0);
    // A state travels inside a page and a button, so the clipboard tree has the same nesting as a
    // whole panel. The wrappers hold only what is needed to name them: the page its name, the
    // button its type.
    ASSERT_EQ(ChildIds(page), (std::vector<std::int32_t>{0x203, 0x301}));
    EXPECT_EQ(page.ChildAt(0)->Value().bstrVal(), "page");
    const CQ7DataModelItem& b = *page.ChildAt(1);
    ASSERT_EQ(ChildIds(b), (std::vector<std::int32_t>{0x304, 0x401}));
    EXPECT_EQ(Child(root, 0x131)->Value().iVal(), 800);

    CQ7DataModelItem entries(0);
    // The entry argument counts from 1, so 2 writes only b.png. The path down is page, button,
    // state, each time past a leading name or type item. The reference points into entries, which
    // therefore has to outlive the read below.
    ASSERT_EQ(s->WriteBitmapClipboardData(&entries, 2, 2), S_OK);
    const CQ7DataModelItem& state = *entries.ChildAt(0)->ChildAt(1)->ChildAt(1);
    ASSERT_EQ(ChildIds(state), (std::vector<std::int32_t>{0x404, 0x419}));
    EXPECT_EQ(Child(*state.ChildAt(1), 0x501)->Value().bstrVal(), "b.png");

    // The entry tree pastes back as entries of another state.
    CQ7State target(&panel);
    ASSERT_EQ(target.ReadStateData(&state, -1, 0, nullptr), S_OK);
    ASSERT_EQ(target.BitmapEntryCount(), 1);
}

TEST_F(ButtonElementsTest, BitmapEntriesPasteFromTextByIndexOrAsAWhole)
{
    CQ7State* s = State(*button, 1);
    AddBitmap(*s, "a.png", 1);
    AddBitmap(*s, "b.png", 2);
    CQ7State* other = State(*button, 2);
    AddBitmap(*other, "c.png", 3);
    AddBitmap(*other, "d.png", 4);
    auto one = std::make_unique<CQ7DataModelItem>(0);
    // Here 1 writes the first entry alone, while 0 writes them all. The panel double takes over
    // the trees and hands them out by text, which stands in for parsing real clipboard text.
    ASSERT_EQ(other->WriteBitmapClipboardData(one.get(), 1, 2), S_OK);
    auto all = std::make_unique<CQ7DataModelItem>(0);
    ASSERT_EQ(other->WriteBitmapClipboardData(all.get(), 0, 2), S_OK);
    panel.parsedTexts["one"] = std::move(one);
    panel.parsedTexts["all"] = std::move(all);
    // A page without children has neither a button nor a state below it, so a reader that follows
    // the fixed path must check each level.
    auto broken = std::make_unique<CQ7DataModelItem>(0x101);
    broken->AddChild(Item(0x201).release());
    panel.parsedTexts["broken"] = std::move(broken);

    auto names = [&] {
        std::string out;
        for (std::int32_t i = 1; i <= s->BitmapEntryCount(); ++i) {
            std::string n;
            s->GetBitmapEntryName(i, &n);
            out += n + ";";
        }
        return out;
    };
    // Pastes through a create command, with the text and the target index as its variable parts.
    // An index from 1 inserts one entry at that place; 0 replaces the whole list.
    auto paste = [&](const std::string& text, std::int32_t target) {
        CQ8Command c(CA_Create, CT_BitmapEntry, VARIANT::I4(0x501), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        c.SetItemIndex(target);
        c.SetText(VARIANT::Bstr(text));
        return s->ExecuteCommand(&c);
    };
    // Inserting at 2 puts c.png before the old second entry, so b.png moves to 3. The image
    // reference is recorded for this state, not for the state the entry was copied from.
    ASSERT_EQ(paste("one", 2), S_OK);
    EXPECT_EQ(names(), "a.png;c.png;b.png;");
    EXPECT_EQ(panel.imageRefs.count({"c.png", kImageRefBitmapEntry, 4, 7, 1}), 1u);
    // Several entries cannot go to one index.
    EXPECT_EQ(paste("all", 1), S_FALSE);
    EXPECT_EQ(paste("broken", 1), S_FALSE);
    // Text the panel cannot parse gives E_FAIL, whereas a tree that parses but does not fit gives
    // S_FALSE. After either refusal the entries are unchanged, which the next check confirms.
    EXPECT_EQ(paste("unknown", 1), E_FAIL);
    EXPECT_EQ(names(), "a.png;c.png;b.png;");
    // The text refused at index 1 is accepted at 0, since a full replacement can take several
    // entries. The reference to a.png has to go and one to d.png has to come, or the panel's image
    // records would no longer match the entries.
    ASSERT_EQ(paste("all", 0), S_OK);
    EXPECT_EQ(names(), "c.png;d.png;");
    EXPECT_EQ(panel.imageRefs.count({"a.png", kImageRefBitmapEntry, 4, 7, 1}), 0u);
    EXPECT_EQ(panel.imageRefs.count({"d.png", kImageRefBitmapEntry, 4, 7, 1}), 1u);
}

TEST_F(ButtonElementsTest, StatePropertiesBecomeTagsWithEntryNumbers)
{
    CQ7State* s = State(*button, 1);
    AddBitmap(*s, "a.png", 3);
    AddBitmap(*s, "b.png", 4);
    CQ7DataModelItem item(0x401);
    ASSERT_EQ(s->WriteStateData(&item, 2), S_OK);
    // The copy id is added by hand so that the tree surely contains one; the loop below then shows
    // that no tag is made from it.
    Add(item, 0x424, VARIANT::I4(5));
    CQ7PropertyReadTagList tags;
    ASSERT_EQ(s->ReadStateProperties(&item, &tags), S_OK);
    std::vector<std::string> seen;
    for (const auto& t : tags)
        if (t.m_entryIndex > 0) seen.push_back(std::to_string(t.m_propertyId) + "@" + std::to_string(t.m_entryIndex));
    // The ids print in decimal: 1281 is 0x501 and 1283 is 0x503. The entry index counts from 1 and
    // is what tells the two entries' tags apart, since their property ids are the same. Tags of
    // the state itself are filtered out by the > 0 test.
    EXPECT_EQ(seen, (std::vector<std::string>{"1281@1", "1283@1", "1281@2", "1283@2"}));
    for (const auto& t : tags) {
        EXPECT_NE(t.m_propertyId, 0x424);
        EXPECT_EQ(t.m_value, t.m_secondValue);
    }
    EXPECT_EQ(tags.front().m_propertyId, 0x404);
}

// ---- Button elements ----

TEST_F(ButtonElementsTest, EveryKindWritesAndReadsBackEqual)
{
    // Pairs of type and requested states. Types 1 and 3 are the ones where the second number
    // changes the button, so type 1 appears with 1 and with 8 states. Type 12 needs a holder and
    // has its own test below.
    const std::vector<std::pair<std::int32_t, std::int32_t>> kinds = {
        {0, 2}, {1, 1}, {1, 8}, {2, 2}, {3, 5}, {4, 1}, {5, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}, {11, 1}};
    std::int32_t id = 20;
    for (const auto& [type, states] : kinds) {
        SCOPED_TRACE("type " + std::to_string(type) + " states " + std::to_string(states));
        CQ7Button* source = MakeRich(++id, type, states);
        CQ7DataModelItem item(0x301);
        ASSERT_EQ(source->WriteButtonData(&item, 2, 1, -1, -1, -1), S_OK);
        // The copy starts with another id and name, so equality can come only from the element.
        // The id itself is among the values read: a copy made as 121 ends up as 21.
        CQ7Button* copy = MakeButton(100 + id, "fresh", 0);
        ASSERT_EQ(copy->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
        EXPECT_EQ(copy->ID(), source->ID());
        EXPECT_EQ(Written(*copy), Dump(item));
        std::int32_t stateItems = 0;
        while (Child(item, 0x401, stateItems)) ++stateItems;
        // Type 4 writes a single state element however many states it holds, so the copy's count
        // is compared with the written elements and not with the source.
        EXPECT_EQ(stateItems, type == 4 ? 1 : source->StateCount());
        EXPECT_EQ(copy->StateCount(), stateItems);
        if (type == 0) {
            const CQ7DataModelItem* first = Child(item, 0x401);
            ASSERT_NE(first, nullptr);
            EXPECT_NE(Child(*first, 0x425), nullptr);
            EXPECT_NE(Child(*first, 0x407), nullptr);
            EXPECT_NE(Child(*first, 0x419, 1), nullptr);
        }
        if (type == 0 || type == 1) {
            ASSERT_NE(Child(item, 0x311), nullptr);
            EXPECT_EQ(Child(item, 0x311)->Value().bstrVal(), "Group A");
        }
        if (ButtonTypeHasActions(type)) {
            const CQ7DataModelItem* press = Child(item, FirstEvent(type));
            ASSERT_NE(press, nullptr);
            EXPECT_EQ(press->ChildCount(), 2);
        }
    }
}

TEST_F(ButtonElementsTest, ExternalButtonMemberElementReadsBackEqual)
{
    FakeHolder& map = Holder(Q7HolderKind::ExternalButtonMap, kExternalHolderBase, "Global");
    auto make = [&](std::int32_t id) {
        auto b = std::make_unique<CQ7Button>(&panel);
        // The holder is set before the type change, and the qualified call runs the base class
        // version of SetID directly, not an override in CQ7Button.
        b->SetHolder(&map);
        b->CQ7DMBase::SetID(id);
        EXPECT_EQ(b->ChangeType(VARIANT::I2(12)), S_OK);
        return b;
    };
    auto source = make(3);
    source->SetProperty(0x307, VARIANT::Bstr("Up"));
    source->SetProperty(0x32b, VARIANT::I4(17));
    source->SetProperty(0x336, VARIANT::I4(5));
    CQ8ActionList* list = nullptr;
    ASSERT_EQ(source->GetActionContainer()->GetActionList(EventPropertyIdToIndex(0x712), &list), S_OK);
    std::unique_ptr<CQ8Action> a;
    ASSERT_EQ(CreateActionOfType(2, &a), S_OK);
    a->SetProperty(ActionTypeToPropertyId(2), VARIANT::Bstr("UP"));
    std::int32_t actionId = -1;
    ASSERT_EQ(list->AddAction(std::move(a), &actionId, false), S_OK);

    CQ7DataModelItem item(0x301);
    // The fifth argument is the geometry flag. With 0 the position item 0x30a is left out, which
    // suits a button that has no place on a page. Reading the result turns the copy's id from 9
    // into 3.
    ASSERT_EQ(source->WriteButtonData(&item, 0, 1, -1, 0, -1), S_OK);
    EXPECT_EQ(ChildIds(item).front(), 0x304);
    EXPECT_EQ(Child(item, 0x30a), nullptr);
    EXPECT_NE(Child(item, 0x305), nullptr);
    auto copy = make(9);
    ASSERT_EQ(copy->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
    CQ7DataModelItem again(0x301);
    ASSERT_EQ(copy->WriteButtonData(&again, 0, 1, -1, 0, -1), S_OK);
    EXPECT_EQ(Dump(again), Dump(item));
    EXPECT_EQ(copy->ID(), 3);
}

TEST_F(ButtonElementsTest, GeneralButtonKeepsDefaultsOutOfItsElement)
{
    CQ7Button* b = MakeButton(9, "", 1);
    b->SetProperty(0x307, VARIANT::Bstr(""));
    // The writing mark makes the id item 0x302 appear although the complete flag is 0. Clearing
    // the mark further down removes it again, so either one of the two is enough.
    b->SetWritingFlag(VARIANT_TRUE);
    CQ7DataModelItem item(0x301);
    ASSERT_EQ(b->WriteButtonData(&item, 2, 1, 0, -1, -1), S_OK);
    const auto ids = ChildIds(item);
    EXPECT_EQ(ids.front(), 0x304);
    EXPECT_EQ(Child(item, 0x304)->Value().lVal(), 0);
    EXPECT_TRUE(Has(ids, 0x302));
    // Empty texts and zero numbers are left out, position 0 included, so a reader has to take a
    // missing item as the default. Type 0 is the exception: it is written even though its value is
    // 0.
    for (std::int32_t absent : {0x307, 0x309, 0x30a, 0x30b, 0x32a, 0x32c, 0x338, 0x303}) EXPECT_FALSE(Has(ids, absent));
    // Width and height are 4, not 0: written.
    EXPECT_TRUE(Has(ids, 0x30c));
    EXPECT_TRUE(Has(ids, 0x336));
    EXPECT_TRUE(Has(ids, 0x337));
    EXPECT_TRUE(Has(ids, 0x401));
    EXPECT_TRUE(Has(ids, 0x712));
    // Without the mark or the complete flag the id stays out.
    b->SetWritingFlag(VARIANT_FALSE);
    CQ7DataModelItem plain(0x301);
    ASSERT_EQ(b->WriteButtonData(&plain, 2, 1, 0, -1, -1), S_OK);
    EXPECT_FALSE(Has(ChildIds(plain), 0x302));
}

TEST_F(ButtonElementsTest, JoystickWritesOneStateAndLevelAuxOnlyWithALevelPort)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(4)), S_OK);
    // A second state is added so that the single written element shows a limit and not just a
    // button with one state.
    AddState(*button);
    CQ7DataModelItem item(0x301);
    ASSERT_EQ(button->WriteButtonData(&item, 0, 1, -1, -1, -1), S_OK);
    EXPECT_NE(Child(item, 0x401), nullptr);
    EXPECT_EQ(Child(item, 0x401, 1), nullptr);
    EXPECT_NE(Child(item, 0x332), nullptr);
    // With port 0 the item 0x332 disappears. Before this call it is written, so type 4 must start
    // with a level port other than 0.
    ASSERT_EQ(button->SetLevelPort(VARIANT::I4(0)), S_OK);
    CQ7DataModelItem noPort(0x301);
    ASSERT_EQ(button->WriteButtonData(&noPort, 0, 1, -1, -1, -1), S_OK);
    EXPECT_EQ(Child(noPort, 0x332), nullptr);
}

TEST_F(ButtonElementsTest, ExternalButtonOfAPageMapShowsGlobalSettingsReadOnly)
{
    // The base id belongs to the global map, and base + 3 makes this the map of a page. The same
    // button type in the global map is covered by the read-back test above.
    FakeHolder& map = Holder(Q7HolderKind::ExternalButtonMap, kExternalHolderBase + 3, "Map 3");
    CQ7Button external(&panel);
    external.SetHolder(&map);
    ASSERT_EQ(external.ChangeType(VARIANT::I2(12)), S_OK);
    external.SetProperty(0x32b, VARIANT::I4(12));
    CQ7DataModelItem item(0x301);
    ASSERT_EQ(external.WriteButtonData(&item, 0, 1, -1, 0, -1), S_OK);
    ASSERT_NE(Child(item, 0x32b), nullptr);
    EXPECT_EQ(Child(item, 0x32b)->Flags(), 2);
    ASSERT_NE(Child(item, 0x306), nullptr);
    EXPECT_EQ(Child(item, 0x306)->Flags(), 1);
    // The type item is a written item like the others.
    ASSERT_NE(Child(item, 0x304), nullptr);
    EXPECT_EQ(Child(item, 0x304)->Flags(), 2);
    EXPECT_EQ(Child(item, 0x30a), nullptr);  // geometry flag 0
    EXPECT_EQ(Child(item, 0x401), nullptr);  // external buttons write no states
    CQ7DataModelItem partial(0x301);
    // With the complete flag 0 an external button leaves out even its type, so a reader of such an
    // element keeps the type it has. A general button written in mode 2 with the same flag still
    // has its type as first child.
    ASSERT_EQ(external.WriteButtonData(&partial, 0, 1, 0, 0, -1), S_OK);
    EXPECT_EQ(Child(partial, 0x304), nullptr);
    // External buttons carry no copy id, also while the panel writes the
    // clipboard; other buttons do.
    panel.clipboardCopyMark = 1;
    CQ7DataModelItem copied(0x301);
    ASSERT_EQ(external.WriteButtonData(&copied, 0, 1, -1, -1, -1), S_OK);
    EXPECT_EQ(Child(copied, 0x303), nullptr);
    CQ7Button general(&panel);
    CQ7DataModelItem generalCopied(0x301);
    ASSERT_EQ(general.WriteButtonData(&generalCopied, 0, 0, -1, -1, -1), S_OK);
    EXPECT_NE(Child(generalCopied, 0x303), nullptr);
    panel.clipboardCopyMark = 0;
}

TEST_F(ButtonElementsTest, ElementTypeIsCheckedAndAFirstChildOtherThanTypeKeepsTheType)
{
    struct Row {
        const char* name;
        std::function<void(CQ7DataModelItem&)> build;
        HRESULT result;
        std::int32_t type;
    };
    // Each button starts as type 1, which tells keeping the type apart from falling back to 0. The
    // values 40 and -2 are out of range and give 0. A type that is not the first child is ignored
    // and leaves 1, and an empty element changes nothing and returns S_FALSE.
    const std::vector<Row> rows = {
        {"valid", [](CQ7DataModelItem& i) { Add(i, 0x304, VARIANT::I4(3)); }, S_OK, 3},
        {"too large", [](CQ7DataModelItem& i) { Add(i, 0x304, VARIANT::I4(40)); }, S_OK, 0},
        {"negative", [](CQ7DataModelItem& i) { Add(i, 0x304, VARIANT::I4(-2)); }, S_OK, 0},
        {"not first",
         [](CQ7DataModelItem& i) {
             Add(i, 0x307, VARIANT::Bstr("N"));
             Add(i, 0x304, VARIANT::I4(3));
         },
         S_OK, 1},
        {"empty element", [](CQ7DataModelItem&) {}, S_FALSE, 1},
    };
    std::int32_t id = 30;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQ7Button* b = MakeButton(++id, "x", 0);
        ASSERT_EQ(b->ChangeType(VARIANT::I2(1)), S_OK);
        CQ7DataModelItem item(0x301);
        r.build(item);
        EXPECT_EQ(b->ReadButtonData(&item, 0, 0, 0, 0, nullptr), r.result);
        EXPECT_EQ(b->GetTypeValue(), r.type);
    }
    // This button has no panel, so the null check has to come before the panel is used.
    CQ7Button b;
    EXPECT_EQ(b.ReadButtonData(nullptr, 0, 0, 0, 0, nullptr), S_FALSE);
    EXPECT_EQ(b.WriteButtonData(nullptr, 2, 1, 0, -1, -1), S_FALSE);
}

TEST_F(ButtonElementsTest, MalformedButtonTreesAreReadSafely)
{
    struct Row {
        const char* name;
        std::function<void(CQ7DataModelItem&)> build;
        HRESULT result;
    };
    // Compare the two state rows: an element ending in a state without a number gives S_FALSE, yet
    // a childless state followed by a good one gives S_OK. A refused state does not stop the read,
    // and a later good one settles the result.
    const std::vector<Row> rows = {
        {"values of the wrong kind",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(1));
             Add(i, 0x30a, VARIANT::Bstr("left"));
             Add(i, 0x307, VARIANT::I4(5));
             Add(i, 0x313, VARIANT::Bool(true));
         },
         S_OK},
        {"state without number last",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(1));
             auto s = Item(0x401);
             Add(*s, 0x41c, VARIANT::Bstr("t"));
             i.AddChild(s.release());
         },
         S_FALSE},
        {"state without children then a good one",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(1));
             Add(i, 0x401);
             auto s = Item(0x401);
             Add(*s, 0x404, VARIANT::I4(1));
             i.AddChild(s.release());
         },
         S_OK},
        {"event with foreign children",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(0));
             auto e = Item(0x712);
             Add(*e, 0x401);
             Add(*e, 0x9999, VARIANT::I4(3));
             i.AddChild(e.release());
         },
         S_OK},
        {"unknown ids and a second type",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(0));
             Add(i, 0x7fff, VARIANT::I4(1));
             Add(i, 0x304, VARIANT::I4(6));
             Add(i, 0x370, VARIANT::I4(1));
         },
         S_OK},
        {"bitmap entry with nested garbage",
         [](CQ7DataModelItem& i) {
             Add(i, 0x304, VARIANT::I4(1));
             auto s = Item(0x401);
             Add(*s, 0x404, VARIANT::I4(1));
             auto entry = Item(0x419);
             // 99999 does not fit the 16-bit justification, whose largest value is 32767, and the
             // entry also contains further entries. Neither may make the read fail.
             Add(*entry, 0x503, VARIANT::I4(99999));
             auto deep = Item(0x419);
             Add(*deep, 0x419);
             entry->AddChild(deep.release());
             s->AddChild(entry.release());
             i.AddChild(s.release());
         },
         S_OK},
    };
    std::int32_t id = 90;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQ7Button* b = MakeButton(++id, "m", 0);
        CQ7DataModelItem item(0x301);
        r.build(item);
        EXPECT_EQ(b->ReadButtonData(&item, 0, 0, 0, 0, nullptr), r.result);
        // The rows do not fix the resulting type, only that it stays within 0 to 12. The write
        // afterwards must succeed also for the button whose read returned S_FALSE, so a refused
        // element leaves a usable button.
        EXPECT_GE(b->GetTypeValue(), 0);
        EXPECT_LE(b->GetTypeValue(), 12);
        CQ7DataModelItem again(0x301);
        EXPECT_EQ(b->WriteButtonData(&again, 2, 1, -1, -1, -1), S_OK);
    }
}

TEST_F(ButtonElementsTest, PlainReadDropsStatesWithNumbersOutOfRange)
{
    CQ7Button* b = MakeButton(40, "multi", 0);
    CQ7DataModelItem item(0x301);
    Add(item, 0x304, VARIANT::I4(1));
    // The numbers 0 and 300 are out of range and dropped. The other two keep their own numbers and
    // are not moved together, so the count is 2 while the last state is number 3.
    for (std::int32_t number : {1, 0, 300, 3}) {
        auto s = Item(0x401);
        Add(*s, 0x404, VARIANT::I4(number));
        Add(*s, 0x41c, VARIANT::Bstr("n" + std::to_string(number)));
        item.AddChild(s.release());
    }
    ASSERT_EQ(b->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(b->StateCount(), 2);
    ASSERT_NE(State(*b, 1), nullptr);
    ASSERT_NE(State(*b, 3), nullptr);
    VARIANT text;
    State(*b, 3)->GetText(&text, 0);
    EXPECT_EQ(text.bstrVal(), "n3");
}

TEST_F(ButtonElementsTest, PasteFromAnotherPanelSizeRescalesGeometry)
{
    struct Row {
        std::int16_t width, height;
        float x, y, uniform;
        std::int32_t left, top;
    };
    // In the first row both factors are 1.28 and 100 becomes 128. In the second they are 1.6 and
    // 1.333, so the smaller one serves as the uniform factor for both axes: left becomes 133, not
    // 160, and the button keeps its proportions.
    const std::vector<Row> rows = {
        {1024, 768, 1.28f, 1.28f, 0.0f, 128, 128},
        {1280, 800, 1.6f, 800.0f / 600.0f, 800.0f / 600.0f, 133, 133},
    };
    std::int32_t id = 50;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        CQ7Button* source = MakeButton(++id, "src", 1);
        source->SetProperty(0x30a, VARIANT::I2(100));
        source->SetProperty(0x30b, VARIANT::I2(100));
        source->SetBorderStyle(VARIANT::Bstr("None"));
        CQ7DataModelItem root(0);
        // The source has to be written while the panel is still 800 by 600, because the tree
        // records that size. The element found below points into root, so root must stay alive
        // until the read is done.
        ASSERT_EQ(source->WriteClipboardData(&root, -1, 2), S_OK);
        const CQ7DataModelItem* element = root.ChildAt(0)->ChildAt(1);
        ASSERT_EQ(element->PropertyId(), 0x301);

        panel.screenWidth = r.width;
        panel.screenHeight = r.height;
        CQ8Command paste(CA_Paste, CT_Button, VARIANT::I4(0), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        panel.current = &paste;
        CQ7Button* target = MakeButton(++id, "dst", 0);
        ASSERT_EQ(target->ReadButtonData(element, 0, 0, -1, -1, &root), S_OK);
        panel.current = nullptr;
        // Back to the source size, or the next row would write its tree with this row's size and
        // get other factors.
        panel.screenWidth = 800;
        panel.screenHeight = 600;
        EXPECT_EQ(target->Left(), r.left);
        EXPECT_EQ(target->Top(), r.top);
        // The button's fix-up and its state's, with the factors.
        ASSERT_EQ(paste.Fixups().GetCount(), 2);
        for (std::int32_t i = 0; i < 2; ++i) {
            CQ7CmdFixup* f = nullptr;
            ASSERT_EQ(paste.Fixups().GetAt(i, &f), S_OK);
            auto* scaled = dynamic_cast<CScaledDynSetupObjectFixup*>(f);
            ASSERT_NE(scaled, nullptr);
            EXPECT_EQ(scaled->ObjectKind(), 3);
            EXPECT_FLOAT_EQ(scaled->XFactor(), r.x);
            EXPECT_FLOAT_EQ(scaled->YFactor(), r.y);
            EXPECT_FLOAT_EQ(scaled->UniformFactor(), r.uniform);
        }
    }
}

TEST_F(ButtonElementsTest, AppendedStatesFollowTheLastAndUndoDestroysThem)
{
    CQ7Button* b = MakeButton(45, "multi", 0);
    ASSERT_EQ(b->ChangeType(VARIANT::I2(1)), S_OK);
    while (b->StateCount() < 3) AddState(*b);
    // A state clipboard tree names a general button; the states still go
    // to this multi-state button, whose type stays.
    CQ7DataModelItem item(0x301);
    Add(item, 0x304, VARIANT::I4(0));
    for (std::int32_t number : {1, 2}) {
        auto s = Item(0x401);
        Add(*s, 0x404, VARIANT::I4(number));
        Add(*s, 0x41c, VARIANT::Bstr("new" + std::to_string(number)));
        item.AddChild(s.release());
    }
    // The command names state 4, the first number after the three existing states. It is given an
    // undo record holder before the read, so the read has somewhere to put its undo command.
    CQ8Command insert(CA_Insert, CT_State, VARIANT::I4(0x404), VARIANT::I4(4), panel.panelId, 4, b->ID(), 0, 0, 0,
                      0, 0, 0, 0, 0, 0);
    insert.SetUndoable(VARIANT_TRUE);
    insert.SetMemento(std::make_unique<CQXMemento>());
    // Adding states during setup may have queued commands, so the list is emptied to count only
    // what this read queues.
    panel.queued.clear();
    b->SetCommand(&insert);
    ASSERT_EQ(b->ReadButtonData(&item, -1, -1, -1, 0, nullptr), S_OK);
    b->SetCommand(nullptr);
    EXPECT_EQ(b->GetTypeValue(), 1);
    // The elements are numbered 1 and 2 but become states 4 and 5, after the last one. The insert
    // command stands for state 4 itself, and one more insert command is queued for state 5.
    EXPECT_EQ(b->StateCount(), 5);
    VARIANT text;
    State(*b, 5)->GetText(&text, 0);
    EXPECT_EQ(text.bstrVal(), "new2");
    EXPECT_EQ(insert.StateID(), 4);
    ASSERT_EQ(panel.queued.size(), 1u);
    EXPECT_EQ(panel.queued[0]->Action(), CA_Insert);
    EXPECT_EQ(panel.queued[0]->StateID(), 5);
    // Undo removes both states with one command: the destroy command covers one and its single
    // subcommand the other. An undo that lacked the subcommand would leave one pasted state
    // behind.
    CQ8Command* undo = insert.Memento()->UndoCommand();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->Action(), CA_Destroy);
    EXPECT_EQ(undo->Name(), "Multi-State Insert");
    EXPECT_EQ(undo->SubCommandCount(), 1);
}

TEST_F(ButtonElementsTest, OversizedButtonIsPulledInsideItsBounds)
{
    CQ7Button* b = MakeButton(60, "tall", 0);
    // The bound has to be known before the read, which does the fitting. The height 900 is cut to
    // 600 first; at top 100 the button would still end at 700, so the top moves to 0.
    b->SetBoundHeight(600);
    CQ7DataModelItem item(0x301);
    Add(item, 0x304, VARIANT::I4(0));
    Add(item, 0x30b, VARIANT::I2(100));
    Add(item, 0x30d, VARIANT::I2(900));
    ASSERT_EQ(b->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(b->Height(), 600);
    EXPECT_EQ(b->Top(), 0);
}

TEST_F(ButtonElementsTest, ButtonPropertiesBecomeTagsWithTheirStates)
{
    CQ7Button* b = MakeRich(70, 1, 3);
    // The mark, like the complete flag, puts the id item into the tree, so the check that no tag
    // has id 0x302 tests the filter and not a missing item.
    b->SetWritingFlag(VARIANT_TRUE);
    CQ7DataModelItem item(0x301);
    ASSERT_EQ(b->WriteButtonData(&item, 2, 1, -1, -1, -1), S_OK);
    CQ7PropertyReadTagList tags;
    ASSERT_EQ(b->ReadButtonProperties(&item, &tags, 1), S_OK);
    std::int32_t numbers = 0;
    for (const auto& t : tags) {
        EXPECT_NE(t.m_propertyId, 0x302);
        EXPECT_FALSE(IsEventPropertyId(t.m_propertyId));
        if (t.m_propertyId == 0x404) ++numbers;
    }
    // One number tag for each of the three states. With the last argument 0 the same tree gives
    // fewer tags, because the states are left out.
    EXPECT_EQ(numbers, 3);
    CQ7PropertyReadTagList noStates;
    ASSERT_EQ(b->ReadButtonProperties(&item, &noStates, 0), S_OK);
    EXPECT_LT(noStates.size(), tags.size());
}

TEST_F(ButtonElementsTest, ReadingRecordsNoUndoAndKeepsFeatureCountsInStep)
{
    CQ7Button* source = MakeButton(80, "scrib", 1);
    ASSERT_EQ(source->ChangeType(VARIANT::I2(7)), S_OK);
    // Taken after the source became type 7, so the source is already counted and reading the copy
    // should add exactly one.
    const std::int32_t before = panel.features[kFeatureScriblet];
    CQ7DataModelItem item(0x301);
    ASSERT_EQ(source->WriteButtonData(&item, 2, 1, -1, -1, -1), S_OK);
    CQ7Button* copy = MakeButton(81, "copy", 0);
    auto command = ButtonSet(0x307, VARIANT::Bstr("x"), copy);
    copy->SetCommand(command.get());
    ASSERT_EQ(copy->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
    // The command is still attached after the read but has no undo record, so the values set while
    // reading were not recorded as edits. It is detached at the end of the test because the
    // command dies with this scope.
    EXPECT_EQ(copy->GetCommand(), command.get());
    EXPECT_EQ(command->Memento(), nullptr);
    EXPECT_EQ(panel.features[kFeatureScriblet], before + 1);
    // Reading the same element again does not count the button twice.
    ASSERT_EQ(copy->ReadButtonData(&item, 0, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(panel.features[kFeatureScriblet], before + 1);
    copy->SetCommand(nullptr);
}

TEST_F(ButtonElementsTest, EveryTypeWritesEachPropertyThatHasAWrittenValueInIdOrder)
{
    // Types 0..11, each rich; the bargraph without and with a level port
    // (its auxiliary level is only written with one).
    std::vector<std::pair<std::int32_t, bool>> cases;
    for (std::int32_t type = 0; type <= 11; ++type) cases.emplace_back(type, false);
    cases.emplace_back(4, true);
    std::int32_t id = 20;
    for (const auto& [type, levelPort] : cases) {
        SCOPED_TRACE("type " + std::to_string(type) + (levelPort ? " with a level port" : ""));
        CQ7Button* b = MakeRich(++id, type, 3);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetTypeValue(), type);
        if (type == 4) {
            b->SetProperty(kPropButtonLevelPort, VARIANT::I4(levelPort ? 2 : 0));
            b->SetProperty(kPropButtonLevelAux, VARIANT::I4(7));
        }
        std::vector<std::int32_t> expected;
        // GetWrittenValue decides which properties belong in the element, and going up by id makes
        // the expected list sorted. Comparing whole lists therefore checks the order as well as
        // the set. The type is skipped on both sides because it goes first, outside the id order.
        for (std::int32_t p = kPropButtonId; p <= kPropButtonDynamicDataMapping; ++p) {
            if (p == kPropButtonType) continue;
            VARIANT value;
            if (b->GetWrittenValue(p, &value) == S_OK) expected.push_back(p);
        }
        CQ7DataModelItem item(0x301);
        ASSERT_EQ(b->WriteButtonData(&item, 0, 1, -1, -1, -1), S_OK);
        std::vector<std::int32_t> written;
        for (const std::int32_t child : ChildIds(item))
            if (child != kPropButtonType && child >= kPropButtonId && child <= kPropButtonDynamicDataMapping)
                written.push_back(child);
        EXPECT_EQ(written, expected);
        if (type == 4) EXPECT_EQ(Has(written, kPropButtonLevelAux), levelPort);
    }
}

TEST_F(ButtonElementsTest, EventsWithoutActionsAreWrittenEmptyForEveryEventTheTypeTakes)
{
    // A button never asked for its action lists writes the same events as
    // one whose lists were all looked at: each event its type takes, in
    // event order, empty unless it holds actions.
    std::int32_t id = 40;
    for (std::int32_t type = 0; type <= 11; ++type) {
        if (!ButtonTypeHasActions(type)) continue;
        SCOPED_TRACE("type " + std::to_string(type));
        CQ7Button* fresh = MakeButton(++id, "F" + std::to_string(id), 1);
        if (fresh->GetTypeValue() != type) ASSERT_EQ(fresh->ChangeType(VARIANT::I2(static_cast<std::int16_t>(type))), S_OK);
        CQ7DataModelItem item(0x301);
        // This write has to come before the loop below asks for the action lists. In the other
        // order the lists would already have been looked at and the fresh case would go untested.
        ASSERT_EQ(fresh->WriteButtonData(&item, 2, 1, -1, -1, -1), S_OK);
        std::vector<std::int32_t> events;
        for (const std::int32_t child : ChildIds(item))
            if (IsEventPropertyId(child)) events.push_back(child);
        std::vector<std::int32_t> expected;
        for (std::int32_t index = 0; index < 22; ++index) {
            if (!(EventInfo(index).buttonTypeMask & (1u << type))) continue;
            CQ8ActionList* list = nullptr;
            if (fresh->GetActionContainer()->GetActionList(index, &list) == S_OK) expected.push_back(EventIndexToPropertyId(index));
        }
        // Without this check, two empty lists would compare equal and the test would pass without
        // having seen an event.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(events, expected);
        for (std::int32_t i = 0; i < item.ChildCount(); ++i)
            if (IsEventPropertyId(item.ChildAt(i)->PropertyId())) EXPECT_EQ(item.ChildAt(i)->ChildCount(), 0);
        // Once every list has been looked at, the same is written.
        CQ7DataModelItem again(0x301);
        ASSERT_EQ(fresh->WriteButtonData(&again, 2, 1, -1, -1, -1), S_OK);
        EXPECT_EQ(Dump(again), Dump(item));
    }
}

}  // namespace
