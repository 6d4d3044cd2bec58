// The animation wizard's rules: where the button goes, how many states the
// animation needs, the summary text and the steps of the one command.
#include "ui/statewizard/CStateWizardData.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks the wizard's arithmetic on states and rectangles, its summary text and the command it
// builds, without running that command on a project. Frames and Wizard make the input: a sequence
// of equal-sized frames and a wizard that points at it. Steps flattens the built command into one
// text line per step, and Step writes the expected line in the same format, so a failing
// comparison shows readable steps. A test sets its choices on the wizard first, since the summary
// and the command are both made from them.
CSequenceInfo Frames(int count, int width = 100, int height = 50)
{
    CSequenceInfo sequence;
    sequence.custom = 1;
    for (int i = 1; i <= count; ++i) {
        auto f = std::make_unique<CSequenceFrame>();
        f->fileName = "f" + std::to_string(i) + ".png";
        f->width = width;
        f->height = height;
        sequence.AddFrame(std::move(f));
    }
    return sequence;
}

// The old and new rectangles start out equal, 100 x 50, the default frame size, so no move or
// resize step appears unless a test changes one of them.
CStateWizardData Wizard(const CSequenceInfo& sequence, int type, int states)
{
    CStateWizardData d;
    d.panelId = 1;
    d.holderId = 2;
    d.buttonId = 3;
    d.buttonType = type;
    d.stateCount = states;
    d.pageWidth = 640;
    d.pageHeight = 480;
    d.oldRect = {10, 20, 110, 70};
    d.newRect = d.oldRect;
    // The wizard keeps a pointer, not a copy: the sequence must be a named object that outlives
    // the wizard, never a temporary.
    d.sequence = &sequence;
    return d;
}

// The type is part of the text, so a 16-bit 1 and a 32-bit 1 do not compare equal. Types not
// handled here give an empty string, which is what the destroy steps expect.
std::string Describe(const VARIANT& v)
{
    std::ostringstream out;
    if (v.vt() == VT_BSTR) out << "'" << v.bstrVal() << "'";
    else if (v.vt() == VT_I2) out << "i2:" << v.iVal();
    else if (v.vt() == VT_I4) out << "i4:0x" << std::hex << v.lVal();
    return out.str();
}

// One line per step: action, type, property, value, state, entry.
std::vector<std::string> Steps(const CQ8Command& command)
{
    std::vector<std::string> out;
    const auto add = [&](const CQ8Command& c) {
        const CQ7DataModelItem* item = c.DataItem();
        std::ostringstream line;
        // Hex stays in force on a stream until it is switched back, hence the dec before the state
        // and entry numbers. A command without a data item would print 0xffffffff, which differs
        // from the 0x0 expected of destroy steps.
        line << c.Action() << " " << c.Type() << " 0x" << std::hex << (item ? item->PropertyId() : -1) << std::dec
             << " " << (item ? Describe(item->Value()) : "") << " s" << c.StateID() << " e" << c.ItemIndex();
        out.push_back(line.str());
    };
    // The outer command is itself the first step; its subcommands follow in order.
    add(command);
    command.ForEachSubCommand(add);
    return out;
}

// This must match the line built in Steps character for character. The value is passed in the form
// Describe gives, for example "i2:5" or "'f1.png'".
std::string Step(int action, int type, int property, const std::string& value, int state, int entry = 0)
{
    std::ostringstream line;
    line << action << " " << type << " 0x" << std::hex << property << std::dec << " " << value << " s" << state << " e"
         << entry;
    return line.str();
}

