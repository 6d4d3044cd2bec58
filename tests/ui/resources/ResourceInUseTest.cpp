// The in-use check before images are deleted: a lookup that fails (no such
// panel, an empty name) stops the deletion with its code instead of letting
// it go on unwarned; names nobody uses let it go on without a question. And
// the names the import expects files to get.
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQXImageMapEntry.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/resources/CResPropertyPage.h"
#include "ui/resources/CResourceInUseDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceInUse, OnlyAnAnsweredLookupLetsTheDeletionGoOn)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    CQ7DocManager manager(store);
    bool warning = true;
    // No open panel: the lookup cannot answer, which is not "unused".
    EXPECT_EQ(CheckResourcesInUse(nullptr, 0, 7, {"logo.png"}, manager, &warning), E_FAIL);
    EXPECT_EQ(CheckResourcesInUse(nullptr, 0, 7, {""}, manager, &warning), E_INVALIDARG);
    EXPECT_TRUE(warning) << "no dialog, no change of the warning";
    // Kinds without uses are not looked up.
    EXPECT_EQ(CheckResourcesInUse(nullptr, 2, 7, {"beep.wav"}, manager, &warning), 1);
    std::list<std::unique_ptr<CQXImageMapEntry>> list;
    EXPECT_EQ(manager.FindResourceUsers(7, "logo.png", nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(manager.FindResourceUsers(7, "logo.png", &list, 0), E_FAIL);
}

TEST(ResourceInUse, ImportExpectsPngForPicturesOfOtherTypes)
{
    const struct {
        const char* path;
        bool sounds;
        const char* expected;
    } rows[] = {
        {"/in/photo.bmp", false, "photo.png"}, {"/in/Logo.PNG", false, "Logo.PNG"}, {"/in/a.b.tga", false, "a.b.png"},
        {"/in/x.JPG", false, "x.JPG"},         {"/in/beep.wav", true, "beep.wav"},  {"/in/noext", false, "noext.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(CResPropertyPage::ExpectedImportName(row.path, row.sounds), row.expected);
    }
}

}  // namespace
