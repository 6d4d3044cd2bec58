// The sensor and IR sections of the programmer's report follow the
// capabilities of the project's own panel type, found by its name: a first
// record of the panel-type database (whose id equals the panel's) with other
// capabilities must not be the one read.
#include "reports/CProgrammersReport.h"
#include "reports/ReportSections.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "tests/model/resources/TreeFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace RavlinTestSupport;

namespace {

// Builds one record of the panel-type database: the name and a device class of 1 come first, then
// the capabilities passed in. A capability that is not passed has no node at all, rather than a
// false flag.
TreeNode PanelType(const std::string& name, std::vector<TreeNode> more)
{
    std::vector<TreeNode> children = {Text(kPropPanelTypePanelType, name), Short(kPropPanelTypeDeviceClass, 1)};
    // The vector was taken by value, so its nodes can be moved out without touching the caller's.
    for (TreeNode& node : more) children.push_back(std::move(node));
    return Node(kPropPanelTypePanelEntry, std::move(children));
}

// Gives each test a new document manager with one panel, whose panel-type database comes from the
// trees in m_files. A test picks its type by setting kPropPanelPanelType and then composes the
// sections. m_files is handed over by address, so it has to live as long as m_dm, which TearDown
// destroys first.
class ReportSensorTest : public ::testing::Test {
protected:
    ScopedTempFolder m_tmp;
    CSettingsStore m_store{m_tmp.File("settings")};
    TreeFiles m_files;
    std::unique_ptr<CQ7DocManager> m_dm;
    std::int32_t m_panelId = 0;
    CQ7Panel* m_panel = nullptr;