TEST(StateWizardDataTest, AGeneralButtonGrowsIntoAMultiStateButtonOfDuplicates)
{
    const CSequenceInfo frames = Frames(5);
    CStateWizardData d = Wizard(frames, 0, 2);
    d.keepBorder = 1;
    d.keepFill = 1;
    // Five frames from state 1 end at state 5, and the button has 2 states, so 3 are missing.
    EXPECT_EQ(d.StatesToAdd(1), 3);
    const std::string summary = d.Summary();
    EXPECT_NE(summary.find("    - The button type will be changed to multi-state general\r\n"), std::string::npos);
    EXPECT_NE(summary.find("    - There will be 3 states added as a duplicate of state 1\r\n"), std::string::npos);
    EXPECT_NE(summary.find("    - The frames of the animation will be positioned center-middle\r\n"), std::string::npos);
    EXPECT_NE(summary.find("    - Beginning at state 1, a 5 frame bitmap animation will be applied:\r\n\r\n\t- State 1: "
                           "f1.png\r\n"),
              std::string::npos);
    std::unique_ptr<CQ8Command> command;
    ASSERT_EQ(d.BuildCommand(&command), S_OK);
    EXPECT_EQ(command->Name(), "Animation Wizard");
    const std::vector<std::string> steps = Steps(*command);
    const std::vector<std::string> head(steps.begin(), steps.begin() + 4);
    // The value of a created state packs two numbers: in 0x10003 the low word is the new state, 3,
    // and the high word is the state it duplicates, 1. The states must exist before the frame
    // steps address them.
    EXPECT_EQ(head, (std::vector<std::string>{
                        Step(CA_SetValue, CT_Button, kPropButtonType, "i2:1", 0),
                        Step(CA_Create, CT_State, kPropStateNumber, "i4:0x10003", 0),
                        Step(CA_Create, CT_State, kPropStateNumber, "i4:0x10004", 0),
                        Step(CA_Create, CT_State, kPropStateNumber, "i4:0x10005", 0),
                    }));
    // Per frame, with border and fill left alone: clear the entries, the bitmap, its justification.
    EXPECT_EQ(std::vector<std::string>(steps.begin() + 4, steps.begin() + 7),
              (std::vector<std::string>{Step(CA_Destroy, CT_BitmapEntry, 0, "", 1),
                                        Step(CA_Create, CT_BitmapEntry, kPropBitmapBitmap, "'f1.png'", 1),
                                        Step(CA_SetValue, CT_BitmapEntry, kPropBitmapJustification, "i2:5", 1, 1)}));
    // Four steps for the type and the three new states, then three for each of the five frames:
    // 19.
    EXPECT_EQ(steps.size(), 4u + 5u * 3u);
}

// Two frames from state 1 need 2 states of the 4, so the count to add is -2. The button is already
// type 1, so no type step is expected.
TEST(StateWizardDataTest, RemovedStatesGoFromTheEndAndTintmaskFramesClearBorderAndFill)
{
    const CSequenceInfo frames = Frames(2);
    CStateWizardData d = Wizard(frames, 1, 4);
    d.removeExtraStates = 1;
    d.ChooseKind(CStateWizardData::kKindTintmask);
    d.keepFill = 0;
    EXPECT_EQ(d.StatesToAdd(1), -2);
    EXPECT_NE(d.Summary().find("    - There will be 2 states removed from the end\r\n"), std::string::npos);
    // A tintmask frame gets no justification step, so the summary has no line about positioning.
    EXPECT_EQ(d.Summary().find("positioned"), std::string::npos);
    std::unique_ptr<CQ8Command> command;
    ASSERT_EQ(d.BuildCommand(&command), S_OK);
    // States go from the highest down, 4 then 3, so a removal does not shift the number of the
    // next one to go. The button's own border is cleared once, ahead of the per-state borders.
    EXPECT_EQ(Steps(*command),
              (std::vector<std::string>{
                  Step(CA_SetValue, CT_Button, kPropButtonBorderStyle, "''", 0),
                  Step(CA_Destroy, CT_State, 0, "", 4),
                  Step(CA_Destroy, CT_State, 0, "", 3),
                  Step(CA_SetValue, CT_State, kPropStateTintmaskImage, "'f1.png'", 1),
                  Step(CA_SetValue, CT_State, kPropStateBorderName, "''", 1),
                  Step(CA_SetValue, CT_State, kPropStateFillColor, "'#00000000'", 1),
                  Step(CA_SetValue, CT_State, kPropStateFillType, "i2:0", 1),
                  Step(CA_SetValue, CT_State, kPropStateTintmaskImage, "'f2.png'", 2),
                  Step(CA_SetValue, CT_State, kPropStateBorderName, "''", 2),
                  Step(CA_SetValue, CT_State, kPropStateFillColor, "'#00000000'", 2),
                  Step(CA_SetValue, CT_State, kPropStateFillType, "i2:0", 2),
              }));
}

// State 256 is the last one. From state 1, 300 frames would reach state 300, so 44 are dropped,
// and a button with one state gets 255 more.
TEST(StateWizardDataTest, FramesAboveState256AreDropped)
{
    const CSequenceInfo frames = Frames(300);
    CStateWizardData d = Wizard(frames, 0, 1);
    d.keepBorder = d.keepFill = 1;
    EXPECT_EQ(d.DroppedFrames(1), 44);
    EXPECT_EQ(d.StatesToAdd(1), 255);
    // With one state the animation may begin at state 2 at the latest, right after the existing
    // one. Clamping therefore keeps a beginning between 1 and 2.
    EXPECT_EQ(d.LargestBeginningState(), 2);
    EXPECT_EQ(d.ClampBeginning(999), 2);
    EXPECT_EQ(d.ClampBeginning(0), 1);
    const std::string summary = d.Summary();
    EXPECT_NE(summary.find("\t- State 256: f256.png\r\n\t- DROPPED: f257.png\r\n"), std::string::npos);
    std::size_t dropped = 0;
    // Searching again from one past the last hit counts each mark once; there must be one per
    // dropped frame.
    for (std::size_t at = summary.find("DROPPED"); at != std::string::npos; at = summary.find("DROPPED", at + 1)) ++dropped;
    EXPECT_EQ(dropped, 44u);
    std::unique_ptr<CQ8Command> command;
    ASSERT_EQ(d.BuildCommand(&command), S_OK);
    // The type, 255 new states and three steps for each of 256 frames.
    EXPECT_EQ(command->SubCommandCount() + 1, 1 + 255 + 256 * 3);
}

