// File > Project Properties... through the real main window: the pages the
// panel type calls for, the values loaded, one undoable composite of the
// changed properties on OK or Apply (nothing when nothing changed), the
// password rules, the sensor ranges, the IR port checks and the setup page's
// refresh list and power-up popups.
#include "ModalScript.h"
#include "ProjectDialogsTestSupport.h"
#include "app/CPanelCommands.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "ui/dialogs/CIRPage.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/dialogs/CPanelRevisionPage.h"
#include "ui/dialogs/CSensorsPage.h"
#include "ui/dialogs/CSetupPage.h"
#include "ui/dialogs/CUserIRListCtrl.h"
#include "ui/viewctl/UserMessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QCoreApplication>
#include <QTest>

namespace {

using AppTest::Child;
using AppTest::ScriptedPrompt;

// Types a value into a row's "Value" cell in place and presses Enter.
void TypeCell(Ravlin5::CUserIRListCtrl& list, int row, const QString& text)
{
    // The page just came to the front: its rows get their places first.
    QCoreApplication::processEvents();
    list.BeginEdit(row, 1);
    ASSERT_TRUE(list.IsEditing());
    list.EditBox()->setText(text);
    QTest::keyClick(list.EditBox(), Qt::Key_Return);
}
using Ravlin5::CPanelPropertySheet;
using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kProjectProperties = 32863;
constexpr std::uint32_t kUndo = 57643;

class ProjectPropertiesTest : public ::testing::Test {
protected:
    ProjectPropertiesTest() : store(folder.File("settings")), support(folder.File("support")) {}
    ~ProjectPropertiesTest() override
    {
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        dm = app->GetDocManager();
        vc = app->GetViewController();
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
    }
    void NewBareProject()
    {
        CViewController::PanelDescription bare;
        bare.jobName = "Shed";
        bare.firstPageName = "Main";
        bare.panelTypeName = "Bare";
        bare.screenWidth = 640;
        bare.screenHeight = 480;
        ASSERT_EQ(vc->CreatePanel(bare), S_OK);
        panel = vc->GetIndicated(0).PanelID();
    }
    void Sheet(const std::function<void(CPanelPropertySheet&)>& script)
    {
        ASSERT_TRUE(
            AppTest::WithModal<CPanelPropertySheet>([&] { frame->RunCommand(kProjectProperties); }, script));
    }
    VARIANT Value(std::int32_t id)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, 0, 0, 0, -1, 0);
        return v;
    }
    void Set(std::int32_t id, const VARIANT& value)
    {
        CQ8Command c(CA_SetValue, CT_Panel, VARIANT::I4(id), value, panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    static QStringList Titles(CPanelPropertySheet& sheet)
    {
        QStringList titles;
        for (int i = 0; i < sheet.Tabs()->count(); ++i) titles << sheet.Tabs()->tabText(i);
        return titles;
    }
    static void Type(QWidget& page, const char* name, const QString& text)
    {
        auto* edit = Child<QLineEdit>(page, name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
        emit edit->textEdited(text);
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CQ7DocManager* dm = nullptr;
    CViewController* vc = nullptr;
    std::int32_t panel = 0;
};

TEST_F(ProjectPropertiesTest, ThePagesFollowThePanelTypesFlags)
{
    Sheet([](CPanelPropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Project Properties");
        EXPECT_EQ(Titles(sheet), QStringList({"Project Information", "Panel Setup Information", "Sensors",
                                               "IR Emitters && Receivers"}));
        EXPECT_EQ(Child<QLineEdit>(*sheet.InformationPage(), "jobName")->text(), "Lobby");
        // Without "Setup Page Designer" the setup-pages switch is not offered.
        EXPECT_TRUE(Child<QWidget>(*sheet.InformationPage(), "setupPagesProject")->isHidden());
        EXPECT_FALSE(sheet.InformationPage()->DesignerMode());
    });
    NewBareProject();
    Sheet([](CPanelPropertySheet& sheet) {
        EXPECT_EQ(Titles(sheet), QStringList({"Project Information", "Panel Setup Information"}));
        EXPECT_EQ(Child<QLineEdit>(*sheet.InformationPage(), "jobName")->text(), "Shed");
    });
    // A start page beyond the pages opens the first.
    ASSERT_TRUE(AppTest::WithModal<CPanelPropertySheet>(
        [&] { frame->PanelCommands()->ProjectProperties(3, 0); },
        [](CPanelPropertySheet& sheet) { EXPECT_EQ(sheet.Tabs()->currentIndex(), 0); }));
}

TEST_F(ProjectPropertiesTest, OneChangeIsOneUndoableCommandAndApplyTwiceBuildsNothing)
{
    const VARIANT format = Value(kPropPanelFileFormatVersion);
    Sheet([&](CPanelPropertySheet& sheet) {
        auto* apply = Child<QPushButton>(sheet, "apply");
        auto* comment = Child<QPlainTextEdit>(*sheet.InformationPage(), "jobComment");
        comment->setPlainText("one\ntwo");
        EXPECT_TRUE(apply->isEnabled());
        apply->click();
        EXPECT_EQ(sheet.LastCommandCount(), 1);
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(sheet.Apply());
        EXPECT_EQ(sheet.LastCommandCount(), 0) << "nothing changed since";
        // Two changes on two pages, then OK: one composite of two.
        Type(*sheet.InformationPage(), "dealerId", "D-1");
        sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
        Type(*sheet.SetupPage(), "wakeupString", "WAKE");
        Child<QPushButton>(sheet, "ok")->click();
        EXPECT_EQ(sheet.LastCommandCount(), 2);
        EXPECT_FALSE(sheet.isVisible());
    });
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    EXPECT_EQ(Value(kPropPanelJobComment).bstrVal(), "one\ntwo");
    EXPECT_EQ(Value(kPropPanelDealerId).bstrVal(), "D-1");
    EXPECT_EQ(Value(kPropPanelWakeupString).bstrVal(), "WAKE");
    EXPECT_EQ(Value(kPropPanelFileFormatVersion), format);
    // The composite is one undo step; the comment was the one before.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Value(kPropPanelDealerId).bstrVal(), "");
    EXPECT_EQ(Value(kPropPanelWakeupString).bstrVal(), "");
    EXPECT_EQ(Value(kPropPanelJobComment).bstrVal(), "one\ntwo");
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Value(kPropPanelJobComment).bstrVal(), "");
}

TEST_F(ProjectPropertiesTest, AJobNameTheModelRefusesIsShownAndRestored)
{
    Sheet([&](CPanelPropertySheet& sheet) {
        Type(*sheet.InformationPage(), "jobName", "a:b");
        Child<QPushButton>(sheet, "ok")->click();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(Child<QLineEdit>(*sheet.InformationPage(), "jobName")->text(), "Lobby");
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
    });
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, GetErrorMessageText(static_cast<HRESULT>(0xF0000813u)));
    EXPECT_EQ(Value(kPropPanelJobName).bstrVal(), "Lobby");
}

TEST_F(ProjectPropertiesTest, ThePasswordIsNeverLoadedAndOnlyAPasswordTypedTwiceIsApplied)
{
    struct Row {
        int protection;  // the list row: 0 none, 1 read-only, 2 locked
        const char* password;
        const char* confirmation;
        std::string message;
    };
    const std::vector<Row> rows = {
        {2, "", "", "Password cannot be empty."},
        {2, "Secret", "secret", "Passwords do not match."},
        {2, "Secret", "Secret", ""},
        {2, "", "", ""},  // empty edits keep the stored password
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.password) + "/" + r.confirmation);
        prompt.messages.clear();
        Sheet([&](CPanelPropertySheet& sheet) {
            QWidget& page = *sheet.InformationPage();
            EXPECT_TRUE(Child<QLineEdit>(page, "password")->text().isEmpty());
            EXPECT_TRUE(Child<QLineEdit>(page, "confirm")->text().isEmpty());
            auto* protection = Child<QComboBox>(page, "protection");
            protection->setCurrentIndex(r.protection);
            emit protection->activated(r.protection);
            Type(page, "password", QString::fromLatin1(r.password));
            Type(page, "confirm", QString::fromLatin1(r.confirmation));
            Child<QPushButton>(sheet, "ok")->click();
            EXPECT_EQ(sheet.isVisible(), !r.message.empty());
        });
        if (r.message.empty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, r.message);
        }
        for (const auto& m : prompt.messages) EXPECT_EQ(m.text.find("Secret"), std::string::npos);
    }
    EXPECT_EQ(Value(kPropPanelProtection).iVal(), 2);
    EXPECT_EQ(Value(kPropPanelProtectionPassword).bstrVal(), "Secret");
    // "none" clears and disables both edits, and the stored password.
    Sheet([&](CPanelPropertySheet& sheet) {
        QWidget& page = *sheet.InformationPage();
        auto* protection = Child<QComboBox>(page, "protection");
        protection->setCurrentIndex(0);
        emit protection->activated(0);
        EXPECT_FALSE(Child<QLineEdit>(page, "password")->isEnabled());
        Child<QPushButton>(sheet, "ok")->click();
    });
    EXPECT_EQ(Value(kPropPanelProtection).iVal(), 0);
    EXPECT_EQ(Value(kPropPanelProtectionPassword).bstrVal(), "");
}

