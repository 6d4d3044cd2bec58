// Border, cursor, slider and effect definitions, their families, and the
// document manager's store of them filled from a system graphics tree.
#include "model/resources/CQ7DrawDefinitions.h"
#include "tests/model/resources/ResourceTreeBuilder.h"

#include <gtest/gtest.h>

namespace {

// The trailing slash matters: the expected paths are made by appending "__system/..." directly to
// this text.
constexpr const char* kSupport = "/support/";

// Packs the numbers as VT_I2 elements, the type that AddQ6Equivalent takes; the tests below show
// that it refuses I4.
VARIANT ShortArray(const std::vector<std::int16_t>& values)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I2, 0, static_cast<std::uint32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) array->At(i) = VARIANT::I2(values[i]);
    return VARIANT::Array(*array);
}

TEST(BorderDefTest, PieceFilesFollowTheBaseName)
{
    CQ7BorderDef definition(kSupport);
    VARIANT out;
    // Without a base file there is no piece name to build. Mode 0 then gives an empty string and
    // mode 2 an empty variant.
    ASSERT_EQ(S_OK, definition.GetTopLeftFile(&out, 0));
    EXPECT_EQ("", out.bstrVal());
    definition.GetTopLeftFile(&out, 2);
    EXPECT_TRUE(out.IsEmpty());

    ASSERT_EQ(S_OK, definition.SetBaseFile(VARIANT::Bstr("Frame")));
    // A piece file is the base name, an underscore, the position, "_alpha" for the mask, and
    // ".png". With base "Frame", TopLeftAlpha becomes "Frame_tl_alpha.png".
    const std::vector<std::pair<CQ7BorderDef::Piece, const char*>> pieces = {
        {CQ7BorderDef::TopLeft, "Frame_tl.png"},        {CQ7BorderDef::TopLeftAlpha, "Frame_tl_alpha.png"},
        {CQ7BorderDef::TopRight, "Frame_tr.png"},       {CQ7BorderDef::BottomLeftAlpha, "Frame_bl_alpha.png"},
        {CQ7BorderDef::BottomRight, "Frame_br.png"},    {CQ7BorderDef::Top, "Frame_t.png"},
        {CQ7BorderDef::LeftAlpha, "Frame_l_alpha.png"}, {CQ7BorderDef::Bottom, "Frame_b.png"},
        {CQ7BorderDef::RightAlpha, "Frame_r_alpha.png"},
    };
    for (const auto& [piece, file] : pieces) {
        SCOPED_TRACE(file);
        ASSERT_EQ(S_OK, definition.GetPieceFile(piece, &out, 2));
        EXPECT_EQ(std::string(kSupport) + "__system/graphics/borders/" + file, out.bstrVal());
    }
    // Mode 1 gives the default, which stays an empty string even after the base file is set.
    definition.GetTopLeftFile(&out, 1);
    EXPECT_EQ("", out.bstrVal());
    EXPECT_EQ(S_FALSE, definition.GetRightFile(nullptr, 0));
    // A value of the wrong type is refused and leaves the earlier base name in place.
    EXPECT_EQ(S_FALSE, definition.SetBaseFile(VARIANT::I2(1)));
    EXPECT_EQ("Frame", definition.BaseFile());
}

TEST(BorderDefTest, TheOtherSpellingOfTheSingleLineBorderGivesTheDefinitionsName)
{
    // Only the full text "Line Single" is exchanged, in upper or lower case. With a trailing blank
    // it no longer matches and comes back unchanged, as do other names and the empty string.
    const std::pair<const char*, const char*> rows[] = {
        {"Line Single", "Single Line"}, {"LINE SINGLE", "Single Line"}, {"Single Line", "Single Line"},
        {"Line Single ", "Line Single "}, {"Double Line", "Double Line"}, {"", ""},
    };
    for (const auto& [given, expected] : rows) {
        SCOPED_TRACE(given);
        EXPECT_EQ(BorderDefinitionName(given), expected);
    }
}

