// Panel > Verify Event Actions and Verify Function Maps in the real main
// window, and the report's rows and double-click.
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"

#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CResultsSlots.h"
#include "app/MenuCommandIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CSaveAsPanelTypeProgress.h"
#include "ui/shell/CStatusReportDlg.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the tests against a started program: the base fixture supplies the frame, the document
// manager, the view controller and a prompt that records messages. Tests send menu commands
// through the frame, then read either the window in the results slot or the recorded messages.
// Both must be read right after the command they belong to, since a later command can replace or
// empty them.
class VerifyEventActionsAppTest : public AppTest::ProgramFixture<> {
protected:
    // Start() comes first, because the lookup uses the document manager and panel id of the
    // running program. A constructor can't use ASSERT_EQ, which returns from its function, so a
    // failed lookup is reported but the test body still runs.
    VerifyEventActionsAppTest()
    {
        Start();
        EXPECT_EQ(dm->FindPanelObject(panelId, &panel), S_OK);
    }

    // Hides the base method of the same name, hence the qualified call inside; unqualified, it
    // would find only this two-argument form and not compile.
    std::int32_t CreateButton(std::int16_t left, std::int16_t top)
    {
        const std::int32_t button = ProgramFixture::CreateButton();
        SetButton(button, kPropButtonLeft, VARIANT::I2(left));
        SetButton(button, kPropButtonTop, VARIANT::I2(top));
        return button;
    }
    // A page flip (standard page) to the named page in the button's press event.
    void AddFlip(std::int32_t buttonId, const std::string& target)
    {
        CQ7Page* page = nullptr;
        // The ASSERT lines leave only this helper: after a failure here the calling test goes on,
        // without the flip.
        ASSERT_EQ(panel->GetPage(pageId, &page), S_OK);
        CQ7Button* button = nullptr;
        ASSERT_EQ(page->GetButton(buttonId, &button), S_OK);
        Q8DataModel::CQ8ActionList* list = nullptr;
        ASSERT_EQ(button->GetActionContainer()->GetActionList(2, &list), S_OK);
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(5, &a), S_OK);
        // The target is plain text and isn't matched against the pages here, so "Nowhere" is
        // stored and left for the verify command to find.
        a->SetProperty(Q8DataModel::ActionTypeToPropertyId(5), VARIANT::Bstr(target));
        a->SetProperty(0x748, VARIANT::I2(1));
        std::int32_t id = -1;
        // The list takes ownership and a is empty afterwards, so the properties have to be set
        // before this line.
        ASSERT_EQ(list->AddAction(std::move(a), &id, false), S_OK);
    }
    // Null for an empty slot and also for a window of another class, so null alone doesn't prove
    // that the slot is empty.
    CStatusReportDlg* Report() const
    {
        return qobject_cast<CStatusReportDlg*>(frame->ResultsSlots().Get(EResultsSlot::Results));
    }
    std::string PageName() const
    {
        VARIANT v;
        dm->GetProperty(kPropPageName, &v, panelId, pageId, 0, 0, -1, 0);
        return v.bstrVal();
    }

    // Filled by the constructor and not owned here.
    CQ7Panel* panel = nullptr;
};