TEST_F(ProjectPropertiesTest, SensorValuesAreHeldToTheirRanges)
{
    ASSERT_TRUE(AppTest::WithModal<CPanelPropertySheet>(
        [&] { frame->PanelCommands()->ProjectProperties(2, kPropPanelLightSensorLevelCode); },
        [&](CPanelPropertySheet& sheet) {
            QWidget& page = *sheet.SensorsPage();
            EXPECT_EQ(sheet.Tabs()->currentWidget(), &page);
            EXPECT_EQ(page.focusWidget(), Child<QLineEdit>(page, "lightLevelCode"));
            EXPECT_EQ(Child<QLineEdit>(page, "lightLevelPort")->text(), "1") << "a port of 0 shows as 1";
            EXPECT_FALSE(Child<QWidget>(page, "cradleSensor")->isEnabled()) << "the type has no cradle sensor";
            EXPECT_TRUE(Child<QWidget>(page, "motionSensor")->isEnabled());
            for (const char* typed : {"601", "-1", "12x", "99999999999"}) {
                SCOPED_TRACE(typed);
                prompt.messages.clear();
                Type(page, "lightLevelCode", QString::fromLatin1(typed));
                Child<QPushButton>(sheet, "ok")->click();
                EXPECT_TRUE(sheet.isVisible());
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.messages[0].text, "You must enter a value in the range 0 to 600.");
                EXPECT_EQ(page.focusWidget(), Child<QLineEdit>(page, "lightLevelCode"));
            }
            Type(page, "lightLevelCode", "600");
            Child<QPushButton>(sheet, "ok")->click();
            EXPECT_FALSE(sheet.isVisible());
        }));
    EXPECT_EQ(Value(kPropPanelLightSensorLevelCode).lVal(), 600);
}

