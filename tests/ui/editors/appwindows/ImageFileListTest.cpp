// The image-file list: thumbnails rendered by the priority worker once for
// any number of paints, handed over as queued repaints; a missing file is
// tried once; a cancel waits for a render in progress; the image and overlay
// placement rules.
#include "support/ImageFileFixtures.h"
#include "support/QtTestEnvironment.h"
#include "support/ScopedTempFolder.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"
#include "ui/editors/appwindows/CImageFileThumbnail.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

// The lists are widgets and need a Qt application, so it is registered at start-up, before any
// test creates one.
[[maybe_unused]] auto* const g_qt = RavlinTestSupport::AddQtTestEnvironment("test_ui_appwindows");

namespace {

// Counts its renders and, when asked, holds the first one until released.
class CCountingThumbnail : public CImageFileThumbnail {
public:
    using CImageFileThumbnail::CImageFileThumbnail;
    // Runs on the worker's thread. While hold is set it announces itself through entered and
    // blocks until the test fulfils release, and only then does the real rendering. A held
    // thumbnail may be rendered only once, since fulfilling the same promise a second time throws.
    bool RenderThumbnail(int w, int h) override
    {
        ++renders;
        if (hold) {
            entered.set_value();
            release.get_future().wait();
            finished = true;
        }
        return CImageFileThumbnail::RenderThumbnail(w, h);
    }
    // Atomic because the worker counts up while the test thread reads it.
    std::atomic<int> renders{0};
    // A plain bool, so it must be set before the render is requested and left alone afterwards.
    bool hold = false;
    std::promise<void> entered, release;
    std::atomic<bool> finished{false};
};

// Polls for up to 300 x 10 ms, about three seconds. It waits with qWait() and not with a sleep,
// because repaints arrive through the event queue and would never be delivered to a blocked test
// thread. The condition is asked once more at the end, so the result is its latest state.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 300 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

}  // namespace

TEST(ImageFileListTest, PaintsBeforePixelsRenderOnceAndRepaintThroughTheQueue)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    ASSERT_TRUE(ImageFileFixtures::WritePng(tmp.File("a.png"), 200, 100, 3, std::vector<std::uint8_t>(200 * 100 * 3, 9)));
    CImageFileListCtrl list(false);
    list.SetThumbnailSize(64, 64, -1.0);
    auto* thumb = new CCountingThumbnail(tmp.File("a.png"), "A", nullptr);
    // No file is written at this path, so the one render it gets must fail.
    auto* missing = new CCountingThumbnail(tmp.File("none.png"), "B", nullptr);
    ASSERT_TRUE(list.AddImageThumbnail(thumb));
    ASSERT_TRUE(list.AddImageThumbnail(missing));
    for (int i = 0; i < 5; ++i) thumb->RequestRender();  // five paints without pixels
    missing->RequestRender();
    ASSERT_TRUE(WaitFor([&] { return list.GetRedrawCount() >= 1 && missing->renders >= 1; }));
    // The wait above ends as soon as the first results are in. This extra time lets a surplus
    // render or repaint show up before the exact counts are checked.
    QTest::qWait(50);
    EXPECT_EQ(thumb->renders, 1);
    EXPECT_EQ(list.GetRedrawCount(), 1) << "only the loaded thumbnail is repainted";
    EXPECT_TRUE(thumb->HasThumbnail());
    EXPECT_FALSE(missing->HasThumbnail());
    EXPECT_FALSE(missing->IsImageLoadingEnabled()) << "a missing file is not tried again";
    // Scaled down to the cell at load time, keeping the aspect ratio.
    list.show();
    list.resize(300, 200);
    // Gives the list time to handle its paint events; without it the next check could pass before
    // anything was painted.
    QTest::qWait(20);
    EXPECT_EQ(missing->renders, 1) << "painting a failed thumbnail does not ask again";
}