// Follows one invalid flip from the report to its button, through the button's deletion, to a new
// run without findings. Each block builds on the state left by the one before, so they can't be
// reordered.
TEST_F(VerifyEventActionsAppTest, ReportListsInvalidFlipsAndLeadsToTheButton)
{
    // A button without a flip: it must not get a row, so the single row below has to belong to the
    // other one.
    CreateButton(30, 40);
    const std::int32_t broken = CreateButton(100, 60);
    AddFlip(broken, "Nowhere");

    // Both menu entries are open with a panel; Verify Event Actions is not
    // while a results window is.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_PANEL_VERIFY_EVENT_ACTIONS)->isEnabled());
    EXPECT_TRUE(frame->Command(ID_PANEL_VERIFY_FUNCTION_MAPS)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_VERIFY_EVENT_ACTIONS));
    // isEnabled() shows what the last update left, so the states are refreshed again now that the
    // results window is open.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Command(ID_PANEL_VERIFY_EVENT_ACTIONS)->isEnabled());
    EXPECT_EQ(prompt.progress, 0);  // the status window came and went
    CStatusReportDlg* report = Report();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Errors & Warnings Report"));
    EXPECT_EQ(report->ErrorsList()->topLevelItemCount(), 0);
    // Stops the test on a wrong count, because topLevelItem(0) of an empty list is null and is
    // used right below.
    ASSERT_EQ(report->WarningsList()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = report->WarningsList()->topLevelItem(0);
    EXPECT_EQ(row->text(0).toStdString(), PageName());
    EXPECT_EQ(row->text(1), QStringLiteral("Button"));
    EXPECT_EQ(row->text(2), QStringLiteral("n/a"));
    EXPECT_EQ(row->text(3), QStringLiteral("Invalid Page Flip Located."));
    // The button id isn't among the texts checked above; the link back to the button is the record
    // behind the row.
    ASSERT_NE(CStatusReportDlg::ItemOf(row), nullptr);
    EXPECT_EQ(CStatusReportDlg::ItemOf(row)->buttonId, broken);

    // A double-click selects the button on its page; the report stays.
    vc->SetSelectionSource(0);
    // Emitting the signal by hand doesn't select the row as a real double-click would, so it is
    // selected first.
    row->setSelected(true);
    emit report->WarningsList()->itemDoubleClicked(row, 0);
    ASSERT_EQ(vc->GetSelection().size(), 1u);
    EXPECT_EQ(vc->GetSelection().front().ButtonID(), broken);
    EXPECT_EQ(Report(), report);

    // The button deleted: the record leads nowhere.
    CQ8Command destroy(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, broken, 0, 0, 0, 0, 0, 0, 0, 0,
                       0);
    // The open report isn't rebuilt by the deletion. Its row is still selected and still carries
    // the id of the deleted button, which is what GoToItem() meets below.
    ASSERT_EQ(vc->ProcessCommand(&destroy, CViewController::kModeNormal), S_OK);
    prompt.messages.clear();
    report->GoToItem(report->WarningsList());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The selected item does not contain a reference to a valid button or page");

    // Verifying again replaces the report: nothing invalid is left.
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_VERIFY_EVENT_ACTIONS));
    // A widget passed to deleteLater() goes away only when its DeferredDelete event is delivered.
    // No event loop runs between these lines, so the event is delivered by hand before the slot is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Report(), nullptr);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "No invalid page flips found.");
    // Errors & Warnings Report of the same panel: nothing to show.
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(ID_ERRORS_REPORT));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "No errors or warnings exist for this panel.");
}

TEST_F(VerifyEventActionsAppTest, PanelRecordsBeepAndTheReportCommandReopensTheLists)
{
    // A record is a comma-separated line whose first field is the page id and whose text follows
    // the seventh comma. The 0 in front makes this row a "Panel" row, and the text keeps its
    // leading blank.
    panel->ResultLists().AddError("0,0,0,logo.png,0,0,0, Truncated image name due to enforced limits.");
    // This record starts with the id of a real page, so GoToItem() has somewhere to go.
    panel->ResultLists().AddWarning(std::to_string(pageId) + ",0,0,Main,0,0,1,Invalid Action(s) Located.");
    ASSERT_TRUE(frame->RunCommand(ID_ERRORS_REPORT));
    CStatusReportDlg* report = Report();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->ErrorsList()->topLevelItemCount(), 1);
    EXPECT_EQ(report->ErrorsList()->topLevelItem(0)->text(1), QStringLiteral("Panel"));
    EXPECT_EQ(report->ErrorsList()->topLevelItem(0)->text(3),
              QStringLiteral(" Truncated image name due to enforced limits."));
    int beeps = 0;
    // Replaces the sound with a counter. It refers to the local beeps, which must outlive the
    // calls made through the report.
    report->beep = [&] { ++beeps; };
    report->ErrorsList()->topLevelItem(0)->setSelected(true);
    report->GoToItem(report->ErrorsList());
    EXPECT_EQ(beeps, 1);
    // A page record shows the page and clears its selection.
    report->WarningsList()->topLevelItem(0)->setSelected(true);
    // The count stays at 1 and no message appears: a record with a valid page is followed, not
    // refused.
    report->GoToItem(report->WarningsList());
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_TRUE(vc->GetSelection().empty());
    // The same panel again keeps the open window.
    frame->RunCommand(ID_ERRORS_REPORT);
    // The same pointer must come back, whereas Verify Event Actions replaces its report.
    EXPECT_EQ(Report(), report);
}