TEST_F(ProjectPropertiesTest, IrPortsMustBeUniqueWithTheFocusOnTheOffendingField)
{
    struct Row {
        int e38, e455, r38, r455;
        std::vector<int> user;
        int port;  // named in the message; 0 accepted
        const char* focus;
        int row;
    };
    const std::vector<Row> rows = {
        {5, 5, 0, 0, {0, 0, 0}, 5, "emitter38", -1},
        {5, 5, 7, 7, {0, 0, 0}, 7, "receiver38", -1},  // the receivers' clash wins
        {0, 6, 0, 0, {0, 6, 0}, 6, "emitter455", -1},
        {0, 0, 0, 0, {4, 0, 4}, 4, nullptr, 2},
        {3, 0, 3, 0, {0, 0, 0}, 0, nullptr, -1},  // receivers are not compared with emitters
        {0, 0, 0, 0, {0, 0, 9}, 0, nullptr, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.e38) + "," + std::to_string(r.e455) + "," + std::to_string(r.r38) + "," +
                     std::to_string(r.r455));
        prompt.messages.clear();
        Sheet([&](CPanelPropertySheet& sheet) {
            sheet.Tabs()->setCurrentWidget(sheet.IRPage());
            QWidget& page = *sheet.IRPage();
            Type(page, "emitter38", QString::number(r.e38));
            Type(page, "emitter455", QString::number(r.e455));
            Type(page, "receiver38", QString::number(r.r38));
            Type(page, "receiver455", QString::number(r.r455));
            Ravlin5::CUserIRListCtrl* list = sheet.IRPage()->UserIRList();
            ASSERT_EQ(list->rowCount(), 3) << "one row per port, read or not";
            for (int i = 0; i < 3; ++i) TypeCell(*list, i, QString::number(r.user[static_cast<std::size_t>(i)]));
            Child<QPushButton>(sheet, "ok")->click();
            EXPECT_EQ(sheet.isVisible(), r.port != 0);
            if (r.focus != nullptr) EXPECT_EQ(page.focusWidget(), Child<QLineEdit>(page, r.focus));
            if (r.row >= 0) EXPECT_EQ(list->currentRow(), r.row);
        });
        if (r.port == 0) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text,
                      "IR Channel Ports must be unique; duplicate of Port " + std::to_string(r.port) + " found.");
        }
    }
    // The last row set user IR port 3 alone.
    for (const auto& [port, want] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 9}}) {
        VARIANT v;
        ASSERT_EQ(dm->GetUserIRPort(panel, &v, port), S_OK);
        EXPECT_EQ(v.lVal(), want) << port;
    }
    // A typed value out of range is refused and the old one stays.
    Sheet([&](CPanelPropertySheet& sheet) {
        sheet.Tabs()->setCurrentWidget(sheet.IRPage());
        Ravlin5::CUserIRListCtrl* list = sheet.IRPage()->UserIRList();
        prompt.messages.clear();
        TypeCell(*list, 0, "150");
        EXPECT_EQ(list->CellText(0, 1), "0");
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, "You must enter a value in the range 0 to 100.");
        TypeCell(*list, 0, "12abc");
        EXPECT_EQ(list->CellText(0, 1), "12");
        // The user adds and deletes no ports.
        list->BeginEdit(0, 0);
        EXPECT_FALSE(list->IsEditing()) << "the port column is fixed";
        list->selectRow(1);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(list->rowCount(), 3);
    });
}

