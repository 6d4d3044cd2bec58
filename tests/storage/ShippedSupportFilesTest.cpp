// The support files the build ships beside the program: both system-file
// readers take them, every border piece they name is a file, and a panel of
// the shipped panel type gets its resolution and reserved codes.
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/SystemGraphicsPaths.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// True only for a regular file: a missing path, an empty path or a folder gives false. stat
// follows links, so a link to a regular file passes.
bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class ShippedSupportFilesTest : public ::testing::Test {
protected:
    // The dictionary is set up before a test builds model objects and ended after the test body
    // has destroyed its locals, so no panel or manager made here outlives it.
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }
};

TEST_F(ShippedSupportFilesTest, ReadersTakeTheShippedFolder)
{
    // The trailing slash belongs to the value, because the names below are appended straight to
    // it.
    const std::string support = RVL_SHIPPED_SUPPORT_FILES "/";
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    ASSERT_EQ(S_OK, store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support));
    CTransportController controller;
    // Controller, host and manager are declared in this order because the manager keeps a plain
    // pointer to the host. Destruction runs backwards, so the manager goes first.
    CSystemFileHost host(controller);
    CQ7DocManager manager(store);
    manager.SetSystemFileHost(&host);
    ASSERT_EQ(S_OK, manager.ReadBorderDefinitions(VARIANT::Bstr(support + SystemGraphicsPath::kDrawDefinitions)));
    ASSERT_EQ(S_OK, manager.ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml")));

    std::vector<CQ7BorderDef> borders;
    ASSERT_EQ(S_OK, manager.GetBorderDefs(&borders));
    // Lower bounds, so shipped definitions may be added without touching the test, while a list
    // that fails to load or shrinks below them is caught.
    ASSERT_GE(borders.size(), 3u);
    std::vector<CQ7BorderFamily> families;
    manager.GetBorderFamilies(&families);
    EXPECT_GE(families.size(), 1u);
    std::vector<CQ7BorderStyle> styles;
    manager.GetBorderStyles(&styles);
    EXPECT_GE(styles.size(), 2u);
    using Getter = HRESULT (CQ7BorderDef::*)(VARIANT*, std::int32_t) const;
    // Four corners and four edges, each with a plain and an alpha image, make 16 getters. With
    // three borders the loop below checks 48 files.
    const Getter pieces[] = {
        &CQ7BorderDef::GetTopLeftFile,     &CQ7BorderDef::GetTopLeftAlphaFile,  &CQ7BorderDef::GetTopRightFile,
        &CQ7BorderDef::GetTopRightAlphaFile, &CQ7BorderDef::GetBottomLeftFile,  &CQ7BorderDef::GetBottomLeftAlphaFile,
        &CQ7BorderDef::GetBottomRightFile, &CQ7BorderDef::GetBottomRightAlphaFile, &CQ7BorderDef::GetTopFile,
        &CQ7BorderDef::GetTopAlphaFile,    &CQ7BorderDef::GetLeftFile,          &CQ7BorderDef::GetLeftAlphaFile,
        &CQ7BorderDef::GetBottomFile,      &CQ7BorderDef::GetBottomAlphaFile,   &CQ7BorderDef::GetRightFile,
        &CQ7BorderDef::GetRightAlphaFile,
    };
    for (const CQ7BorderDef& border : borders)
        for (const Getter piece : pieces) {
            VARIANT file;
            ASSERT_EQ(S_OK, (border.*piece)(&file, 0));
            // The name goes to stat as the getter returns it, without the support folder in front,
            // so it has to be a complete path already. An empty name fails too, which means a
            // border may not leave out a piece.
            EXPECT_TRUE(IsFile(file.bstrVal())) << file.bstrVal();
        }
    const CQ7CursorDef* cursor = nullptr;
    // ASSERT rather than EXPECT, since the pointer is dereferenced right after; the slider lookup
    // below does the same.
    ASSERT_EQ(S_OK, manager.FindCursorDef("Arrow", &cursor));
    VARIANT file;
    cursor->GetAlphaFile(&file, 0);
    EXPECT_TRUE(IsFile(file.bstrVal())) << file.bstrVal();
    const CQ7SliderDef* slider = nullptr;
    ASSERT_EQ(S_OK, manager.FindSliderDef("Ball", &slider));
    slider->GetHAlphaFile(&file, 0);
    EXPECT_TRUE(IsFile(file.bstrVal())) << file.bstrVal();
    // The list view's sample images among the system graphics.
    for (const char* name : {"__defListImg.png", "__defFindMask.png"})
        EXPECT_TRUE(IsFile(support + "__system/graphics/" + name)) << name;
    const CQ7EffectDef* effect = nullptr;
    EXPECT_EQ(S_OK, manager.GetEffectDef(3, &effect));

    std::int32_t graphics = 0, apps = 0;
    // Unlike the border counts these versions are compared exactly, so raising either one in the
    // shipped files means changing the number here.
    EXPECT_EQ(S_OK, manager.GetPanelTypeGraphicsVersion("RT-700 Touch Panel", &graphics));
    EXPECT_EQ(graphics, 1);
    EXPECT_EQ(S_OK, manager.GetAppsCatalogueVersion(&apps));
    EXPECT_EQ(apps, 12);
    EXPECT_TRUE(IsFile(support + "Q8Apps/Q8Apps.xma"));

    // A panel of the shipped type: its resolutions and reserved codes.
    CQ8Command create;
    create.SetType(CT_Panel);
    create.SetAction(CA_Create);
    // Execute leaves the new panel's id in the command, and that id is the only link to the panel
    // for the lookup that follows.
    ASSERT_EQ(S_OK, manager.Execute(&create));
    IDocumentPanel* found = nullptr;
    ASSERT_EQ(S_OK, manager.FindPanel(create.PanelID(), &found));
    // FindPanel hands out the document interface, while the type, size and code map calls are made
    // on the concrete panel.
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(S_OK, panel->SetPanelType(VARIANT::Bstr("RT-700 Touch Panel")));
    ASSERT_EQ(S_OK, panel->SetScreenWidth(VARIANT::I2(1024)));
    ASSERT_EQ(S_OK, panel->SetScreenHeight(VARIANT::I2(600)));
    VARIANT v;
    panel->GetScreenWidth(&v);
    EXPECT_EQ(v, VARIANT::I2(1024));
    panel->GetScreenHeight(&v);
    EXPECT_EQ(v, VARIANT::I2(600));
    std::vector<CQXCodeMap> channels, levels;
    panel->GetChannelCodeMaps(&channels);
    panel->GetLevelCodeMaps(&levels);
    // The size is asserted before element 0 is read. Exactly one map is expected in each list, so
    // an additional reserved code in the shipped panel type fails here.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].Port(), 1);
    EXPECT_EQ(channels[0].Code(), 255);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].Code(), 600);
}

TEST_F(ShippedSupportFilesTest, PreferencesFallBackToTheFolderBesideTheProgram)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DMPreferences preferences(store);
    VARIANT path;
    // Nothing was written to this store, so the path has to come from the fallback.
    preferences.GetSupportFilesPath(&path);
    const std::string shipped = CQ7DMPreferences::ShippedSupportFilesFolder();
    ASSERT_FALSE(shipped.empty());
    // "SupportFiles/" is 13 characters long, slash included. The check for an empty text above
    // keeps the subtraction from wrapping around on one.
    EXPECT_EQ(shipped.substr(shipped.size() - 13), "SupportFiles/");
    struct stat st {};
    // Whether the folder exists depends on where the test program runs, so both outcomes are
    // covered: the folder's path if it is there, an empty text if not.
    const bool beside = ::stat(shipped.c_str(), &st) == 0;
    EXPECT_EQ(path.bstrVal(), beside ? shipped : std::string());
}

}  // namespace
