// The renderer's document manager over the model's: every query gives the
// model's own answer (property reads, support files, effects, sub-page sets
// and the local files of dynamic images), and the panel access reaches them
// through it.
#include "ui/render/CFGModelDocManager.h"

#include "PanelExecuteFixture.h"
#include "TestCommands.h"
#include "model/command/CommandTypes.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ7SubPageSet.h"
#include "model/resources/CQ7DynamicImage.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "TestProjectStorage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace PanelTest;

// The adapter is a member and so is built before the constructor body runs OpenPanel. The tests
// therefore also rely on it asking the manager at call time: a copy of the panels taken at
// construction would not hold the open panel.
class ModelDocManagerTest : public PanelExecuteFixture {
protected:
    ModelDocManagerTest() { OpenPanel(nullptr); }
    CFGModelDocManager adapter{manager};
};

}  // namespace

TEST_F(ModelDocManagerTest, PropertiesSupportFilesAndEffectsAreTheModels)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    // This test builds its own settings and its own document manager, because the support path has
    // to be one it knows. The path is stored before the manager is constructed over the settings,
    // so it is there however early it gets read.
    CSettingsStore settings(tmp.File("settings"));
    // The closing slash matters: the answers below are compared as exact strings, and the expected
    // PPF path is this text with "PPFs/MVP.ppf" appended directly.
    const std::string support = tmp.File("support") + "/";
    ASSERT_EQ(settings.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support), S_OK);
    CQ7DocManager model(settings);
    CFGModelDocManager routed(model);

    VARIANT path;
    ASSERT_EQ(routed.GetSupportFilesPath(&path), S_OK);
    EXPECT_EQ(path.bstrVal(), support);
    EXPECT_EQ(routed.GetSupportFilesPath(nullptr), E_INVALIDARG);
    // No panel has been added to this model, so panel 1 does not exist in it. The PPF path still
    // comes out, as it needs the support folder and no panel.
    CPanelAccess access(&routed, 1);
    EXPECT_EQ(access.GetPPFPath("MVP.ppf"), support + "PPFs/MVP.ppf");

    // Property reads give what the model gives, for an open panel and for
    // one that is not.
    for (const std::int32_t panel : {panelId, panelId + 7}) {
        // No fixed values are expected here. The adapter and the manager get the same arguments,
        // and both the result code and the value have to agree, so a read that fails must fail
        // alike on both sides.
        for (const std::int32_t id : {kPropPanelPanelType, 0x30a, kPropPagePopupType}) {
            SCOPED_TRACE(std::to_string(panel) + " " + std::to_string(id));
            VARIANT direct, viaAdapter;
            EXPECT_EQ(adapter.GetProperty(id, &viaAdapter, panel, 1, 1, 0, -1, 0),
                      manager.GetProperty(id, &direct, panel, 1, 1, 0, -1, 0));
            EXPECT_EQ(viaAdapter, direct);
        }
    }

    // Effects by number: out of range, empty slot.
    const GfEffectDefinition* effect = nullptr;
    EXPECT_EQ(routed.GetEffectDefByNumber(0, &effect), E_INVALIDARG);
    EXPECT_EQ(routed.GetEffectDefByNumber(64, &effect), E_INVALIDARG);
    // Slot 5 is a valid number with nothing in it: the answer is S_FALSE, which is a success code,
    // and the pointer stays null. A caller that tests for failure alone would go on with a null
    // effect.
    EXPECT_EQ(routed.GetEffectDefByNumber(5, &effect), S_FALSE);
    EXPECT_EQ(effect, nullptr);
}