TEST_F(ProjectPropertiesTest, TheRefreshListOffersTheResolutionsTextsAndAnEmptyListKeepsTheRate)
{
    Set(kPropPanelRefreshRate, VARIANT::I2(75));
    Sheet([&](CPanelPropertySheet& sheet) {
        sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
        auto* rates = Child<QComboBox>(*sheet.SetupPage(), "refreshRate");
        ASSERT_EQ(rates->count(), 2);
        EXPECT_EQ(rates->currentText(), "75 Hz");
        Type(*sheet.SetupPage(), "sleepString", "SLEEP");
        Child<QPushButton>(sheet, "ok")->click();
    });
    EXPECT_EQ(Value(kPropPanelRefreshRate).iVal(), 75);
    NewBareProject();
    Set(kPropPanelRefreshRate, VARIANT::I2(75));
    Sheet([&](CPanelPropertySheet& sheet) {
        sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
        EXPECT_EQ(Child<QComboBox>(*sheet.SetupPage(), "refreshRate")->count(), 0);
        Type(*sheet.SetupPage(), "sleepString", "SLEEP");
        Child<QPushButton>(sheet, "ok")->click();
        EXPECT_EQ(sheet.LastCommandCount(), 1) << "the sleep string alone";
    });
    EXPECT_EQ(Value(kPropPanelRefreshRate).iVal(), 75);
    EXPECT_EQ(Value(kPropPanelSleepString).bstrVal(), "SLEEP");
}