TEST_F(VerifyEventActionsAppTest, VerifyFunctionMapsRebuildsAndMarksTheProjectModified)
{
    const std::int32_t button = CreateButton(10, 10);
    // Sets the code through the command path before the first copy of the maps is taken, so both
    // copies are made with the code in place.
    CQ8Command code(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonChannelCode), VARIANT::I4(21), panelId, pageId,
                    button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&code, CViewController::kModeNormal), S_OK);
    std::vector<CQXCodeMap> before;
    dm->GetChannelCodeMaps(panelId, &before);
    // Clears the modified flag after the set-up edits; otherwise the last check could pass without
    // the verify command having set it.
    panel->MarkSaved();
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_VERIFY_FUNCTION_MAPS));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Verification of Function Maps complete.");
    // The style can hold other bits, such as the button set, so only the icon bits are compared.
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONINFORMATION);
    std::vector<CQXCodeMap> after;
    dm->GetChannelCodeMaps(panelId, &after);
    // The loop indexes both lists with one counter, so equal sizes are needed first. The order of
    // the entries has to match too.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Code(), before[i].Code());
        EXPECT_EQ(after[i].ButtonId(), before[i].ButtonId());
    }
    EXPECT_EQ(panel->GetModifiedFlag(), VARIANT_TRUE);
}

TEST_F(VerifyEventActionsAppTest, AnExecutedConversionShowsItsResults)
{
    // Packs records into a VARIANT array of strings, the form in which the command carries its
    // result lists.
    auto lines = [](const std::vector<std::string>& records) {
        auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) array->At(i) = VARIANT::Bstr(records[i]);
        return VARIANT::Array(std::move(*array));
    };
    CQ8Command conversion(CA_Convert, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // One record here and two in the second list, so the counts below tell them apart: the value
    // list fills the errors (1), the second list the warnings (2).
    conversion.SetValueList(lines({"5,0,0,Main,0,0,1,Value cleared; Channel 3 is reserved on Port 1 for device X."}));
    conversion.SetSecondValueList(lines({"0,0,0,background.png,0,0,0, Truncated image name due to enforced limits.",
                                         "7,0,0,Sub,0,0,0, Converted Sub-Page to Standard Popup."}));
    // Another panel command announced with the same hint brings nothing.
    CQ8Command other(CA_Save, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    frame->OnHintObject(nullptr, VC_HINT_PANEL_CODES_PROCESSED, &other, 0, 0);
    EXPECT_EQ(frame->ResultsSlots().Get(EResultsSlot::Results), nullptr);

    frame->OnHintObject(nullptr, VC_HINT_PANEL_CODES_PROCESSED, &conversion, 0, 0);
    auto* results = qobject_cast<CSaveAsPanelTypeProgress*>(frame->ResultsSlots().Get(EResultsSlot::Results));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->PanelId(), panelId);
    ASSERT_EQ(results->ErrorsList()->topLevelItemCount(), 1);
    ASSERT_EQ(results->WarningsList()->topLevelItemCount(), 2);
    EXPECT_EQ(results->WarningsList()->topLevelItem(1)->text(3), QStringLiteral(" Converted Sub-Page to Standard Popup."));
    // Page id 7 in the first field gives "Page", where the 0 of the panel record in the earlier
    // test gave "Panel".
    EXPECT_EQ(results->WarningsList()->topLevelItem(1)->text(1), QStringLiteral("Page"));
    // OK closes it once control is back in the event loop.
    results->accept();
    // processEvents() runs the queued close but doesn't deliver deferred deletes outside an event
    // loop, hence the separate call after it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->ResultsSlots().Get(EResultsSlot::Results), nullptr);
}

}  // namespace
