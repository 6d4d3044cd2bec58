// The property grids keep their settings under the application's profile:
// made while the application object exists, a grid opens its key
// "Software\ORV Corp.\Ravlin5\PropertyListCtrl\Control-<id>" in the
// application's settings store and takes its splitter position from there;
// without the application it remembers nothing.
#include "app/CRavlin5.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* kGridKey = "Software\\ORV Corp.\\Ravlin5\\PropertyListCtrl\\Control-7";

std::unique_ptr<QWidget> WindowWithGrid(CPropertyListCtrl** grid)
{
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    *grid = new CPropertyListCtrl;
    (*grid)->Create(CPropertyListCtrl::kRememberSplitter, QRect(0, 0, 300, 200), window.get(), 7);
    return window;
}

}  // namespace

TEST(PropertyGridProfileTest, GridsKeepTheirSettingsUnderTheApplicationsProfile)
{
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store(folder.File("settings"));
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kGridKey, CPropertyListCtrl::kSplitterValue, 90), S_OK);
    {
        CRavlin5 application(store, nullptr);
        CPropertyListCtrl* grid = nullptr;
        const auto window = WindowWithGrid(&grid);
        EXPECT_TRUE(grid->GetRegistryKey().IsOpen());
        EXPECT_EQ(grid->GetRegistryKey().Path(), kGridKey);
        EXPECT_EQ(grid->GetSavedSplitterPosition(), 90);
        EXPECT_EQ(grid->GetColumnWidth(1), 90);
    }
    // The application has gone: no key, the columns in halves.
    CPropertyListCtrl* grid = nullptr;
    const auto window = WindowWithGrid(&grid);
    EXPECT_FALSE(grid->GetRegistryKey().IsOpen());
    EXPECT_EQ(grid->GetSavedSplitterPosition(), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), grid->viewport()->width() / 2);
}