TEST_F(ProjectPropertiesTest, PowerUpPopupsAreAddedRemovedAndMoved)
{
    for (const char* name : {"Volume", "Alarm", "Clock"}) {
        CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr(name), panel, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    Sheet([&](CPanelPropertySheet& sheet) {
        sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
        QWidget& page = *sheet.SetupPage();
        EXPECT_EQ(Child<QComboBox>(page, "inactivityPage")->currentText(), "<none>");
        EXPECT_TRUE(Child<QPushButton>(sheet, "apply")->isEnabled()) << "<none> marks the page at once";
        auto* add = Child<QPushButton>(page, "addPopup");
        auto* remove = Child<QPushButton>(page, "removePopup");
        auto* up = Child<QPushButton>(page, "movePopupUp");
        auto* list = Child<QListWidget>(page, "powerUpPopups");
        EXPECT_TRUE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        // Picking two at once appends both in alphabetical order and selects the first.
        ASSERT_TRUE(AppTest::WithModal<QDialog>([&] { add->click(); }, [](QDialog& dialog) {
            auto* offered = Child<QListWidget>(dialog, "popupPages");
            ASSERT_EQ(offered->count(), 3);
            offered->item(2)->setSelected(true);  // Volume
            offered->item(0)->setSelected(true);  // Alarm
            Child<QPushButton>(dialog, "ok")->click();
        }));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "Alarm");
        EXPECT_EQ(list->item(1)->text(), "Volume");
        EXPECT_EQ(list->currentRow(), 0);
        ASSERT_TRUE(AppTest::WithModal<QDialog>([&] { add->click(); }, [](QDialog& dialog) {
            auto* offered = Child<QListWidget>(dialog, "popupPages");
            ASSERT_EQ(offered->count(), 1) << "never one already in the list";
            offered->item(0)->setSelected(true);
            Child<QPushButton>(dialog, "ok")->click();
        }));
        EXPECT_FALSE(add->isEnabled()) << "every popup page is in the list";
        list->setCurrentRow(2);
        up->click();
        EXPECT_EQ(list->item(1)->text(), "Clock");
        list->setCurrentRow(2);
        remove->click();
        EXPECT_TRUE(add->isEnabled());
        EXPECT_EQ(list->currentRow(), 1) << "the new last entry";
        Child<QPushButton>(sheet, "apply")->click();
        EXPECT_TRUE(sheet.Apply());
        EXPECT_EQ(sheet.LastCommandCount(), 0) << "a second apply finds nothing";
    });
    const VARIANT popups = Value(kPropPanelPowerUpPopupPage);
    ASSERT_EQ(popups.vt(), VT_ARRAY | VT_BSTR);
    ASSERT_EQ(popups.parray()->ElementCount(), 2u);
    EXPECT_EQ(popups.parray()->At(0).bstrVal(), "Alarm");
    EXPECT_EQ(popups.parray()->At(1).bstrVal(), "Clock");
}

TEST_F(ProjectPropertiesTest, AutomaticAllocationBringsTheCountsIntoRange)
{
    Sheet([&](CPanelPropertySheet& sheet) {
        sheet.Tabs()->setCurrentWidget(sheet.SetupPage());
        QWidget& page = *sheet.SetupPage();
        auto* ports = Child<QLineEdit>(page, "portCount");
        auto* channels = Child<QLineEdit>(page, "channelCount");
        EXPECT_TRUE(ports->isHidden()) << "calculated at first";
        Child<QRadioButton>(page, "portSpecify")->click();
        Child<QRadioButton>(page, "channelSpecify")->click();
        EXPECT_FALSE(ports->isHidden());
        Type(page, "portCount", "0");
        Type(page, "channelCount", "5000");
        Child<QRadioButton>(page, "portAuto")->click();
        Child<QRadioButton>(page, "channelAuto")->click();
        EXPECT_EQ(ports->text(), "1");
        EXPECT_EQ(channels->text(), "4000");
        Child<QRadioButton>(page, "channelSpecify")->click();
        Type(page, "channelCount", "250");
        Type(page, "blinkRate", "256");
        Child<QPushButton>(sheet, "ok")->click();
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, "You must enter a value in the range 0 to 255.");
        Type(page, "blinkRate", "12");
        Child<QPushButton>(sheet, "ok")->click();
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(Value(kPropPanelChannelCount).lVal(), 250);
    EXPECT_NE(Value(kPropPanelSpecifyChannelCount).boolVal(), VARIANT_FALSE);
    EXPECT_EQ(Value(kPropPanelSpecifyPortCount).boolVal(), VARIANT_FALSE);
    EXPECT_EQ(Value(kPropPanelBlinkRate).iVal(), 12);
}

TEST_F(ProjectPropertiesTest, WithLockEditsOnlyCancelRemains)
{
    Set(kPropPanelLockEdits, VARIANT::Bool(true));
    Sheet([](CPanelPropertySheet& sheet) {
        EXPECT_TRUE(Child<QPushButton>(sheet, "ok")->isHidden());
        EXPECT_TRUE(Child<QPushButton>(sheet, "apply")->isHidden());
        EXPECT_FALSE(Child<QPushButton>(sheet, "cancel")->isHidden());
    });
}

}  // namespace
