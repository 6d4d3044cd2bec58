// The owner-data list: columns from their description, the stable sort by
// number, date or text that keeps the selection, and the thumbnails: made by
// the worker, handed to the user-interface thread, cached under their own
// file names, reused by the next list, removed with their rows, and a worker
// that stops between pictures when the list goes.
#include "support/ImageFileFixtures.h"
#include "support/PollUntil.h"
#include "support/ScopedTempFolder.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CThumbnailWorker.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using RavlinTestSupport::FileExists;
using RavlinTestSupport::PollUntil;
using RavlinTestSupport::ScopedTempFolder;

// A new QPixmap has undefined content until it is filled. Pixmaps also need a running GUI
// application, so this cannot be used for static data.
QPixmap Plain(Qt::GlobalColor colour)
{
    QPixmap p(8, 8);
    p.fill(colour);
    return p;
}

// A PNG of one colour (red, green, blue, alpha).
void WriteColourPng(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a = 255)
{
    // Four bytes per pixel, row after row: a 100 x 50 picture makes 20000 bytes. The function
    // returns void because ASSERT_TRUE leaves it with a plain return.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b, a});
    ASSERT_TRUE(ImageFileFixtures::WritePng(path, w, h, 4, pixels));
}

// Thumbnails reach the list through the event loop of the interface thread, so that thread has to
// process events while it waits; merely sleeping would never deliver them. The short sleep leaves
// the worker time to run.
bool Pump(const std::function<bool()>& done)
{
    return PollUntil(done, [] {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}

class ListCtrlExTest : public ::testing::Test {
protected:
    void Setup(CListCtrlEx& list)
    {
        list.SetFolders(folder.Path(), folder.File("_THUMB"));
        // The three colours tell the fixed pictures apart in the pixel checks: white appears for a
        // row without a key, red when the resource folder is missing.
        list.InitThumbnails(40, 40, Plain(Qt::yellow), Plain(Qt::white), Plain(Qt::red));
        ASSERT_TRUE(list.InsertColumns("Name,300;Size,60;Dimensions,75"));
    }
    ScopedTempFolder folder;
};

TEST_F(ListCtrlExTest, ColumnsComeFromTheirDescription)
{
    CListCtrlEx list;
    ASSERT_TRUE(list.InsertColumns("Name,120;Size,60;Date,80"));
    ASSERT_EQ(list.ColumnCount(), 3);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // template arguments and the braces.
    EXPECT_EQ(list.Columns()[0], (std::pair<std::string, int>{"Name", 120}));
    EXPECT_EQ(list.Columns()[2], (std::pair<std::string, int>{"Date", 80}));
    CListCtrlEx bad;
    // One column without a width makes the whole description fail.
    EXPECT_FALSE(bad.InsertColumns("Name;Size,60"));
}

TEST_F(ListCtrlExTest, SortingComparesNumbersDatesAndTextAndKeepsTheSelection)
{
    struct Case {
        int column;
        bool ascending;
        std::vector<std::string> texts;
        std::vector<std::string> sorted;
    };
    // The values are chosen so that plain text order would be wrong: as text "10" and "100" come
    // before "9", and "120 KB" before "3 KB". The dates are day first, so 31/01/2011 is earlier
    // than 01/02/2011 although its text sorts later.
    const Case cases[] = {
        {1, true, {"10", "9", "100"}, {"9", "10", "100"}},
        {1, false, {"10", "9", "100"}, {"100", "10", "9"}},
        {1, true, {"01/02/2011", "31/01/2011"}, {"31/01/2011", "01/02/2011"}},
        {1, true, {"12 KB", "3 KB", "120 KB"}, {"3 KB", "12 KB", "120 KB"}},
        {0, true, {"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        CListCtrlEx list;
        list.InsertColumns("Name,100;Value,60");
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            // When the value column is sorted, the names "row0", "row1" and so on identify the
            // rows, so a row can be followed to its new place.
            const int row = list.AddRow(c.column == 0 ? c.texts[i] : "row" + std::to_string(i), "", 0, nullptr);
            list.SetRowText(row, 1, c.texts[i]);
        }
        // The selected row is remembered by its text because its index changes: in the first case
        // "10" starts at 0 and ends at 1, behind "9". The selection has to move with the row and
        // not stay at index 0.
        const std::string selected = list.GetRowText(0, 0);
        list.SelectRow(0, true);
        list.SortRows(c.column, c.ascending);
        std::vector<std::string> got;
        for (int i = 0; i < list.GetItemCount(); ++i) got.push_back(list.GetRowText(i, c.column));
        EXPECT_EQ(got, c.sorted);
        ASSERT_EQ(list.GetSelectedCount(), 1);
        EXPECT_EQ(list.GetRowText(list.GetSelectedRows().front(), 0), selected);
    }
    // Equal sizes keep the names ascending; a second header click reverses.
    CListCtrlEx list;
    list.InsertColumns("Name,100;Size,60");
    for (const char* name : {"b", "a", "c"}) list.SetRowText(list.AddRow(name, "", 0, nullptr), 1, "1 KB");
    // The rows go in as b, a, c with the same size, so a stable sort on size alone would leave b
    // on top. Finding a there shows that the name decides between equal sizes.
    list.OnColumnClick(1);
    EXPECT_EQ(list.GetRowText(0, 0), "a");
    EXPECT_TRUE(list.IsSortAscending());
    list.OnColumnClick(1);
    EXPECT_FALSE(list.IsSortAscending());
}

TEST_F(ListCtrlExTest, ThumbnailsArriveOnTheInterfaceThreadAndAreCachedUnderTheirOwnNames)
{
    // The three sources cover a picture that must be shrunk, one that is fully transparent and one
    // that cannot be decoded.
    WriteColourPng(folder.File("logo.png"), 100, 50, 0, 0, 255);
    WriteColourPng(folder.File("clear.png"), 20, 20, 0, 0, 0, 0);
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("broken.png"), "not an image"));
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<std::string> arrived;
    bool offThread = false;
    {
        // The list lives in its own block so that it and its worker are gone before the next list
        // starts; what remains for that one is the files in _THUMB.
        CListCtrlEx list;
        Setup(list);
        EXPECT_TRUE(list.ThumbnailFolderReady());
        // The observer is set before any picture is asked for, so no arrival is missed. The
        // variables it captures are declared outside the block and outlive the list.
        list.SetThumbnailObserver([&](const std::string& key) {
            offThread = offThread || std::this_thread::get_id() != uiThread;
            arrived.push_back(key);
        });
        list.SetViewStyle(CListCtrlEx::kThumbnails);
        for (const char* name : {"logo.png", "clear.png", "broken.png"}) list.AddRow(name, name, 0, nullptr);
        for (int row = 0; row < 3; ++row) (void)list.DisplayedPicture(row);  // what a paint asks for
        // Three arrivals are expected although one file is broken: a failed picture is reported
        // too, otherwise a waiting caller would never finish.
        ASSERT_TRUE(Pump([&] { return arrived.size() == 3; }));
        EXPECT_FALSE(offThread);
        // logo.png: blue, shrunk into 40 x 20 and centred on white.
        const QImage logo = list.DisplayedPicture(0).toImage();
        ASSERT_EQ(logo.size(), QSize(40, 40));
        // 100 x 50 shrinks by 0.4 to 40 x 20 and fills rows 10 to 29 of the square. Row 20 is
        // therefore inside the picture and row 5 in the white margin. The mask drops the alpha
        // byte.
        EXPECT_EQ(logo.pixel(20, 20) & 0xFFFFFFu, 0x0000FFu);
        EXPECT_EQ(logo.pixel(20, 5) & 0xFFFFFFu, 0xFFFFFFu);
        // A transparent picture shows the checkerboard; a broken file the no-thumbnail picture.
        const QImage clear = list.DisplayedPicture(1).toImage();
        // Two points 12 pixels apart on one row must differ, which a background of a single colour
        // could not give.
        EXPECT_NE(clear.pixel(14, 14), clear.pixel(14 + 12, 14));
        EXPECT_EQ(list.GetRowImage(2), list.NoThumbnailImage());
        EXPECT_TRUE(FileExists(folder.File("_THUMB/logo_png.png")));
        EXPECT_TRUE(FileExists(folder.File("_THUMB/clear_png.png")));
        // The count covers the pictures that were really drawn, so the broken file is not in it.
        EXPECT_EQ(list.Worker().RenderedCount(), 2);
    }
    // The next list takes the cached pictures without decoding the sources.
    CListCtrlEx again;
    Setup(again);
    again.SetViewStyle(CListCtrlEx::kThumbnails);
    again.AddRow("logo.png", "logo.png", 0, nullptr);
    bool done = false;
    again.SetThumbnailObserver([&](const std::string&) { done = true; });
    (void)again.DisplayedPicture(0);
    ASSERT_TRUE(Pump([&] { return done; }));
    // A count of zero shows that the picture came from the cache file; the blue pixel after it
    // shows that it is the right one.
    EXPECT_EQ(again.Worker().RenderedCount(), 0);
    EXPECT_EQ(again.DisplayedPicture(0).toImage().pixel(20, 20) & 0xFFFFFFu, 0x0000FFu);
    // A newer source is drawn again.
    std::filesystem::last_write_time(folder.File("logo.png"),
                                     std::filesystem::last_write_time(folder.File("_THUMB/logo_png.png")) +
                                         std::chrono::seconds(5));
    // The source is now five seconds newer than its cache file. Dropping the pictures held by the
    // list makes it ask the worker again, and that is where the newer source counts. The flag is
    // cleared before the request, or the wait would end at once on its old value.
    again.DropThumbnails();
    done = false;
    (void)again.DisplayedPicture(0);
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(again.Worker().RenderedCount(), 1);
}

TEST_F(ListCtrlExTest, RenamingOrDeletingARowRemovesItsCacheFile)
{
    CListCtrlEx list;
    Setup(list);
    const int row = list.AddRow("a.png", "a.png", 0, nullptr);
    const int other = list.AddRow("b.jpg", "b.jpg", 0, nullptr);
    // The cache files are written by hand, so the test needs no worker and no real pictures.
    // c_png.png belongs to no row yet.
    for (const char* file : {"_THUMB/a_png.png", "_THUMB/b_jpg.png", "_THUMB/c_png.png"})
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File(file), "cached"));
    EXPECT_EQ(list.CacheFileOf("a.png"), folder.File("_THUMB/a_png.png"));
    // A stale file under the new name goes as well: it shows another picture.
    list.RenameRowKey(row, "c.png");
    EXPECT_FALSE(FileExists(folder.File("_THUMB/a_png.png")));
    EXPECT_FALSE(FileExists(folder.File("_THUMB/c_png.png")));
    std::string key;
    ASSERT_TRUE(list.GetRowKey(row, &key));
    EXPECT_EQ(key, "c.png");
    list.DeleteThumbnailFile(other);
    EXPECT_FALSE(FileExists(folder.File("_THUMB/b_jpg.png")));
    // With its file deleted the row also goes back to the placeholder, so the old picture is no
    // longer shown.
    EXPECT_EQ(list.GetRowImage(other), list.PlaceholderImage());
    // A key that is no plain name never names a file outside the folder.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("outside_png.png"), "keep"));
    // By the usual naming this key would lead to _THUMB/../outside_png.png, which is exactly the
    // file written above. It has to survive, and the cache path for such a key is empty.
    const int bad = list.AddRow("x", "../outside.png", 0, nullptr);
    list.DeleteThumbnailFile(bad);
    EXPECT_TRUE(FileExists(folder.File("outside_png.png")));
    EXPECT_TRUE(list.CacheFileOf("../outside.png").empty());
}

