// "Edit Custom Action" checks its ranges and keeps "none" for empty texts;
// "Find Action" gives and takes one criterion per kind, keeps line breaks as
// line feeds and never takes a custom action from an item.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "support/RecordingPrompt.h"
#include "ui/editors/actions/CActionSingleDlg.h"
#include "ui/editors/actions/CActionSinglePropertyItem.h"
#include "ui/editors/actions/CCustomActionListEntry.h"
#include "ui/editors/actions/CEditCustomActionDlg.h"
#include "ui/editors/actions/CLaunchActionListEntry.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using namespace Ravlin5;
using RavlinTestSupport::RecordingPrompt;

class ActionDialogsTest : public ::testing::Test {
protected:
    ActionDialogsTest() { InitializePropertyDictionary(); }
    // No dialog is handed this object, yet the refusal messages are read from it, so it has to be
    // alive before a dialog can report anything. As a member it is built before the test body
    // runs, and each test starts with an empty list of messages.
    RecordingPrompt prompt;
};

TEST_F(ActionDialogsTest, TheCustomActionDialogRefusesOutOfRangeNumbersAndKeepsNoneForEmptyTexts)
{
    CCustomActionListEntry entry;
    entry.SetPort(3);
    // The entry counts its values from 1 and the dialog counts its text fields from 0, so value 1
    // appears in TextEdit(0). TextEdit(3) comes after the values and is read back further down
    // with GetText().
    entry.SetValue(1, "abc");
    CEditCustomActionDlg dialog(nullptr);
    dialog.SetEntry(entry);
    // "none" shows as an empty field.
    EXPECT_EQ(dialog.TextEdit(0)->text(), QStringLiteral("abc"));
    EXPECT_TRUE(dialog.TextEdit(1)->text().isEmpty());
    // Visibility is how the test tells the two outcomes apart: a refused accept() leaves the
    // dialog open, a successful one closes it. Without show() the checks on refused input would
    // fail.
    dialog.show();
    struct Row {
        const char* id;
        const char* type;
        const char* flag;
        const char* message;
    };
    // Each row has one bad field and two good ones, so the message can be tied to that field. ID
    // and type must start at 1, while a flag of 0 is allowed. A text that is no number, such as
    // "x", gets the same range message as 65536.
    const Row refused[] = {
        {"0", "1", "0", "You must enter a value in the range 1 to 65535."},
        {"65536", "1", "0", "You must enter a value in the range 1 to 65535."},
        {"5", "0", "0", "You must enter a value in the range 1 to 65535."},
        {"5", "1", "65536", "You must enter a value in the range 0 to 65535."},
        {"5", "1", "x", "You must enter a value in the range 0 to 65535."},
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(::testing::Message() << r.id << "/" << r.type << "/" << r.flag);
        dialog.IdEdit()->setText(QString::fromLatin1(r.id));
        dialog.TypeEdit()->setText(QString::fromLatin1(r.type));
        dialog.FlagEdit()->setText(QString::fromLatin1(r.flag));
        // The messages pile up over the rows, so without this the check for exactly one message
        // would fail from the second row on.
        prompt.messages.clear();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages.front().text, r.message);
    }
    dialog.IdEdit()->setText(QStringLiteral("5"));
    // Both ends of the allowed ranges are used here: 65535 is the highest type and 0 the lowest
    // flag, and neither may be refused.
    dialog.TypeEdit()->setText(QStringLiteral("65535"));
    dialog.FlagEdit()->setText(QStringLiteral("0"));
    // This field held "abc" from the entry. Clearing it must store "none" as value 1, neither the
    // old text nor an empty one.
    dialog.TextEdit(0)->clear();
    dialog.TextEdit(3)->setText(QStringLiteral("Hello"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // The result goes into a fresh entry, so the port 3 checked below must have passed through the
    // dialog from SetEntry().
    CCustomActionListEntry out;
    dialog.GetEntry(&out);
    std::string value;
    out.GetValue(1, &value);
    EXPECT_EQ(value, "none");
    EXPECT_EQ(out.GetText(), "Hello");
    EXPECT_EQ(out.GetId(), 5);
    EXPECT_EQ(out.GetType(), 65535);
    EXPECT_EQ(out.GetPort(), 3);  // the port is edited in the row
}

TEST_F(ActionDialogsTest, FindActionKeepsLineBreaksAndResetsAFlipThatLosesItsAnimation)
{
    // A string typed over two lines keeps a line feed between them.
    CActionSingleDlg text(2, 0, nullptr, nullptr, nullptr);
    // The carriage return and line feed together count as one line break. The second dialog gets a
    // bare line feed and must end with the same text, so neither form leaves a carriage return or
    // an extra empty line.
    text.ValueEditor()->setPlainText(QStringLiteral("first\r\nsecond"));
    text.accept();
    EXPECT_EQ(text.Entry()->GetValueText(), "first\nsecond");
    CActionSingleDlg lines(2, 0, nullptr, nullptr, nullptr);
    lines.ValueEditor()->setPlainText(QStringLiteral("first\nsecond"));
    lines.accept();
    EXPECT_EQ(lines.Entry()->GetValueText(), "first\nsecond");

    // Every field is set away from the value expected after the change (animation 3, origin 1,
    // duration 20, text "Main"), so the checks for 0, 0, 15 and "n/a" prove a real reset.
    CPgFlipctionListEntry animated;
    animated.SetFlipAction(10);
    animated.SetAnimation(3);
    animated.SetOrigin(1);
    animated.SetDuration(20);
    animated.SetValueText("Main");
    CActionSingleDlg flip(5, 0, &animated, nullptr, nullptr);
    flip.OnPageFlipAction(8);
    // Entry() is seen through the base class, and the cast is needed to reach the animation
    // fields. A null result would mean that the dialog no longer holds a page flip.
    const auto* entry = dynamic_cast<const CPgFlipctionListEntry*>(flip.Entry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetValueText(), "n/a");
    EXPECT_EQ(entry->GetAnimation(), 0);
    EXPECT_EQ(entry->GetOrigin(), 0);
    EXPECT_EQ(entry->GetDuration(), 15);

    CLaunchActionListEntry show;
    show.SetLaunchAction(1);
    CActionSingleDlg launch(3, 0, &show, nullptr, nullptr);
    // A child widget reports itself invisible while its window is hidden, so the dialog must be
    // shown before the editor and the combo box can be compared.
    launch.show();
    launch.OnLaunchAction(3);
    EXPECT_EQ(launch.Entry()->GetValueText(), "n/a");
    EXPECT_TRUE(launch.ValueEditor()->isVisible());
    EXPECT_FALSE(launch.ValueCombo()->isVisible());
}

TEST_F(ActionDialogsTest, TheCriterionRowTakesEveryKindButCustomFromAnItem)
{
    const auto item = [](std::int32_t id, const char* text) {
        VARIANT v = VARIANT::Bstr(text);
        return std::make_unique<CQ7DataModelItem>(id, &v);
    };
    struct Row {
        std::int32_t id;
        // The return value expected from SetFromItem(): 1 when the item is taken, 0 when it is
        // refused. It also selects which result of WriteCriterion() is checked.
        int taken;
        const char* shown;
    };
    // The source item has only a text and no children, so the missing details show as defaults:
    // port 1 for a command or string, "[none]" for a launch or page flip.
    const Row rows[] = {{kPropActionCommand, 1, "Port 1 - PLAY"},
                        {kPropActionString, 1, "Port 1 - PLAY"},
                        {kPropActionLaunch, 1, "[none] PLAY"},
                        {kPropActionPageFlip, 1, "[none] PLAY"},
                        {kPropActionCustom, 0, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CActionSinglePropertyItem criterion("Find", 0, r.id, nullptr);
        const auto source = item(r.id, "PLAY");
        EXPECT_EQ(criterion.SetFromItem(source.get(), false), r.taken);
        EXPECT_EQ(criterion.GetValueText(), r.shown);
        std::unique_ptr<CQ7DataModelItem> written;
        if (r.taken == 0) {
            // After a refused item the criterion has nothing to write, and it says so with E_FAIL
            // instead of producing an empty item.
            EXPECT_EQ(criterion.WriteCriterion(&written), E_FAIL);
            continue;
        }
        ASSERT_EQ(criterion.WriteCriterion(&written), S_OK);
        EXPECT_EQ(written->PropertyId(), r.id);
        // What is written is the bare text, not the form shown in the row: "Port 1 - PLAY" on
        // screen is still "PLAY" in the item.
        EXPECT_EQ(written->Value(), VARIANT::Bstr("PLAY"));
    }
}

}  // namespace