TEST(ImageFileListTest, CancelWaitsForTheRenderInProgress)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    ASSERT_TRUE(ImageFileFixtures::WritePng(tmp.File("a.png"), 8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 9)));
    CImageFileListCtrl list(false);
    auto* thumb = new CCountingThumbnail(tmp.File("a.png"), "A", nullptr);
    thumb->hold = true;
    list.AddImageThumbnail(thumb);
    thumb->RequestRender();
    // Holds the test until the worker is inside the render. Otherwise the cancel could remove the
    // request before it started, and there would be nothing to wait for. The test thread handles
    // no events here, so the request has to reach the worker without them.
    thumb->entered.get_future().wait();
    std::atomic<bool> cancelled{false};
    // A second thread must do the release, because the test thread is blocked in
    // DeleteAllThumbnails(). The 100 ms give a cancel that does not wait enough time to return and
    // set cancelled, which the check just before the release would then catch.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(cancelled) << "the cancel came back while the worker was rendering";
        thumb->release.set_value();
    });
    list.DeleteAllThumbnails();  // cancels first, then deletes
    cancelled = true;
    // The thread uses cancelled by reference, and destroying a std::thread that was not joined
    // ends the program.
    releaser.join();
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(ImageFileListTest, BackgroundPassRendersEveryThumbnail)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CImageFileListCtrl list(true);
    std::vector<CCountingThumbnail*> thumbs;
    for (int i = 0; i < 6; ++i) {
        const std::string path = tmp.File("i" + std::to_string(i) + ".png");
        ASSERT_TRUE(ImageFileFixtures::WritePng(path, 10, 10, 3, std::vector<std::uint8_t>(300, 1)));
        thumbs.push_back(new CCountingThumbnail(path, "t", nullptr));
        list.AddImageThumbnail(thumbs.back(), false);
    }
    // The test asks for no render itself, so the pixels must come from this pass. That is also why
    // no repaint is counted at the end.
    list.StartBackgroundRendering();
    ASSERT_TRUE(WaitFor([&] {
        for (auto* t : thumbs)
            if (!t->HasThumbnail()) return false;
        return true;
    }));
    for (auto* t : thumbs) EXPECT_EQ(t->renders, 1);
    EXPECT_EQ(list.GetRedrawCount(), 0) << "unrequested thumbnails show at their next paint";
}

TEST(ImageFileListTest, ImageAndOverlayPlacement)
{
    struct Row {
        int rw, rh, iw, ih;
        QRect place;
    };
    // Each row gives the rectangle first and then the image. In the first, x is (64 - 32) / 2 = 16
    // and y is (64 - 20) / 2 = 22: a small image is centred and not enlarged.
    const Row rows[] = {
        {64, 64, 32, 20, QRect(16, 22, 32, 20)},   // fits: centred unscaled
        {64, 64, 128, 64, QRect(0, 16, 64, 32)},   // wider: vertical offset (64 - 64 / 2) / 2
        {64, 64, 64, 128, QRect(16, 0, 32, 64)},   // taller: horizontal offset (64 - 64 * 0.5) / 2
        {32, 32, 64, 64, QRect(0, 0, 32, 32)},     // same ratio: the whole rectangle
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.iw);
        EXPECT_EQ(CImageFileThumbnail::PlaceImage(row.rw, row.rh, row.iw, row.ih), row.place);
    }
    // 60 x 40 image, 10 x 6 overlay.
    EXPECT_EQ(CImageFileThumbnail::PlaceOverlay(0, 60, 40, 10, 6), QPoint(0, 0));
    // Position 4 is the centre: x is (60 - 10) / 2 = 25. With its bottom row at 22, an overlay 6
    // high starts at 22 - 6 + 1 = 17.
    EXPECT_EQ(CImageFileThumbnail::PlaceOverlay(4, 60, 40, 10, 6), QPoint(25, 17));  // bottom row at 20 + 3 - 1
    // Position 8 is the bottom right corner, flush with both edges: 60 - 10 = 50 and 40 - 6 = 34.
    EXPECT_EQ(CImageFileThumbnail::PlaceOverlay(8, 60, 40, 10, 6), QPoint(50, 34));
    // The bottom row lies at 0, so the top is 0 - 6 + 1 = -5 and only one row of the overlay falls
    // inside the image.
    EXPECT_EQ(CImageFileThumbnail::PlaceOverlay(9, 60, 40, 10, 6), QPoint(0, -5));  // bottom-left at the top-left
}

#include "support/RecordingPrompt.h"
#include "ui/editors/appwindows/CAddApplicationDlg.h"

TEST(AddApplicationDlgTest, WithoutAProviderTheListIsEmptyAndTheMessageShowsOnce)
{
    // Must exist before the dialog, since the message already appears while the dialog is being
    // constructed; the test never shows it.
    RavlinTestSupport::RecordingPrompt prompt;
    CProjectDialogServices services;
    CAddApplicationDlg dialog(services, nullptr, nullptr);
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "An invalid argument was passed to a function\n\nPlease contact Technical Support.");
}
