/*
 * Checks one button state without drawing: its defaults, which values each property takes, how
 * colours resolve, and how it loads from a tree of data model items. Properties arrive either
 * through SetProperty or as the children of an item, and the two ways don't apply the same checks.
 * Refused values still return S_OK, so the tests read the property back or look at the changed
 * flag. Colour tests with palette indexes install a palette source shared by the whole program and
 * must take it out again.
 */
#include "support-libs/fggraphics/CFGButtonState.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using S = CFGButtonState;

// Palette colours of panel 3: entry i of the active palette.
class FakePalette : public IPaletteColorSource {
public:
    HRESULT GetPanelProperty(std::int32_t panelId, std::int32_t propertyId, std::int32_t key, VARIANT* out) override
    {
        // Any other panel is refused, so a colour resolves only if the state passes on its own
        // panel id.
        if (panelId != 3)
            return E_INVALIDARG;
        if (propertyId == 354) {
            *out = VARIANT::I2(1);
            return S_OK;
        }
        // Only the low byte of the key picks the entry; the higher bits are ignored.
        const auto found = colours.find(key & 0xFF);
        // A missing entry answers S_FALSE and leaves out untouched, which is neither an error nor
        // a colour.
        if (propertyId != 1795 || found == colours.end())
            return S_FALSE;
        *out = VARIANT::I4(static_cast<std::int32_t>(found->second));
        return S_OK;
    }
    std::map<std::int32_t, std::uint32_t> colours;
};

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }
VARIANT Text(const std::string& t) { return VARIANT::Bstr(t); }

// Reads a property back as a number. A value that doesn't convert leaves n at 0, and a true
// VT_BOOL comes out as -1.
std::int32_t ReadI(const S& state, std::int32_t id)
{
    VARIANT v;
    EXPECT_EQ(state.GetPropertyValue(id, &v), S_OK);
    std::int64_t n = 0;
    v.GetInteger(n);
    return static_cast<std::int32_t>(n);
}

// A state item: number first, then (id, value) children.
std::unique_ptr<CQ7DataModelItem> StateItem(std::int32_t number, const std::vector<std::pair<std::int32_t, VARIANT>>& rows,
                                            bool numberFirst = true)
{
    auto item = std::make_unique<CQ7DataModelItem>(0x401);
    // Loading expects the number as the first child. Without it the first of the rows takes that
    // place, which one test uses on purpose.
    if (numberFirst) {
        VARIANT n = I2(number);
        item->AddChild(new CQ7DataModelItem(kPropStateNumber, &n));
    }
    for (auto [id, value] : rows)
        item->AddChild(new CQ7DataModelItem(id, &value));
    return item;
}

}  // namespace

