// The main frame's results slots and the errors-and-warnings report,
// offscreen.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CResultsSlots.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CStatusReportDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

VARIANT Lines(const std::vector<std::string>& lines)
{
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) array->At(i) = VARIANT::Bstr(lines[i]);
    return VARIANT::Array(std::move(*array));
}

std::vector<QStringList> Rows(const QTreeWidget* list)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c) row << list->topLevelItem(i)->text(c);
        rows.push_back(row);
    }
    return rows;
}

class ResultsWindowsTest : public ::testing::Test {
protected:
    ResultsWindowsTest() : store(folder.File("settings")) {}
    ~ResultsWindowsTest() override
    {
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    // A source with findings for panels 1 and 2 only; counts its calls.
    void UseReportSource()
    {
        frame->SetEventActionReportSource([this](std::int32_t panel, VARIANT* errors, VARIANT* warnings) -> HRESULT {
            ++asked;
            if (panel == 1) {
                *errors = Lines({"12,0,0,Main,0,0,1,Invalid Action(s) Located.", "5,0,0,Short,0,0,too few",
                                 "600,3,0,Popup1,10,20,1,Invalid, with commas, kept"});
                *warnings = Lines({"5,7,2,Main,100,40,2,a border finding",
                                   "0,0,0,logo.png,0,0,0, Truncated image name due to enforced limits.",
                                   "x7,,0,Odd,0,0,4,non-numeric ids read as 0"});
                return S_OK;
            }
            if (panel == 2) {
                *warnings = Lines({"1,0,0,A,0,0,1,w"});  // no errors: that variant stays empty
                return S_OK;
            }
            return S_FALSE;
        });
    }
    CStatusReportDlg* Report() const
    {
        return qobject_cast<CStatusReportDlg*>(frame->ResultsSlots().Get(EResultsSlot::Results));
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    int asked = 0;
};

TEST(ResultsSlotsTest, CloseMessagesFailuresAndOccupiedSlots)
{
    struct Row {
        std::uint32_t message;
        EResultsSlot slot;
    };
    const std::vector<Row> rows = {{1079, EResultsSlot::PowerAssign}, {1080, EResultsSlot::Results},
                                   {1081, EResultsSlot::PasteControls}, {1082, EResultsSlot::OpenStatus},
                                   {1524, EResultsSlot::Find},         {1525, EResultsSlot::FindReplace}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EResultsSlot slot = EResultsSlot::Results;
        ASSERT_TRUE(CResultsSlots::SlotForCloseMessage(row.message, &slot));
        EXPECT_EQ(slot, row.slot);
        EXPECT_EQ(CResultsSlots::CloseMessage(row.slot), row.message);
    }
    EXPECT_FALSE(CResultsSlots::SlotForCloseMessage(1083, nullptr));
    EXPECT_FALSE(CResultsSlots::SlotForCloseMessage(1078, nullptr));

    CResultsSlots holder;
    int changes = 0;
    holder.changed = [&] { ++changes; };
    // A factory that throws or makes nothing leaves the slot empty.
    EXPECT_EQ(holder.Fill(EResultsSlot::PasteControls, [] () -> QWidget* { throw std::runtime_error("x"); },
                         "Paste Controls"),
              nullptr);
    EXPECT_EQ(holder.Fill(EResultsSlot::PowerAssign, [] { return static_cast<QWidget*>(nullptr); }, "Power Assign"),
              nullptr);
    EXPECT_FALSE(holder.IsOccupied(EResultsSlot::PasteControls));
    EXPECT_FALSE(holder.IsOccupied(EResultsSlot::PowerAssign));
    EXPECT_EQ(changes, 0);
    // Closing an empty slot does nothing.
    holder.Empty(EResultsSlot::Find);
    EXPECT_EQ(changes, 0);

    QWidget* made = holder.Fill(EResultsSlot::Find, [] { return new QWidget; }, "Find");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    int calls = 0;
    EXPECT_EQ(holder.Fill(EResultsSlot::Find, [&] { ++calls; return new QWidget; }, "Find"), made);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(holder.IsOccupied(EResultsSlot::FindReplace));
    QPointer<QWidget> watch = made;
    holder.Empty(EResultsSlot::Find);
    EXPECT_FALSE(holder.IsOccupied(EResultsSlot::Find));
    EXPECT_EQ(changes, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());

    // What is left goes with the holder.
    QPointer<QWidget> left;
    {
        CResultsSlots other;
        left = other.Fill(EResultsSlot::OpenStatus, [] { return new QWidget; }, "Open Status");
        ASSERT_FALSE(left.isNull());
    }
    EXPECT_TRUE(left.isNull());
}

TEST_F(ResultsWindowsTest, ReportShowsLinesAndIsKeptOrReplacedByPanel)
{
    Start();
    UseReportSource();
    frame->ShowErrorsReport(1);
    CStatusReportDlg* first = Report();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->PanelId(), 1);
    const QStringList columns = {"Page", "Level", "State", "Description"};
    for (QTreeWidget* list : {first->ErrorsList(), first->WarningsList()}) {
        ASSERT_EQ(list->columnCount(), 4);
        QStringList header;
        for (int c = 0; c < 4; ++c) header << list->headerItem()->text(c);
        EXPECT_EQ(header, columns);
    }
    // A line with too few commas is left out; the description keeps its
    // commas and its leading blank; a state number of 0 shows "n/a".
    const std::vector<QStringList> errors = {{"Main", "Page", "n/a", "Invalid Action(s) Located."},
                                             {"Popup1", "Button", "n/a", "Invalid, with commas, kept"}};
    EXPECT_EQ(Rows(first->ErrorsList()), errors);
    const std::vector<QStringList> warnings = {{"Main", "Button", "2", "a border finding"},
                                               {"logo.png", "Panel", "n/a",
                                                " Truncated image name due to enforced limits."},
                                               {"Odd", "Panel", "n/a", "non-numeric ids read as 0"}};
    EXPECT_EQ(Rows(first->WarningsList()), warnings);
    const CStatusReportItem* item = CStatusReportDlg::ItemOf(first->ErrorsList()->topLevelItem(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->panelId, 1);
    EXPECT_EQ(item->objectId, 600);
    EXPECT_EQ(item->buttonId, 3);

    // The same panel again (also as the frame message): the open report stays.
    EXPECT_EQ(frame->OnShowErrorsReportMessage(0, 1), 1);
    EXPECT_EQ(Report(), first);
    EXPECT_EQ(asked, 1);

    // Another panel replaces it; an empty list shows no lines.
    QPointer<CStatusReportDlg> old = first;
    frame->ShowErrorsReport(2);
    CStatusReportDlg* second = Report();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->PanelId(), 2);
    EXPECT_EQ(second->ErrorsList()->topLevelItemCount(), 0);
    EXPECT_EQ(second->WarningsList()->topLevelItemCount(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ResultsWindowsTest, NothingToReportClosingAndTheCommand)
{
    Start();
    UseReportSource();
    // Panel ids of 0 and below do nothing; a panel without findings gives
    // the message and no window.
    frame->ShowErrorsReport(0);
    frame->ShowErrorsReport(-3);
    EXPECT_EQ(asked, 0);
    frame->ShowErrorsReport(7);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "No errors or warnings exist for this panel.");
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(Report(), nullptr);

    // The report closing itself empties the slot once control is back in the
    // event loop; the window goes.
    frame->ShowErrorsReport(1);
    QPointer<CStatusReportDlg> report = Report();
    ASSERT_FALSE(report.isNull());
    report->reject();
    EXPECT_EQ(Report(), report.data());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Report(), nullptr);
    EXPECT_TRUE(report.isNull());
    // Close messages answer 1 for the find windows, 0 for the others, also
    // when their slot is empty.
    EXPECT_EQ(frame->OnResultsWindowClosed(1080), 0);
    EXPECT_EQ(frame->OnResultsWindowClosed(1524), 1);
    EXPECT_EQ(frame->OnResultsWindowClosed(1525), 1);
    EXPECT_EQ(frame->OnResultsWindowClosed(1081), 0);

    // The command reports on the first indicated panel: none here, so nothing.
    EXPECT_TRUE(frame->RunCommand(ID_ERRORS_REPORT));
    EXPECT_EQ(Report(), nullptr);
}

TEST_F(ResultsWindowsTest, ColumnWidthsGrowOnlyForTextsWiderThanAllBefore)
{
    Start();
    CStatusReportDlg report(nullptr);
    report.SetPanelId(1);
    report.PrepareList(report.ErrorsList());
    report.PrepareList(report.WarningsList());
    QTreeWidget* errors = report.ErrorsList();
    QTreeWidget* warnings = report.WarningsList();
    const QFontMetrics metrics(errors->font());
    const std::string wide(40, 'W');
    const std::string lessWide(30, 'W');
    ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(lessWide)), 110);
    EXPECT_EQ(errors->columnWidth(0), 110);
    // A short name leaves the column as it was.
    EXPECT_EQ(report.AddRecord(errors, 0, "1,0,0,Main,0,0,0,x"), 0);
    EXPECT_EQ(errors->columnWidth(0), 110);
    EXPECT_EQ(report.AddRecord(errors, 1, "1,0,0," + wide + ",0,0,0,x"), 1);
    const int grown = errors->columnWidth(0);
    EXPECT_GT(grown, 110);
    // Narrower than the widest before, though wider than 110: no resize, in
    // either list (the maxima are the dialog's).
    report.AddRecord(warnings, 0, "1,0,0," + lessWide + ",0,0,0,x");
    EXPECT_EQ(warnings->columnWidth(0), 110);
    EXPECT_EQ(report.AddRecord(warnings, 1, "bad record"), -1);
    EXPECT_EQ(warnings->topLevelItemCount(), 1);
    // Preparing a filled list empties it.
    report.PrepareList(errors);
    EXPECT_EQ(errors->topLevelItemCount(), 0);
}

}  // namespace