    void SetUp() override
    {
        InitializePropertyDictionary();
        // The closing slash matters, because the keys of m_files below are made by plain
        // concatenation.
        const std::string support = m_tmp.File("support") + "/";
        ASSERT_EQ(::mkdir(support.c_str(), 0700), 0);
        // The path is stored before the manager is constructed and loads its system files, so that
        // both steps find it set.
        ASSERT_EQ(m_store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support),
                  S_OK);
        m_files.files[support + "__system/graphics/draw.xma"] = Node(0x1, {});
        m_files.files[support + "PPFs/PPF.xml"] = Node(kPropPanelTypePpfDatabase, {
            // The first record: what a lookup by the panel's id would give.
            PanelType("Decoy", {Flag(kPropPanelTypeHasMotionSensor, true), Flag(kPropPanelTypeHasCradleSensor, true),
                                Flag(kPropPanelTypeHasOrv455KHzIrEmitter, true)}),
            PanelType("Kiosk-7", {Flag(kPropPanelTypeHasLightSensor, true), Flag(kPropPanelTypeHasBatteryLevel, true),
                                  Flag(kPropPanelTypeHasOrv38KHzIrEmitter, true),
                                  Flag(kPropPanelTypeHasOrv455KHzIrReceiver, true),
                                  Short(kPropPanelTypeUserIrCount, 2)}),
            PanelType("Plain", {}),
        });
        m_dm = std::make_unique<CQ7DocManager>(m_store);
        // The host goes in before LoadSystemFiles, so that the load can use the trees registered
        // above.
        m_dm->SetSystemFileHost(&m_files);
        m_dm->LoadSystemFiles();
        CQ8Command create(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // A fatal failure in SetUp skips the test body but still runs TearDown, where resetting an
        // empty m_dm does nothing.
        ASSERT_EQ(m_dm->Execute(&create), S_OK);
        m_panelId = create.PanelID();
        IDocumentPanel* document = nullptr;
        ASSERT_EQ(m_dm->FindPanel(m_panelId, &document), S_OK);
        m_panel = dynamic_cast<CQ7Panel*>(document);
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override
    {
        m_dm.reset();
        TerminatePropertyDictionary();
    }
    // Returns the command's own result, 0 in the successful calls below, or -1 when Execute fails.
    // The two levels are separate: a command can be executed and still report a result other than
    // 0.
    std::int32_t SetPanel(std::int32_t property, const VARIANT& value)
    {
        CQ8Command c(CA_SetValue, CT_Panel, VARIANT::I4(property), value, m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (m_dm->Execute(&c) != S_OK) return -1;
        std::int32_t result = -1;
        c.GetResult(&result);
        return result;
    }
    std::string Sections()
    {
        CQ7PPF type;
        // The type is looked up on each call, so it follows the name the test has just set. A name
        // that is not found is passed on as a null type.
        const bool known = ReportSections::FindOwnPanelType(*m_panel, &type);
        std::string out;
        ReportSections::AppendSensorsAndIR(*m_panel, known ? &type : nullptr, &out);
        return out;
    }
};

}  // namespace

TEST_F(ReportSensorTest, CapabilitiesOfTheProjectsOwnPanelType)
{
    ASSERT_EQ(SetPanel(kPropPanelPanelType, VARIANT::Bstr("Kiosk-7")), 0);
    ASSERT_EQ(SetPanel(kPropPanelLightSensorChannelPort, VARIANT::I4(1)), 0);
    ASSERT_EQ(SetPanel(kPropPanelLightSensorChannelCode, VARIANT::I4(10)), 0);
    ASSERT_EQ(SetPanel(kPropPanelLightSensorLevelPort, VARIANT::I4(2)), 0);
    ASSERT_EQ(SetPanel(kPropPanelLightSensorLevelCode, VARIANT::I4(20)), 0);
    // The only IR port assigned. The 455KHz receiver and the two user IR rows are still expected
    // below, but without a port.
    ASSERT_EQ(SetPanel(kPropPanelOrv38KHzIrEmitterPort, VARIANT::I4(5)), 0);
    // Set, but the panel type has no motion sensor: not listed.
    ASSERT_EQ(SetPanel(kPropPanelMotionSensorChannelPort, VARIANT::I4(3)), 0);

    // The flags decide which rows appear and the panel's properties fill them in: the light sensor
    // shows both its pairs, the battery level has nothing to add, and a user IR count of 2 gives
    // two numbered rows.
    EXPECT_EQ(Sections(), "Sensor codes utilized:\r\n\r\n"
                          "\tLight Sensor\tCH Port: 1, CH Code: 10\tLV Port: 2, LV Code: 20\r\n"
                          "\tBattery\r\n"
                          "\r\n\r\n"
                          "IR Ports Assigned:\r\n\r\n"
                          "\tORV 38KHz IR Emit\tIR Port: 5\r\n"
                          "\tORV 455KHz IR Recv\r\n"
                          "\tUser IR 1\r\n"
                          "\tUser IR 2\r\n"
                          "\r\n\r\n");
}

TEST_F(ReportSensorTest, EmptyTextsForAPanelTypeWithoutCapabilities)
{
    ASSERT_EQ(SetPanel(kPropPanelPanelType, VARIANT::Bstr("Plain")), 0);
    // The type is found here, but its record holds only the name and the device class, so each
    // section shrinks to one sentence and a blank line.
    EXPECT_EQ(Sections(), "No sensors were utilized.\r\n\r\n"
                          "No IR Ports were utilized.\r\n\r\n");
}

TEST_F(ReportSensorTest, PortOnlySensorRowAndTheWholeReport)
{
    ASSERT_EQ(SetPanel(kPropPanelPanelType, VARIANT::Bstr("Decoy")), 0);
    ASSERT_EQ(SetPanel(kPropPanelCradleChannelPort, VARIANT::I4(7)), 0);
    ASSERT_EQ(SetPanel(kPropPanelMotionSensorChannelPort, VARIANT::I4(4)), 0);
    // A code set to 0 is expected to print like one never set: the motion row shows only its port,
    // just as the cradle row does, whose code is left alone.
    ASSERT_EQ(SetPanel(kPropPanelMotionSensorChannelCode, VARIANT::I4(0)), 0);
    // ComposeText gets only the panel, so unlike Sections it has to find the panel type by itself.
    const std::string text = CProgrammersReport().ComposeText(*m_panel);
    SCOPED_TRACE(text);
    // Searched for as one piece, which also fixes the order: sensors, then IR ports, then the
    // function codes right after them. The rest of the report may change freely.
    EXPECT_NE(text.find("Sensor codes utilized:\r\n\r\n"
                        "\tMotion Sensor\tPort: 4\r\n"
                        "\tCradle\tPort: 7\r\n"
                        "\r\n\r\n"
                        "IR Ports Assigned:\r\n\r\n"
                        "\tORV 455KHz IR Emit\r\n"
                        "\r\n\r\n"
                        "No Function Codes were utilized\r\n\r\n\r\n\r\n"),
              std::string::npos);
}