TEST_F(ModelDocManagerTest, SubPageSetsAnswerTheirSizeAndPageCount)
{
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    const std::int32_t b = AddPopupEntry(*panel, "Beta", 2);
    ASSERT_EQ(panel->SubPageSets().CreateSubPageSet("Strip", 0), S_OK);
    // Position 0 is used just to reach the new set. The calls below name it by its ID, which is a
    // different number from its position.
    CQ7SubPageSet* set = panel->SubPageSets().At(0);
    ASSERT_NE(set, nullptr);
    const std::int32_t setId = set->ID();
    set->SetWidth(VARIANT::I2(120));
    set->SetHeight(VARIANT::I2(48));
    for (const std::int32_t page : {a, b})
        ASSERT_EQ(panel->SubPageSets().AddPageToSubPageSet(setId, VARIANT::I4(page), nullptr), S_OK);

    struct Row {
        std::int32_t panel, set, property;
        HRESULT result;
        VARIANT value;
    };
    // The failing rows check the output as well: for an unknown set, for set 0 and for panel 0 the
    // VARIANT must still be empty. setId + 5 is unknown because this test creates a single set.
    const std::vector<Row> rows = {
        {panelId, setId, kPropSubPageSetWidth, S_OK, VARIANT::I2(120)},
        {panelId, setId, kPropSubPageSetHeight, S_OK, VARIANT::I2(48)},
        {panelId, setId, kPropSubPageSetName, S_OK, VARIANT::Bstr("Strip")},
        {panelId, setId + 5, kPropSubPageSetWidth, E_INVALIDARG, VARIANT()},  // no such set
        {panelId, 0, kPropSubPageSetWidth, E_INVALIDARG, VARIANT()},
        {0, setId, kPropSubPageSetWidth, E_INVALIDARG, VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.panel) + " " + std::to_string(row.set) + " " + std::to_string(row.property));
        VARIANT out;
        EXPECT_EQ(adapter.GetSubPageSetProperty(row.panel, row.set, row.property, &out), row.result);
        EXPECT_EQ(out, row.value);
    }
    VARIANT count;
    ASSERT_EQ(adapter.GetSubPageSetItemCount(panelId, setId, &count), S_OK);
    // Two pages were added, and the model counts them in a 16-bit VARIANT. The panel access
    // further down hands the same count out as a 32-bit integer.
    EXPECT_EQ(count, VARIANT::I2(2));
    EXPECT_EQ(adapter.GetSubPageSetItemCount(panelId, 0, &count), E_INVALIDARG);

    // The panel access of a sub-page view reads them through the adapter.
    CPanelAccess access(&adapter, panelId);
    std::int32_t width = -1, height = -1, pages = -1;
    ASSERT_EQ(access.GetSubPageSetSize(setId, &width, &height), S_OK);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 48);
    ASSERT_EQ(access.GetSubPageSetItemCount(setId, &pages), S_OK);
    EXPECT_EQ(pages, 2);
    // Width goes back to -1 so that the failing call can be seen to leave it alone; otherwise the
    // 120 from the successful call would hide a write.
    width = -1;
    // Failure codes are negative as HRESULT, so "less than 0" takes any failure but would not
    // accept S_FALSE, which is 1.
    EXPECT_LT(access.GetSubPageSetSize(setId + 5, &width, &height), 0);
    EXPECT_EQ(width, -1);
}

TEST_F(ModelDocManagerTest, AFetchedDynamicImageResolvesToItsLocalFile)
{
    auto create = MakeCommand(CT_DynamicImage, CA_Create, panelId, 0, 0, 0, kPropDynamicName, VARIANT::Bstr("Door"));
    ASSERT_EQ(manager.Execute(create.get()), S_OK);
    CQ7DynamicImage* image = nullptr;
    ASSERT_EQ(manager.FindDynamicImageByName(panelId, "Door", &image), S_OK);
    ASSERT_NE(image, nullptr);

    // Not fetched yet: an empty name, and the panel access shows the placeholder.
    VARIANT local;
    // An image that has not been fetched is no error: the call succeeds with an empty string, so
    // callers have to look at the string and not just at the result.
    ASSERT_EQ(adapter.GetDynamicImageLocalFileName(panelId, "Door", &local), S_OK);
    EXPECT_EQ(local, VARIANT::Bstr(""));
    ImageFileFixtures::ScratchFolder project, install;
    CPanelAccess access(&adapter, panelId);
    access.SetInstallFolder(install.Path());
    std::int32_t kind = -1;
    // The literal is split because a hex escape swallows the hex digits that follow it. Written as
    // "\x04Door" it would start with the single character 0x4D and go on with "oor".
    access.ResolveImagePath(project.Path(), "\x04" "Door", &kind);
    EXPECT_EQ(kind, CPanelAccess::BrokenFile);  // the placeholder file is not installed here
    // The same access object is asked again once the placeholder exists and now finds it, so the
    // earlier miss must not be remembered. The picture is 2 x 2 with 3 channels, hence 12 bytes.
    std::filesystem::create_directory(install.File("res"));
    ASSERT_TRUE(ImageFileFixtures::WritePng(install.Path() + "/res/dynResource.png", 2, 2, 3,
                                            std::vector<std::uint8_t>(12, 0x40)));
    EXPECT_EQ(access.ResolveImagePath(project.Path(), "\x04" "Door", &kind), install.Path() + "/res/dynResource.png");
    EXPECT_EQ(kind, CPanelAccess::DynamicPlaceholder);

    // Fetched: its file in the project folder.
    image->SetFetchResult("door_1.png", 12, 2, 2);
    // The name is answered before door_1.png has been written, so it comes from the recorded fetch
    // result and not from a look at the disk. Asking for "door" finds "Door": letter case does not
    // count.
    ASSERT_EQ(adapter.GetDynamicImageLocalFileName(panelId, "door", &local), S_OK);
    EXPECT_EQ(local, VARIANT::Bstr("door_1.png"));
    ASSERT_TRUE(ImageFileFixtures::WritePng(project.File("door_1.png"), 2, 2, 3, std::vector<std::uint8_t>(12, 0x70)));
    EXPECT_EQ(access.ResolveImagePath(project.Path(), "\x04" "Door", &kind), project.Path() + "/door_1.png");
    EXPECT_EQ(kind, CPanelAccess::DynamicFetched);

    // No such dynamic image, or no such panel: a failure.
    EXPECT_LT(adapter.GetDynamicImageLocalFileName(panelId, "Window", &local), 0);
    EXPECT_LT(adapter.GetDynamicImageLocalFileName(panelId + 7, "Door", &local), 0);
    // The image and the panel both exist here, so the refusal is down to the missing output
    // pointer.
    EXPECT_EQ(adapter.GetDynamicImageLocalFileName(panelId, "Door", nullptr), E_INVALIDARG);
}
