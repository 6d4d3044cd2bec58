// The system graphics definitions read from the text of a draw file as the
// XML transport parses it: element names to ids, element text converted to
// each field's type.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/resources/CQ7DrawDefinitions.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace {

// The values are picked for the conversions the test checks: booleans written both as a word and
// as a digit, a negative number, repeated q6Equiv elements and a pixel map with an odd number of
// hex digits.
constexpr const char* kDrawText = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <borderData>
    <borderFamily>
      <name>Classic</name>
      <member>Frame</member>
    </borderFamily>
    <border>
      <name>Frame</name>
      <baseFile>Frame</baseFile>
      <baseShape>1</baseShape>
      <radiusTopLeft>4</radiusTopLeft>
      <multiColor>false</multiColor>
      <fillTop>-3</fillTop>
      <idealWidth>40</idealWidth>
    </border>
    <borderStyle>
      <name>Double</name>
      <off>Frame</off>
      <on>Frame</on>
      <q6Equiv>12</q6Equiv>
      <q6Equiv>13</q6Equiv>
      <q6Equiv>20</q6Equiv>
    </borderStyle>
  </borderData>
  <cursorData>
    <cursor>
      <name>Arrow</name>
      <baseFile>arrow</baseFile>
      <number>2</number>
      <multiColor>0</multiColor>
      <q6Equiv>1</q6Equiv>
      <q6Equiv>2</q6Equiv>
    </cursor>
    <cursorFamily>
      <name>Pointers</name>
      <member>Arrow</member>
    </cursorFamily>
  </cursorData>
  <effectData>
    <effect>
      <name>Wipe</name>
      <number>3</number>
      <width>2</width>
      <height>1</height>
      <cutout>false</cutout>
      <pixelMap>0aff1</pixelMap>
    </effect>
  </effectData>
  <popupEffectData>
    <popupEffect>
      <name>Slide</name>
      <number>16</number>
      <valueUsed>3</valueUsed>
    </popupEffect>
  </popupEffectData>
</root>
)";

// The property dictionary is shared state that parsing needs for turning element names into ids,
// so it is set up before each test body and taken down after it.
class DrawDefinitionsXmlTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }
};

TEST_F(DrawDefinitionsXmlTest, FieldsTakeTheirTypesFromTheFileText)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const std::string path = folder.File("draw.xma");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(path, kDrawText));
    CTransportController controller;
    // The host works through the controller, which is declared first and so outlives it.
    CSystemFileHost host(controller);
    std::unique_ptr<CQ7DataModelItem> tree;
    ASSERT_EQ(S_OK, host.OpenAndParse(path, &tree));
    ASSERT_TRUE(tree);

    CQ7DrawDefinitions definitions("/support/");
    ASSERT_EQ(S_OK, definitions.ReadDrawDefinitions(tree.get()));

    // The Find and Get calls below hand out pointers that this test never deletes, so definitions
    // has to stay alive while they are used.
    const CQ7BorderDef* frame = nullptr;
    // The file says Frame and the lookup says frame: names are found without regard to case, as
    // with ARROW further down.
    ASSERT_EQ(S_OK, definitions.FindBorderDef("frame", &frame));
    VARIANT value;
    frame->GetIsMultiColor(&value, 0);
    EXPECT_EQ(VARIANT_FALSE, value.boolVal());
    EXPECT_EQ(-3, frame->FillTop());
    EXPECT_EQ(40, frame->IdealWidth());
    frame->GetBottomRightAlphaFile(&value, 0);
    // The path is the support folder given to the constructor, the fixed borders folder, then
    // baseFile with a suffix for corner and alpha: Frame becomes Frame_br_alpha.png.
    EXPECT_EQ("/support/__system/graphics/borders/Frame_br_alpha.png", value.bstrVal());

    std::vector<CQ7BorderStyle> styles;
    definitions.GetBorderStyles(&styles);
    // The file has only one borderStyle element; the other style comes from the border itself and
    // stands first. Its family is Classic because borderFamily lists Frame as a member.
    ASSERT_EQ(2u, styles.size());
    EXPECT_EQ("Frame", styles[0].StyleName());  // the implicit style of the definition
    EXPECT_EQ("Classic", styles[0].FamilyName());
    EXPECT_EQ("Double", styles[1].StyleName());
    // Of the values 12, 13 and 20 the style keeps 12 and 20. The cursor below shows the same
    // pattern, keeping 1 out of 1 and 2.
    EXPECT_EQ(std::vector<std::int16_t>({12, 20}), styles[1].Q6Equivalents());

    const CQ7CursorDef* arrow = nullptr;
    ASSERT_EQ(S_OK, definitions.FindCursorDef("ARROW", &arrow));
    EXPECT_EQ(2, arrow->Number());
    arrow->GetIsMultiColor(&value, 0);
    // Here the false value comes from the digit 0, where the border had the word false.
    EXPECT_EQ(VARIANT_FALSE, value.boolVal());
    EXPECT_EQ(std::vector<std::int16_t>({1}), arrow->Q6Equivalents());
    arrow->GetAlphaFile(&value, 0);
    EXPECT_EQ("/support/__system/graphics/cursors/arrow_alpha.png", value.bstrVal());
    ASSERT_EQ(1u, definitions.CursorFamilyCount());
    EXPECT_EQ(std::vector<std::string>({"Arrow"}), definitions.CursorFamilyAt(0)->Members());

    const CQ7EffectDef* wipe = nullptr;
    // Effects and popup effects are looked up by their number element, not by name.
    ASSERT_EQ(S_OK, definitions.GetEffectDef(3, &wipe));
    wipe->GetIsCutout(&value, 0);
    EXPECT_EQ(VARIANT_FALSE, value.boolVal());
    // Each pair of hex digits makes one byte, so 0aff1 gives 0x0a and 0xff. The single digit left
    // at the end is dropped without failing the read.
    EXPECT_EQ(std::vector<std::uint8_t>({0x0a, 0xff}), wipe->GetPixelMap());

    const CQ7PopupEffectDef* slide = nullptr;
    ASSERT_EQ(S_OK, definitions.GetPopupEffectDef(16, &slide));
    EXPECT_EQ(3, slide->ValuesUsed());
}

}  // namespace