TEST(StateWizardDataTest, TheButtonIsPulledBackOntoThePageAndClippingIsSeen)
{
    const CSequenceInfo frames = Frames(3, 200, 50);
    CStateWizardData d = Wizard(frames, 1, 3);
    d.oldRect = {500, 20, 550, 70};
    bool moved = false;
    // At the animation's width of 200 the button would span 500 to 700 on a page 640 wide, so it
    // moves left by 60 to 440. Its top stays at 20, as 20 + 50 fits.
    const SWizardRect rect = d.PlaceButton(CStateWizardData::kSizeAnimation, 0, 0, &moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(rect, (SWizardRect{440, 20, 640, 70}));
    // Never past 0: a button wider than the page stops at the left edge.
    d.oldRect = {30, 400, 80, 450};
    // A height of 100 from top 400 would end at 500, so the top is pulled up to 380. The width of
    // 700 is kept although it exceeds the page.
    const SWizardRect wide = d.PlaceButton(CStateWizardData::kSizeCustom, 700, 100, &moved);
    EXPECT_EQ(wide, (SWizardRect{0, 380, 700, 480}));
    // Clipping: a 150-wide button clips the 200-wide animation; offsets count only when absolute.
    const SWizardRect small{0, 0, 200, 50};
    // The button is exactly as large as the animation. Centred, the offsets of 5 are ignored; when
    // absolute, an x offset of 5 pushes the right edge to 205, past 200.
    EXPECT_FALSE(d.IsClipped(small, CStateWizardData::kJustifyCenterMiddle, 5, 5));
    EXPECT_TRUE(d.IsClipped(small, CStateWizardData::kJustifyAbsolute, 5, 0));
    EXPECT_TRUE(d.IsClipped({0, 0, 150, 50}, CStateWizardData::kJustifyCenterMiddle, 0, 0));
}

TEST(StateWizardDataTest, AbsoluteJustificationAddsOffsetsAndMovesAndResizesAreSteps)
{
    const CSequenceInfo frames = Frames(2);
    CStateWizardData d = Wizard(frames, 1, 2);
    d.justification = CStateWizardData::kJustifyAbsolute;
    d.xOffset = 3;
    d.yOffset = 4;
    d.keepBorder = 1;
    d.keepFill = 1;
    // Against the old rectangle (10, 20, 110, 70) the left edge goes from 10 to 5 and the height
    // from 50 to 70. Top and width are unchanged and must get no step.
    d.newRect = {5, 20, 105, 90};
    const std::string summary = d.Summary();
    EXPECT_NE(summary.find("    - The button will be repositioned to (5, 20)\r\n"), std::string::npos);
    EXPECT_NE(summary.find("    - The button will be resized to 100 x 70\r\n"), std::string::npos);
    EXPECT_NE(summary.find("    - The frames of the animation will be positioned at (3, 4)\r\n"), std::string::npos);
    // Border and fill are kept, so the summary must not speak of clearing them.
    EXPECT_EQ(summary.find("'none'"), std::string::npos);
    EXPECT_EQ(summary.find("'Transparent'"), std::string::npos);
    std::unique_ptr<CQ8Command> command;
    ASSERT_EQ(d.BuildCommand(&command), S_OK);
    const std::vector<std::string> steps = Steps(*command);
    // Two steps for the button and five for the first frame. The offsets follow the creation of
    // the bitmap entry because they are set on that entry, number 1.
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 7),
              (std::vector<std::string>{Step(CA_SetValue, CT_Button, kPropButtonLeft, "i2:5", 0),
                                        Step(CA_SetValue, CT_Button, kPropButtonHeight, "i2:70", 0),
                                        Step(CA_Destroy, CT_BitmapEntry, 0, "", 1),
                                        Step(CA_Create, CT_BitmapEntry, kPropBitmapBitmap, "'f1.png'", 1),
                                        Step(CA_SetValue, CT_BitmapEntry, kPropBitmapJustification, "i2:0", 1, 1),
                                        Step(CA_SetValue, CT_BitmapEntry, kPropBitmapXOffset, "i2:3", 1, 1),
                                        Step(CA_SetValue, CT_BitmapEntry, kPropBitmapYOffset, "i2:4", 1, 1)}));
}

}  // namespace