TEST(BorderDefTest, NumbersAndFlagsInTheGetterModes)
{
    CQ7BorderDef definition;
    VARIANT out;
    // In mode 2 a flag that was never set gives an empty variant. Once it is set, even to false,
    // the same call gives a VT_BOOL, so "not set" and "false" can be told apart.
    definition.GetIsMultiColor(&out, 2);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(S_FALSE, definition.SetIsMultiColor(VARIANT::I2(0)));
    definition.SetIsMultiColor(VARIANT::Bool(false));
    definition.GetIsMultiColor(&out, 2);
    EXPECT_EQ(VT_BOOL, out.vt());

    // These numeric properties take only I2: 30 as I4 is refused, while -3 as I2 is stored.
    // Negative numbers are allowed.
    EXPECT_EQ(S_FALSE, definition.SetProperty(0x918, VARIANT::I4(30)));
    EXPECT_EQ(S_OK, definition.SetProperty(0x918, VARIANT::I2(-3)));
    // The type of the answer depends on the mode: the current height comes as VT_I4, the default
    // as VT_I2. A caller that reads the wrong member of the variant gets the wrong number.
    definition.GetIdealHeight(&out, 0);
    EXPECT_EQ(VT_I4, out.vt());
    EXPECT_EQ(-3, out.lVal());
    definition.GetIdealHeight(&out, 1);
    EXPECT_EQ(VT_I2, out.vt());
    definition.GetTextTop(&out, 2);
    EXPECT_TRUE(out.IsEmpty());
    // The property id selects the field. 0x90e sets the fill top and leaves the ideal height, set
    // through 0x918, at -3.
    definition.SetProperty(0x90e, VARIANT::I2(6));
    EXPECT_EQ(6, definition.FillTop());
    EXPECT_EQ(-3, definition.IdealHeight());
    EXPECT_EQ(S_FALSE, definition.SetProperty(0x905, VARIANT::I2(1)));  // base shape: no field
}

TEST(Q6EquivalentTest, EachKindKeepsItsOwnNumbers)
{
    struct Row {
        const char* kind;
        std::vector<std::int16_t> offered;
        std::vector<std::int16_t> kept;
    };
    // The border style keeps six of the twelve numbers offered. 12 and 20 pass but 13 and 19 do
    // not, so the accepted numbers are not one unbroken range. Cursors keep 0 and 1, sliders only
    // 1.
    const std::vector<Row> rows = {
        {"border style", {12, 20, 13, 39, 0, 27, 40, 41, 42, -1, 19, 28}, {12, 20, 0, 27, 40, 41}},
        {"cursor", {0, 1, 2, -1}, {0, 1}},
        {"slider", {0, 1, 2}, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        CQ7BorderStyle style;
        CQ7CursorDef cursor;
        CQ7SliderDef slider;
        // The first letter of the row's kind picks the object, and anything other than 'b' or 'c'
        // goes to the slider. A new kind needs its own branch here and in the list lambda below.
        auto add = [&](const VARIANT& v) {
            if (row.kind[0] == 'b') return style.AddQ6Equivalent(v);
            if (row.kind[0] == 'c') return cursor.AddQ6Equivalent(v);
            return slider.AddQ6Equivalent(v);
        };
        auto list = [&]() {
            if (row.kind[0] == 'b') return style.Q6Equivalents();
            if (row.kind[0] == 'c') return cursor.Q6Equivalents();
            return slider.Q6Equivalents();
        };
        // A number that the kind does not keep is dropped silently and the call still returns
        // S_OK. Only the list shows what was taken.
        for (std::int16_t n : row.offered) EXPECT_EQ(S_OK, add(VARIANT::I2(n)));
        EXPECT_EQ(row.kept, list());
        // An array replaces the list with its accepted elements.
        EXPECT_EQ(S_OK, add(ShortArray(row.offered)));
        // The same numbers are already in the list, so appending the array would have doubled it.
        EXPECT_EQ(row.kept, list());
        // Cursor and slider both keep the number 1, so this refusal is about the I4 type and not
        // the value.
        EXPECT_EQ(S_FALSE, add(VARIANT::I4(1)));
    }
}

TEST(DefinitionFamilyTest, MembersAndTheirLists)
{
    CQ7BorderFamily family;
    // The vector starts with an old entry to show that GetMembers empties it even when the family
    // has no members and the answer is S_FALSE.
    std::vector<std::string> members = {"old"};
    EXPECT_EQ(S_FALSE, family.GetMembers(&members));
    EXPECT_TRUE(members.empty());
    EXPECT_EQ(E_INVALIDARG, family.GetMembers(nullptr));
    EXPECT_EQ(S_OK, family.AddMember(VARIANT::Bstr("Bevel")));
    // An empty name is accepted with S_OK but not stored, so the list below holds only "Bevel".
    EXPECT_EQ(S_OK, family.AddMember(VARIANT::Bstr("")));
    EXPECT_EQ(S_FALSE, family.AddMember(VARIANT::I2(1)));
    EXPECT_EQ(S_OK, family.GetMembers(&members));
    EXPECT_EQ(std::vector<std::string>({"Bevel"}), members);

    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_BSTR, 0, 3);
    array->At(0) = VARIANT::Bstr("A");
    array->At(1) = VARIANT::Bstr(std::string(260, 'x'));
    array->At(2) = VARIANT::Bstr("B");
    // The array replaces "Bevel", and its element of 260 characters is skipped without failing the
    // call.
    EXPECT_EQ(S_OK, family.AddMember(VARIANT::Array(*array)));
    EXPECT_EQ(std::vector<std::string>({"A", "B"}), family.Members());

    // An effect family answers differently from a border family: GetMembers appends to the
    // caller's vector and returns S_FALSE although there is a member. Callers have to clear the
    // vector themselves and cannot judge by the return value.
    CQ7EffectFamily effects;
    effects.AddMember(VARIANT::Bstr("Fade"));
    std::vector<std::string> names = {"kept"};
    EXPECT_EQ(S_FALSE, effects.GetMembers(&names));
    EXPECT_EQ(std::vector<std::string>({"kept", "Fade"}), names);
}

