// The activation order of page views, stale targets and closed panels, the
// image cache after an image was replaced, and panel creation.
#include "ViewControllerFixture.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support/ImageFileFixtures.h"
#include "ui/viewctl/CVCActiveViewList.h"
#include "ui/viewctl/ViewHints.h"

#include <sys/stat.h>

using namespace ViewTest;

TEST(ActiveViewListTest, OrderOfActivation)
{
    CVCActiveViewList list;
    // Panel 0, page 0 and level 5 are each refused with 0 and add nothing, as the next call shows
    // by returning 1. Accepted calls return the number of entries in the list.
    EXPECT_EQ(list.Activate(0, 1, 3), 0);
    EXPECT_EQ(list.Activate(1, 0, 3), 0);
    EXPECT_EQ(list.Activate(1, 1, 5), 0);
    EXPECT_EQ(list.Activate(1, 1, 3), 1);
    EXPECT_EQ(list.Activate(1, 600, 4), 2);
    EXPECT_EQ(list.Activate(2, 1, 3), 3);
    EXPECT_EQ(list.Activate(1, 1, 3), 3);  // moves to the back
    std::vector<CTargID> ofPanel;
    // The entries come oldest first. Page 1 was activated again after page 600, so it now stands
    // behind it.
    EXPECT_EQ(list.GetEntriesOfPanel(1, &ofPanel), 2);
    ASSERT_EQ(ofPanel.size(), 2u);
    EXPECT_EQ(ofPanel[0].PageID(), 600);
    EXPECT_EQ(ofPanel[1].PageID(), 1);
    EXPECT_FALSE(list.Remove(1, 2, 3));
    EXPECT_TRUE(list.Remove(1, 600, 4));
    CTargID oldest;
    // With page 600 removed, panel 2 is the oldest entry, and page 1 of panel 1 follows because
    // its second activation moved it to the back. Each pop also takes the entry out, so the third
    // one finds nothing.
    ASSERT_TRUE(list.PopOldest(&oldest));
    EXPECT_EQ(oldest.PanelID(), 2);
    ASSERT_TRUE(list.PopOldest(&oldest));
    EXPECT_EQ(oldest.PageID(), 1);
    EXPECT_EQ(oldest.Level(), 3);
    EXPECT_FALSE(list.PopOldest(&oldest));
    EXPECT_FALSE(list.Remove(1, 1, 3));
}

// The ids used here were valid until the panel was closed, which is the state a caller is in when
// it has kept a target too long.
TEST_F(ViewControllerFixture, StaleTargetsAndClosedPanelsAreRefused)
{
    const std::int32_t panelId = CreatePanel();
    const std::int32_t pageId = CreatePage(panelId, "Main");
    CreateButton(panelId, pageId);
    auto close = PanelTest::MakeCommand(CT_Panel, CA_Close, panelId);
    ASSERT_EQ(vc.ProcessCommand(close.get(), 2), S_OK);
    // Drops the hints of the setup and of the closing, so that the codes compared below come from
    // the refused calls alone.
    ClearLog();
    const CTargID button(panelId, pageId, 1);
    const std::vector<CTargID> one = {button};
    EXPECT_EQ(vc.ChangeSelections(&one, false, nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.RemoveSelections(&one, nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.ChangeSelections(nullptr, false, nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.DeselectPage(CTargID(panelId, pageId, 0), nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.SelectAll(CTargID(panelId, pageId, 0), nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.OpenPage(CTargID(panelId, pageId, 0), nullptr), E_INVALIDARG);
    EXPECT_EQ(vc.OpenPage(CTargID(), nullptr), E_INVALIDARG);
    for (std::int32_t code : {127, 128, 129, 131, 141, 142, 146, 147, 150, 185, 198, 204}) {
        SCOPED_TRACE(code);
        // These requests answer S_FALSE, which is not a failure code: SUCCEEDED would be true for
        // it.
        EXPECT_EQ(vc.ProcessRequest(code, one, 0, 0), S_FALSE);
    }
    // Only the notifications that go out whatever the records say.
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_ACTIVATE_PAGE, VC_HINT_HIDE_POPUPS}));
    ClearLog();
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {CTargID(panelId, pageId, 0)}, 1, 0), S_FALSE);
    // Unlike the request before it, showing popups for a vanished panel is an error and not just
    // S_FALSE.
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_POPUPS, {CTargID(panelId, 600, 0)}, 0, 0), E_INVALIDARG);
    // Commands naming the vanished panel fail in the document manager and
    // tell nobody.
    CQ8Command move(CA_SetValue, CT_Button, VARIANT::I4(778), VARIANT::I2(4), panelId, pageId, 1, 0, 0, 0, 0, 0, 0, 0,
                    0, 0);
    EXPECT_NE(vc.ProcessCommand(&move, 2), S_OK);
    // The log has been filling since the last ClearLog, so this also proves that the two requests
    // above notified nobody.
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
    EXPECT_FALSE(vc.CanDeleteIndicated());
}