TEST(ButtonStateTest, NewStateHasTheDefaults)
{
    S state(1);
    EXPECT_EQ(state.DrawOrder(), "0102030405");
    // Colours are held with alpha on top, then red, green and blue, so the default border is half
    // transparent yellow.
    EXPECT_EQ(state.BorderColor(), 0x80FFFF00u);
    EXPECT_EQ(state.TextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(state.TextEffectColor(), 0xFF000000u);
    EXPECT_EQ(state.TextJustification(), 5);
    EXPECT_EQ(state.GradientRadius(), 50);
    EXPECT_EQ(state.OverallOpacity(), 255);
    EXPECT_EQ(state.TextOffsetX(), -1);
    EXPECT_EQ(state.GetTranslucentFill(), 1);
    VARIANT v;
    ASSERT_EQ(state.GetDrawOrder(&v), S_OK);
    EXPECT_EQ(v, VARIANT::Bstr("0102030405"));
    ASSERT_EQ(state.GetTextOffsetX(&v), S_OK);
    // The offset is handed out as VT_I4, although SetProperty takes it only as VT_I2.
    EXPECT_EQ(v, VARIANT::I4(-1));
    ASSERT_EQ(state.GetOverallOpacity(&v), S_OK);
    EXPECT_EQ(v, VARIANT::I2(255));
    ASSERT_EQ(state.GetWordWrap(&v), S_OK);
    EXPECT_EQ(v.vt(), VT_BOOL);
    EXPECT_EQ(state.GetFillColor(nullptr), E_INVALIDARG);
}

TEST(ButtonStateTest, PropertyRulesAcceptAndRefuseByTypeAndRange)
{
    struct Row {
        std::int32_t id;
        VARIANT value;
        bool accepted;
        std::int32_t expected;  // read back when accepted
    };
    // Most rows sit on a limit or one step past it. The type counts as well: Fill Type refuses a
    // VT_I4 even when the number fits, but Text Justification takes one and keeps the low 16 bits,
    // so 0x10003 becomes 3.
    const std::vector<Row> rows = {
        {kPropStateFillType, I2(10), true, 10},          {kPropStateFillType, I2(11), false, 0},
        {kPropStateFillType, VARIANT::I4(3), false, 0},  {kPropStateOverallOpacity, I2(0), true, 0},
        {kPropStateOverallOpacity, I2(256), false, 0},   {kPropStateOverallOpacity, I2(-1), false, 0},
        {kPropStateGradientCenterX, I2(100), true, 100}, {kPropStateGradientCenterX, I2(101), false, 0},
        {kPropStateGradientCenterY, I2(-1), false, 0},   {kPropStateGradientRadius, I2(0), true, 0},
        {kPropStateGradientRadius, I2(-5), false, 0},    {kPropStateMarqueeDirection, I2(5), true, 5},
        {kPropStateMarqueeDirection, I2(6), false, 0},   {kPropStateVideoFill, I2(-1), false, 0},
        {kPropStateFontSize, I2(-1), false, 0},          {kPropStateTextEffect, I2(63), true, 63},
        {kPropStateTextJustification, I2(10), true, 10},  // set stores it unchecked
        {kPropStateTextJustification, VARIANT::I4(0x10003), true, 3},
        {kPropStateTextXOffset, VARIANT::I4(4), false, 0}, {kPropStateTextXOffset, I2(-7), true, -7},
        {kPropStateStretchSetupImages, I2(3), true, 3},
        {kPropStateWordWrap, VARIANT::Bool(true), true, -1},
        {kPropStateWordWrap, I2(1), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.id << " vt " << row.value.vt());
        S state(1);
        // Each row has a new state, so before is the default and a refused value must leave
        // exactly that.
        const std::int32_t before = ReadI(state, row.id);
        std::int32_t changed = 0;
        EXPECT_EQ(state.SetProperty(row.id, row.value, &changed), S_OK);
        EXPECT_EQ(changed, 1);  // reported whether or not the value was taken
        EXPECT_EQ(ReadI(state, row.id), row.accepted ? row.expected : before);
    }
}

// SetProperty stores a justification of 10, but loading refuses it and the default of 5 remains.
// The draw order in the same item still loads, so one bad value doesn't stop the rest.
TEST(ButtonStateTest, LoadingChecksTextJustificationAndDrawOrderType)
{
    S state(1);
    auto item = StateItem(2, {{kPropStateTextJustification, I2(10)}, {kPropStateDrawOrder, Text("0201")}});
    ASSERT_EQ(state.LoadFromDataModel(item.get()), S_OK);
    EXPECT_EQ(state.GetNumber(), 2);
    EXPECT_EQ(state.TextJustification(), 5);  // 10 refused when loading
    EXPECT_EQ(state.DrawOrder(), "0201");
}

TEST(ButtonStateTest, UnknownIdsLeaveTheChangedFlagAlone)
{
    S state(1);
    for (const std::int32_t id : {0x404, 0x419, 0x40C, 0x415, 0x42A, 0x301}) {
        SCOPED_TRACE(id);
        // 7 is neither 0 nor 1, so any write to the flag would show.
        std::int32_t changed = 7;
        EXPECT_EQ(state.SetProperty(id, I2(1), &changed), S_OK);
        EXPECT_EQ(changed, 7);
    }
}

TEST(ButtonStateTest, ColourTextsResolveWithTheTranslucentFlag)
{
    // The text has alpha last while the stored value has it first: #11223344 becomes 0x44112233.
    const std::string nine = "#11223344";  // red 11, green 22, blue 33, alpha 44
    struct Row {
        std::int32_t translucent;
        std::string text;
        std::uint32_t fill;
    };
    const std::vector<Row> rows = {
        {1, nine, 0x44112233u}, {0, nine, 0xFF112233u}, {1, "#112233", 0xFF112233u}, {0, "#112233", 0xFF112233u},
        {1, "NoSuchColourName", 0u}, {0, "NoSuchColourName", 0u}, {1, "#1122", 0u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " translucent " + std::to_string(row.translucent));
        S state(1);
        state.SetTranslucentFill(row.translucent);
        std::int32_t changed = 0;
        // A known colour goes in first. An unknown name must then overwrite it with 0, and that 0
        // stays fully transparent even when the translucent flag is off.
        state.SetProperty(kPropStateFillColor, VARIANT::I4(0x12345678), &changed);
        state.SetProperty(kPropStateFillColor, Text(row.text), &changed);
        EXPECT_EQ(state.FillColor(), row.fill);
    }
    S state(1);
    state.SetTranslucentFill(0);
    std::int32_t changed = 0;
    // With the flag off, the alpha of a numeric colour is forced to FF as well, so 0x10 is lost.
    state.SetProperty(kPropStateFillColor, VARIANT::I4(0x10203040), &changed);
    EXPECT_EQ(state.FillColor(), 0xFF203040u);
    // A text of 260 characters is refused; the colour stays.
    state.SetProperty(kPropStateFillColor, Text("#" + std::string(259, '1')), &changed);
    EXPECT_EQ(state.FillColor(), 0xFF203040u);
    // Border Color takes VT_I2 sign-extended; Text Color takes texts only.
    state.SetProperty(kPropStateBorderColor, I2(-2), &changed);
    EXPECT_EQ(state.BorderColor(), 0xFFFFFFFEu);
    state.SetProperty(kPropStateTextColor, VARIANT::I4(5), &changed);
    EXPECT_EQ(state.TextColor(), 0xFFFFFFFFu);
}

TEST(ButtonStateTest, RefreshColorsResolvesPaletteIndexesAgain)
{
    FakePalette palette;
    palette.colours[7] = 0xFF102030u;
    SetPaletteColorSource(&palette);
    // The 3 has to match the panel that FakePalette answers for.
    S state(3);
    std::int32_t changed = 0;
    for (const std::int32_t id : {kPropStateBorderColor, kPropStateFillColor, kPropStateTextColor, kPropStateTextEffectColor,
                                  kPropStateSubPageLayoutColor})
        state.SetProperty(id, Text("7"), &changed);
    EXPECT_EQ(state.FillColor(), 0xFF102030u);
    // The entry changes without the state being told. The state keeps the colour it resolved until
    // RefreshColors looks up the index again.
    palette.colours[7] = 0x80405060u;
    EXPECT_EQ(state.FillColor(), 0xFF102030u);  // not before the refresh
    EXPECT_EQ(state.RefreshColors(), S_OK);
    for (const std::uint32_t colour : {state.BorderColor(), state.FillColor(), state.TextColor(),
                                       state.TextEffectColor(), state.LayoutColor()})
        EXPECT_EQ(colour, 0x80405060u);
    // The palette is a local object, so the shared pointer to it must be cleared before it goes
    // away.
    SetPaletteColorSource(nullptr);
}

TEST(ButtonStateTest, GradientColourListsKeepTenUsableTexts)
{
    S state(1);
    // Fourteen texts in all. The limit of ten counts elements read, not texts kept, so "#000009"
    // to "#000012" are never reached and eight remain.
    std::vector<std::string> texts = {"#000001", "", "#000002", std::string(260, 'a')};
    for (int i = 3; i <= 12; ++i)
        texts.push_back("#0000" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        array->At(i) = Text(texts[i]);
    std::int32_t changed = 0;
    state.SetProperty(kPropStateFillGradientColors, VARIANT::Array(std::move(*array)), &changed);
    // Of the first ten elements the empty and the 260-character one drop out.
    const std::vector<std::string> expected = {"#000001", "#000002", "#000003", "#000004", "#000005",
                                               "#000006", "#000007", "#000008"};
    EXPECT_EQ(state.GradientColors(), expected);
    // A single text is appended to the list. Two more fill it to ten and the third is dropped
    // without an error.
    state.SetProperty(kPropStateFillGradientColors, Text("#000009"), &changed);
    state.SetProperty(kPropStateFillGradientColors, Text("#000010"), &changed);
    state.SetProperty(kPropStateFillGradientColors, Text("#000011"), &changed);  // list full
    EXPECT_EQ(state.GradientColors().size(), 10u);
    EXPECT_EQ(state.GradientColors().back(), "#000010");
    VARIANT out;
    ASSERT_EQ(state.GetGradientColors(&out), S_OK);
    ASSERT_EQ(out.vt(), VT_ARRAY | VT_BSTR);
    EXPECT_EQ(out.parray()->ElementCount(), 10u);
    // A null pointer gives S_FALSE here, unlike GetFillColor, which answers E_INVALIDARG.
    EXPECT_EQ(state.GetGradientColors(nullptr), S_FALSE);
}

// A state keeps a rendered fill. Properties that can change its look must drop it, while border
// name, draw order, text and the like leave it in place.
TEST(ButtonStateTest, FillPropertiesDropTheCachedFill)
{
    const std::vector<std::pair<std::int32_t, bool>> rows = {
        {kPropStateFillType, true},     {kPropStateFillColor, true},        {kPropStateGradientRadius, true},
        {kPropStateOverallOpacity, true}, {kPropStateTintmaskImage, true},  {kPropStateTextJustification, true},
        {kPropStateBorderName, false},  {kPropStateDrawOrder, false},       {kPropStateText, false},
        {kPropStateSubPageLayoutColor, false}, {kPropStateMarqueeDirection, false}, {kPropStateFont, false},
    };
    for (const auto& [id, drops] : rows) {
        SCOPED_TRACE(id);
        S state(1);
        unsigned char* c = nullptr;
        unsigned char* a = nullptr;
        AllocImageBuffer(&c, 2, 2, 24, 0);
        AllocImageBuffer(&a, 2, 2, 8, 0);
        state.SetCachedFill(c, a, 2, 2);
        std::int32_t changed = 0;
        // The same number goes to every id, including those that hold texts, so the table tests
        // the choice by id and not by a fitting value.
        state.SetProperty(id, I2(1), &changed);
        unsigned char* gotC = nullptr;
        unsigned char* gotA = nullptr;
        ASSERT_EQ(state.GetCachedFill(&gotC, &gotA), S_OK);
        // A dropped fill shows as a null alpha buffer while the call still returns S_OK. A state
        // that never had one returns E_FAIL, as tested below.
        EXPECT_EQ(gotA == nullptr, drops);
    }
    S state(1);
    unsigned char stray = 0;
    // Starts off non-null so that the failing call is seen to clear the pointer, not just to leave
    // it alone.
    unsigned char* c = &stray;
    unsigned char* a = nullptr;
    EXPECT_EQ(state.GetCachedFill(&c, &a), E_FAIL);
    EXPECT_EQ(c, nullptr);
}

TEST(ButtonStateTest, LoadingKeepsUncarriedPropertiesAndSkipsANonNumberFirstChild)
{
    S state(1);
    auto first = StateItem(4, {{kPropStateText, Text("Hello")}, {kPropStateOverallOpacity, I2(9)}});
    ASSERT_EQ(state.LoadFromDataModel(first.get()), S_OK);
    EXPECT_EQ(state.Text(), "Hello");

    // First child is not the number: no number, and that child is not applied.
    auto second = StateItem(0, {{kPropStateOverallOpacity, I2(20)}, {kPropStateFillType, I2(3)}}, false);
    ASSERT_EQ(state.LoadFromDataModel(second.get()), S_OK);
    EXPECT_EQ(state.GetNumber(), 4);
    EXPECT_EQ(state.OverallOpacity(), 9);
    EXPECT_EQ(state.FillType(), 3);
    EXPECT_EQ(state.Text(), "Hello");  // reload without Text keeps it

    // An empty number writes the trace and leaves the number.
    auto empty = std::make_unique<CQ7DataModelItem>(0x401);
    // The number child exists but has no value, so there is nothing to store and the earlier 4
    // stays.
    empty->AddChild(new CQ7DataModelItem(kPropStateNumber));
    EXPECT_EQ(state.LoadFromDataModel(empty.get()), S_OK);
    EXPECT_EQ(state.GetNumber(), 4);
}

TEST(ButtonStateTest, BitmapEntriesLoadAndChangeByOperation)
{
    auto item = StateItem(1, {});
    for (const char* name : {"a.png", "b.png"}) {
        // Each bitmap is a nested item with children of its own. The Y offset is left out, which
        // must load as 0.
        auto* entry = new CQ7DataModelItem(kPropStateBitmaps);
        VARIANT file = Text(name);
        entry->AddChild(new CQ7DataModelItem(kPropBitmapBitmap, &file));
        VARIANT just = I2(7), x = I2(-3);
        entry->AddChild(new CQ7DataModelItem(kPropBitmapJustification, &just));
        entry->AddChild(new CQ7DataModelItem(kPropBitmapXOffset, &x));
        item->AddChild(entry);
    }
    S state(1);
    ASSERT_EQ(state.LoadFromDataModel(item.get()), S_OK);
    ASSERT_EQ(state.BitmapEntries().size(), 2u);
    EXPECT_EQ(state.BitmapEntries()[1].fileName, "b.png");
    EXPECT_EQ(state.BitmapEntries()[1].justification, 7);
    EXPECT_EQ(state.BitmapEntries()[1].offsetX, -3);
    EXPECT_EQ(state.BitmapEntries()[1].offsetY, 0);

    // Indexes count from 1. Operation 0 changes an entry, 1 appends one, 2 removes one or, with
    // index 0, all of them; 3 does nothing.
    struct Step {
        std::int32_t index, operation, id;
        VARIANT value;
        std::int32_t changed;
        std::vector<std::string> names;
    };
    // The steps share one state, so each list of names builds on the step before and their order
    // matters. Appending works only with a file name, and a justification given as VT_I4 is
    // refused.
    const std::vector<Step> steps = {
        {1, 0, kPropBitmapBitmap, Text("c.png"), 1, {"c.png", "b.png"}},
        {3, 0, kPropBitmapBitmap, Text("x.png"), 0, {"c.png", "b.png"}},
        {1, 0, kPropBitmapJustification, VARIANT::I4(2), 0, {"c.png", "b.png"}},
        {0, 1, kPropBitmapBitmap, Text("d.png"), 1, {"c.png", "b.png", "d.png"}},
        {0, 1, kPropBitmapJustification, I2(1), 0, {"c.png", "b.png", "d.png"}},
        {2, 2, 0, VARIANT(), 1, {"c.png", "d.png"}},
        {5, 2, 0, VARIANT(), 0, {"c.png", "d.png"}},
        {0, 3, kPropBitmapBitmap, Text("e.png"), 0, {"c.png", "d.png"}},
        {0, 2, 0, VARIANT(), 1, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "op " << step.operation << " index " << step.index);
        std::int32_t changed = 0;
        // The result is S_OK even when nothing was done; only the changed flag tells the
        // difference.
        EXPECT_EQ(state.SetBitmapEntryProperty(step.index, step.operation, step.id, step.value, &changed), S_OK);
        EXPECT_EQ(changed, step.changed);
        std::vector<std::string> names;
        for (const auto& e : state.BitmapEntries())
            names.push_back(e.fileName);
        EXPECT_EQ(names, step.names);
    }
    VARIANT out;
    // The last step emptied the list, so these calls meet an index with no entry.
    EXPECT_EQ(state.GetBitmapFileName(0, &out), E_INVALIDARG);
    EXPECT_EQ(state.GetBitmapJustification(0, &out), E_INVALIDARG);
}