TEST(EffectDefTest, PixelMapFromHexText)
{
    CQ7EffectDef effect;
    EXPECT_FALSE(effect.HasPixelMap());
    EXPECT_EQ(S_FALSE, effect.SetPixelMap(VARIANT::I4(1)));
    // Two characters make one byte, and a single character left at the end is dropped: "0aff1"
    // gives 0a and ff, and the last 1 is lost.
    ASSERT_EQ(S_OK, effect.SetPixelMap(VARIANT::Bstr("0aff1")));
    EXPECT_EQ(std::vector<std::uint8_t>({0x0a, 0xff}), effect.StoredPixelMap());
    // A pair without a hex digit at its start still takes up a byte, as 0, so later bytes keep
    // their position. "zz" gives 00, "1g" stops after the 1 and gives 01, and "7F" gives 7f.
    ASSERT_EQ(S_OK, effect.SetPixelMap(VARIANT::Bstr("zz1g7F")));
    EXPECT_EQ(std::vector<std::uint8_t>({0x00, 0x01, 0x7f}), effect.StoredPixelMap());
    // Each pair is read as "%02x" reads it: a blank before the digit (a
    // line break in the map text) and a sign are taken, "0x" reads as 0.
    ASSERT_EQ(S_OK, effect.SetPixelMap(VARIANT::Bstr("\na a-1+f0xx1")));
    EXPECT_EQ(std::vector<std::uint8_t>({0x0a, 0x0a, 0xff, 0x0f, 0x00, 0x00}), effect.StoredPixelMap());
    VARIANT out;
    // The cutout flag was never set here, so true is what mode 0 gives by default.
    effect.GetIsCutout(&out, 0);
    EXPECT_EQ(VARIANT_TRUE, out.boolVal());
}

// The size of a pixel map is width times height, here 3 x 2 = 6 bytes, whatever the length of the
// text. GetPixelMap and copies fill a short map with zeros and cut a long one, so code that walks
// the whole area stays within the buffer.
TEST(EffectDefTest, CopiesHoldTheWholeAreaWhateverTheMapText)
{
    struct Row {
        const char* text;
        std::vector<std::uint8_t> expected;  // of a 3 x 2 effect
    };
    const std::vector<Row> rows = {
        {"0102", {1, 2, 0, 0, 0, 0}},                    // short: zero-filled, not read past its end
        {"010203040506", {1, 2, 3, 4, 5, 6}},
        {"01020304050607", {1, 2, 3, 4, 5, 6}},          // longer: the area only
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CQ7EffectDef effect;
        effect.SetWidth(VARIANT::I2(3));
        effect.SetHeight(VARIANT::I2(2));
        effect.SetPixelMap(VARIANT::Bstr(row.text));
        // Copy construction and assignment are separate operations, so each is checked. The copy's
        // stored map already has the full area: the two bytes of "0102" become six.
        CQ7EffectDef copy(effect);
        EXPECT_EQ(row.expected, copy.StoredPixelMap());
        EXPECT_EQ(row.expected, effect.GetPixelMap());
        CQ7EffectDef assigned;
        assigned = effect;
        EXPECT_EQ(row.expected, assigned.GetPixelMap());
    }
    // An effect that never got a map differs from one given an empty text. The empty text above
    // yields six zeros, while here the copy has no map and GetPixelMap stays empty despite the
    // size.
    CQ7EffectDef noMap;
    noMap.SetWidth(VARIANT::I2(3));
    noMap.SetHeight(VARIANT::I2(2));
    CQ7EffectDef copy(noMap);
    EXPECT_FALSE(copy.HasPixelMap());
    EXPECT_TRUE(copy.GetPixelMap().empty());
}