TEST_F(ListCtrlExTest, FixedPicturesWithoutFolderOrKey)
{
    CListCtrlEx missing;
    missing.SetFolders(folder.File("none"), folder.File("none/_THUMB"));
    missing.InitThumbnails(40, 40, Plain(Qt::yellow), Plain(Qt::white), Plain(Qt::red));
    missing.AddRow("a.png", "a.png", 0, nullptr);
    EXPECT_FALSE(missing.ResourceFolderExists());
    // The fixed picture is there at once, without waiting for the worker. Pixel (1, 1) lies inside
    // it even at its original 8 x 8 size.
    EXPECT_EQ(missing.DisplayedPicture(0).toImage().pixel(1, 1), QColor(Qt::red).rgb());
    CListCtrlEx list;
    Setup(list);
    list.AddRow("empty", "", 0, nullptr);
    EXPECT_EQ(list.DisplayedPicture(0).toImage().pixel(1, 1), QColor(Qt::white).rgb());
    // A row without a key has no source file, so nothing may be queued for it.
    EXPECT_EQ(list.Worker().PendingCount(), 0u);
}

TEST_F(ListCtrlExTest, TheWorkerStopsBetweenPicturesWhenAsked)
{
    // Large pictures, so that the pass is still busy when the stop comes.
    constexpr int kCount = 30;
    std::vector<std::uint8_t> pixels(800 * 800 * 3);
    // The bytes vary instead of giving one flat colour. The product is taken first, then the
    // shift, then the low byte: i = 1 gives 7919 >> 3 = 989 and so 221.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7919u >> 3);
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder.File("big" + std::to_string(i) + ".png"), 800, 800, 3, pixels));
    // The counter is atomic because the worker is used here without a list and reports while this
    // thread reads the value.
    std::atomic<int> delivered {0};
    CThumbnailWorker worker([&](const std::string&, const QImage&) { ++delivered; });
    worker.Configure(folder.Path(), folder.File("_THUMB"), 80, 80);
    std::filesystem::create_directory(folder.File("_THUMB"));
    for (int i = 0; i < kCount; ++i) worker.Request("big" + std::to_string(i) + ".png");
    // At least one picture must be out before the stop. Stopping a worker that had not begun would
    // also leave the count below 30 and prove nothing.
    ASSERT_TRUE(PollUntil([&] { return delivered.load() >= 1; }));
    // The thread ends on its own after the picture it is making; nothing is killed.
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_LT(delivered.load(), kCount);
    const int afterStop = delivered.load();
    // Stop has to return with the thread ended, so the count may not move any more; the pause
    // gives a late delivery time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered.load(), afterStop);
}

TEST_F(ListCtrlExTest, ThumbnailFileNamesFollowTheKey)
{
    // The last dot becomes an underscore and ".png" is added, so logo.jpg and logo.png get
    // different cache files. Earlier dots stay, and a key without a dot just gets the ending.
    EXPECT_EQ(CThumbnailWorker::ThumbnailFileName("logo.jpg"), "logo_jpg.png");
    EXPECT_EQ(CThumbnailWorker::ThumbnailFileName("a.b.png"), "a.b_png.png");
    EXPECT_EQ(CThumbnailWorker::ThumbnailFileName("plain"), "plain.png");
    std::string path;
    // A key with a path separator is refused for the cache path and the source path alike, so
    // callers must check the result before they use the path.
    EXPECT_FALSE(CThumbnailWorker::CachePath("/tmp/x", "../y.png", &path));
    EXPECT_FALSE(CThumbnailWorker::SourcePath("/tmp/x", "a/b.png", &path));
}

}  // namespace