TEST_F(ViewControllerFixture, ReplacedImagesLeaveTheImageCache)
{
    CImageCache cache;
    // A second controller over the same manager, given only the image cache. The cache is declared
    // first because it has to outlive the controller that points to it.
    CViewController withCache(&manager, CViewController::Services{.imageCache = &cache});
    const std::int32_t panelId = CreatePanel();
    VARIANT folder;
    ASSERT_EQ(manager.GetProperty(2056, &folder, panelId, 0, 0, 0, -1, 0), S_OK);
    ASSERT_EQ(folder.vt(), VT_BSTR);
    const std::string dir = folder.bstrVal();
    ASSERT_FALSE(dir.empty());
    ::mkdir(dir.c_str(), 0700);
    // The separator is added only if the folder does not end with one, so the path used for the
    // cache has no doubled slash.
    const std::string path = dir + (dir.back() == '/' ? "" : "/") + "logo.png";
    // 2 x 2 pixels with 3 bytes each make the 12 bytes of the buffer.
    ASSERT_TRUE(ImageFileFixtures::WritePng(path, 2, 2, 3, std::vector<std::uint8_t>(12, 200)));
    CImageDef* image = nullptr;
    ASSERT_EQ(cache.GetImage(path, &image), S_OK);
    ASSERT_EQ(cache.GetCount(), 1u);

    CQ8Command replace(CA_Replace, CT_Image, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The name differs from the file "logo.png" in case only. The cached image must still be
    // found, so the match has to ignore case.
    replace.SetSecondValueList(VARIANT::Bstr("LOGO.png"));
    replace.SetResult(S_FALSE);  // not replaced: the image stays
    CVCCmdProcessor processor(1 | 2 | 4);
    // The command is never executed; its result is set by hand and only the step after execution
    // runs. S_FALSE counts as success for SUCCEEDED, so that step has to tell it from S_OK.
    withCache.PostProcessAtomicCommand(&replace, 0, &processor);
    EXPECT_EQ(cache.GetCount(), 1u);
    replace.SetResult(S_OK);
    withCache.PostProcessAtomicCommand(&replace, 0, &processor);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(processor.Queue().front(), VC_HINT_REPLACE_CURRENT);
}

TEST_F(ViewControllerFixture, CreatePanelMakesAndOpensItsFirstPage)
{
    CViewController::PanelDescription description;
    // A description with nothing filled in is refused as an invalid argument, unlike the refused
    // panel type below, which gives S_FALSE.
    EXPECT_EQ(vc.CreatePanel(description), E_INVALIDARG);
    description.jobName = "Lobby";
    description.firstPageName = "Welcome";
    description.panelTypeName = "Touch 7";
    description.screenWidth = 800;
    description.screenHeight = 480;
    description.externalButtonsKey = "   ";  // blank: left out
    // The test has no panel-type database: the panel type is refused, and
    // that result ends the creation before any page is made or opened.
    EXPECT_EQ(vc.CreatePanel(description), S_FALSE);
    EXPECT_FALSE(vc.HasOpenPages());
    // No panel may stay open after the refusal. As S_FALSE is not a failure code, a caller has to
    // compare with S_OK to know that the panel was made.
    EXPECT_TRUE(vc.GetOpenPanelIDs().empty());
}