// --- the store, filled from trees ------------------------------------------------

TreeNode Border(const std::string& name, const std::string& base = "")
{
    // The base file field is added only when a base is given, so Border("Bevel") has no 0x904 node
    // at all instead of an empty one.
    std::vector<TreeNode> fields = {Text(0x903, name)};
    if (!base.empty()) fields.push_back(Text(0x904, base));
    return Node(0x902, std::move(fields));
}

// Writes the same border name into both 0x1003 and 0x1004, so one argument is enough for the
// tests.
TreeNode Style(const std::string& name, const std::string& off)
{
    return Node(0x1001, {Text(0x1002, name), Text(0x1003, off), Text(0x1004, off)});
}

TEST(DrawDefinitionsTest, ImplicitAndExplicitBorderStyles)
{
    // The order of the nodes is part of the test. The first family lists "Early" before its own
    // name is read and "frame" after it, and both families come before the borders and styles that
    // they refer to.
    TreeNode root = Node(0x1, {Node(0x901, {
        Node(0x1101, {Text(0x1103, "Early"), Text(0x1102, "Late Name"), Text(0x1103, "frame")}),
        Node(0x1101, {Text(0x1102, "Second"), Text(0x1103, "Frame")}),
        Border("Frame", "Frame"),
        Border("Bevel"),
        Style("frame", "Bevel"),
        Style("early", "Frame"),
        Style("Early", "Frame"),
    })});
    CQ7DrawDefinitions definitions(kSupport);
    ASSERT_EQ(S_OK, definitions.ReadDrawDefinitions(BuildTree(root).get()));
    EXPECT_EQ(2u, definitions.BorderDefCount());
    EXPECT_EQ(2u, definitions.BorderFamilyCount());

    std::vector<CQ7BorderStyle> styles;
    definitions.GetBorderStyles(&styles);
    // Five styles: one implicit style for each of the two borders, at positions 0 and 1, then the
    // three explicit ones at 2 to 4 in reading order.
    ASSERT_EQ(5u, styles.size());
    EXPECT_EQ("Frame", styles[0].StyleName());  // implicit, first
    EXPECT_EQ("Frame", styles[0].OffStyle());
    EXPECT_EQ("Frame", styles[0].DropStyle());
    EXPECT_EQ("Late Name", styles[0].FamilyName());  // first family in name order listing it
    EXPECT_EQ("frame", styles[2].StyleName());
    EXPECT_EQ("Late Name", styles[2].FamilyName());  // from the working map
    EXPECT_EQ("", styles[3].FamilyName());           // exact names only in the working map
    EXPECT_EQ("", styles[4].FamilyName());           // a member listed before its family's name

    // The explicit style replaced the implicit one by name; reading order keeps both.
    const CQ7BorderStyle* found = nullptr;
    ASSERT_EQ(S_OK, definitions.FindBorderStyle("FRAME", &found));
    EXPECT_EQ("Frame", found->OffStyle());
    std::vector<CQ7BorderStyle> familyStyles;
    // Family names are matched without regard to case: "second" finds "Second". An unknown family
    // gives S_FALSE.
    ASSERT_EQ(S_OK, definitions.GetBorderFamilyStyles("second", &familyStyles));
    ASSERT_EQ(1u, familyStyles.size());
    EXPECT_EQ("Bevel", familyStyles[0].OffStyle());
    EXPECT_EQ(S_FALSE, definitions.GetBorderFamilyStyles("none", &familyStyles));

    std::vector<CQ7BorderDef> defs;
    definitions.GetBorderDefs(&defs);
    ASSERT_EQ(2u, defs.size());
    EXPECT_EQ("Bevel", defs[0].DefinitionName());  // by name
    // The vector still holds two definitions from the call above. A count of four afterwards shows
    // that the output is replaced and not appended to.
    definitions.GetBorderStyleDefs("frame", &defs);
    ASSERT_EQ(4u, defs.size());  // the same definition for each of the four states
    const CQ7BorderDef* frame = nullptr;
    ASSERT_EQ(S_OK, definitions.FindBorderDef("FRAME", &frame));
    VARIANT file;
    frame->GetTopLeftFile(&file, 0);
    EXPECT_EQ("/support/__system/graphics/borders/Frame_tl.png", file.bstrVal());
    // An empty name and an unknown one both give E_INVALIDARG, unlike the family lookup above,
    // which answers S_FALSE for an unknown name.
    EXPECT_EQ(E_INVALIDARG, definitions.FindBorderDef("", &frame));
    EXPECT_EQ(E_INVALIDARG, definitions.FindBorderDef("none", &frame));
}

TEST(DrawDefinitionsTest, NameErrorsEndTheRead)
{
    struct Row {
        const char* what;
        std::vector<TreeNode> items;
        HRESULT expected;
        std::size_t defs;
    };
    // Names are compared without case, so "a" repeats "A". Border B comes last in each row and is
    // never reached. What was stored before the error stays: one border in the first two rows,
    // none in the family rows.
    const std::vector<Row> rows = {
        {"duplicate border", {Border("A"), Border("a"), Border("B")}, MakeHResult(0xF000086Du), 1},
        {"unnamed border", {Border("A"), Node(0x902, {Text(0x904, "x")}), Border("B")}, MakeHResult(0xF000086Eu), 1},
        {"unnamed family", {Node(0x1101, {Text(0x1103, "A")}), Border("B")}, MakeHResult(0xF0000869u), 0},
        {"duplicate family",
         {Node(0x1101, {Text(0x1102, "F")}), Node(0x1101, {Text(0x1102, "f")}), Border("B")},
         MakeHResult(0xF0000868u), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7DrawDefinitions definitions(kSupport);
        EXPECT_EQ(row.expected, definitions.ReadDrawDefinitions(BuildTree(Node(0x1, {Node(0x901, row.items)})).get()));
        EXPECT_EQ(row.defs, definitions.BorderDefCount());
    }
}

TEST(DrawDefinitionsTest, SlotsAndCapacities)
{
    std::vector<TreeNode> cursors, sliders, effects, popups;
    // Twenty-one of each, one more than the twenty family slots, so that the last one meets a full
    // store.
    for (int i = 1; i <= 21; ++i) {
        cursors.push_back(Node(0x1202, {Text(0x1203, "C" + std::to_string(i)), Short(0x1205, static_cast<std::int16_t>(i))}));
        cursors.push_back(Node(0x1301, {Text(0x1302, "CF" + std::to_string(i))}));
        sliders.push_back(Node(0x1402, {Text(0x1403, "S" + std::to_string(i)), Text(0x1404, "Bar")}));
        sliders.push_back(Node(0x1501, {Text(0x1502, "SF" + std::to_string(i))}));
        effects.push_back(Node(0x1801, {Text(0x1802, "EF" + std::to_string(i)), Text(0x1803, "Fade")}));
    }
    // An effect without a number goes to slot 1. The next one asks for slot 1 as well and is not
    // stored, and the numbers 64 and 0 lie outside the slots 1 to 63.
    effects.push_back(Node(0x1902, {Text(0x1903, "No number")}));
    effects.push_back(Node(0x1902, {Text(0x1903, "Also slot 1"), Short(0x1904, 1)}));
    effects.push_back(Node(0x1902, {Text(0x1903, "Number 64"), Short(0x1904, 64)}));
    effects.push_back(Node(0x1902, {Text(0x1903, "Number 0"), Short(0x1904, 0)}));
    // This effect takes the last slot, 63. It is 2 x 2 but has only one byte of map text, so its
    // map reads 1, 0, 0, 0.
    effects.push_back(Node(0x1902, {Text(0x1903, "Wipe"), Short(0x1904, 63), Short(0x1907, 2), Short(0x1908, 2),
                                    Text(0x190a, "01")}));
    popups.push_back(Node(0x2002, {Text(0x2003, "Slide"), Short(0x2004, 16), Short(0x2005, 3)}));
    popups.push_back(Node(0x2002, {Text(0x2003, "Too far"), Short(0x2004, 17)}));
    // Node 0x7777 is not a known group, so the border inside it is skipped without an error and
    // the border count stays 0.
    TreeNode root = Node(0x1, {Node(0x1201, cursors), Node(0x1401, sliders), Node(0x1901, effects),
                               Node(0x2001, popups), Node(0x7777, {Border("Ignored")})});

    CQ7DrawDefinitions definitions(kSupport);
    // Entries that find no slot do not end the read, unlike the name errors in the test above: the
    // result is still S_OK.
    ASSERT_EQ(S_OK, definitions.ReadDrawDefinitions(BuildTree(root).get()));
    // Definitions have one place fewer than families: 19 of the 21 are kept, which is why "C20"
    // cannot be found below.
    EXPECT_EQ(19u, definitions.CursorDefCount());
    EXPECT_EQ(19u, definitions.SliderDefCount());
    // Twenty family slots of each kind: the twenty-first is refused.
    EXPECT_EQ(20u, definitions.CursorFamilyCount());
    EXPECT_EQ(20u, definitions.SliderFamilyCount());
    EXPECT_EQ(20u, definitions.EffectFamilyCount());
    // The index counts from 0, so 19 is the last family, "CF20", and 20 gives a null pointer.
    EXPECT_EQ(nullptr, definitions.CursorFamilyAt(20));
    EXPECT_EQ("CF20", definitions.CursorFamilyAt(19)->FamilyName());
    EXPECT_EQ(S_FALSE, definitions.AddEffectFamily(std::make_unique<CQ7EffectFamily>()));
    EXPECT_EQ(0u, definitions.BorderDefCount());

    const CQ7CursorDef* cursor = nullptr;
    EXPECT_EQ(E_INVALIDARG, definitions.FindCursorDef("C20", &cursor));
    ASSERT_EQ(S_OK, definitions.FindCursorDef("c1", &cursor));
    EXPECT_EQ(1, cursor->Number());
    const CQ7SliderDef* slider = nullptr;
    ASSERT_EQ(S_OK, definitions.FindSliderDef("S3", &slider));
    VARIANT file;
    slider->GetVAlphaFile(&file, 0);
    EXPECT_EQ("/support/__system/graphics/sliders/Bar_v_alpha.png", file.bstrVal());

    const CQ7EffectDef* effect = nullptr;
    ASSERT_EQ(S_OK, definitions.GetEffectDef(1, &effect));
    EXPECT_EQ("No number", effect->DefinitionName());
    // Slot 2 is a valid number with nothing in it and gives S_FALSE. Numbers outside 1 to 63 give
    // E_INVALIDARG.
    EXPECT_EQ(S_FALSE, definitions.GetEffectDef(2, &effect));
    EXPECT_EQ(E_INVALIDARG, definitions.GetEffectDef(0, &effect));
    EXPECT_EQ(E_INVALIDARG, definitions.GetEffectDef(64, &effect));
    ASSERT_EQ(S_OK, definitions.GetEffectDef(63, &effect));
    EXPECT_EQ(std::vector<std::uint8_t>({1, 0, 0, 0}), effect->GetPixelMap());
    EXPECT_EQ(E_INVALIDARG, definitions.FindEffectDef("Number 64", &effect));
    std::vector<CQ7EffectDef> effectList;
    definitions.GetEffectDefs(&effectList);
    // Only slots 1 and 63 are filled, so two of the five effects offered were kept.
    EXPECT_EQ(2u, effectList.size());

    const CQ7PopupEffectDef* popup = nullptr;
    ASSERT_EQ(S_OK, definitions.GetPopupEffectDef(16, &popup));
    EXPECT_EQ(3, popup->ValuesUsed());
    std::vector<CQ7PopupEffectDef> popupList;
    definitions.GetPopupEffectDefs(&popupList);
    // Popup effects go up to number 16, so the one numbered 17 was left out.
    EXPECT_EQ(1u, popupList.size());
}

}  // namespace
