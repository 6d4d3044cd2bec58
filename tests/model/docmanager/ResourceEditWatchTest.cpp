// Resources opened in outside editors: the edited copy in the panel's edit
// folder, its watch and record, and the replace that a write of the copy
// brings about through the command runner, undone like any command.
#include "model/docmanager/CQ7ResourceEditWatch.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/hosts/IQ7CommandRunner.h"
#include "model/hosts/IQ7ResourceEditObserver.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/filewatch/FileWatch.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/ImageFileFixtures.h"
#include "support/PollUntil.h"
#include "tests/model/panel/PanelExecuteFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

using namespace PanelTest;

namespace {

// What the view controller does with a command in the program.
class CExecutingRunner : public IQ7CommandRunner {
public:
    explicit CExecutingRunner(CQ7DocManager& manager) : m_manager(manager) {}
    HRESULT RunCommand(CQ8Command* command) override
    {
        ++runs;
        return m_manager.Execute(command);
    }
    int runs = 0;

private:
    CQ7DocManager& m_manager;
};

struct Told {
    std::int32_t window;
    std::int32_t watchId;
    std::int32_t type;
    std::string name;
    HRESULT result;
};

class CRecordingObserver : public IQ7ResourceEditObserver {
public:
    void OnResourceReplaced(std::int32_t window, std::int32_t watchId, const CQ8Command& command,
                            HRESULT result) override
    {
        VARIANT name;
        command.GetSecondValueList(&name);
        told.push_back({window, watchId, command.Type(), name.vt() == VT_BSTR ? name.bstrVal() : "", result});
    }
    std::vector<Told> told;
};

// Counts the notices of a file watched for the test itself.
class CCountingReceiver : public GenUtility::IFileWatchReceiver {
public:
    void OnFileWatchNotice(std::uint32_t, const std::string&) override { ++notices; }
    int notices = 0;
};

class CYesPrompt : public CUserPrompt {
public:
    CYesPrompt() { SetUserPrompt(this); }
    ~CYesPrompt() override { SetUserPrompt(nullptr); }
    int ShowMessageBox(const std::string& text, unsigned) override
    {
        texts.push_back(text);
        return IDYES;
    }
    std::vector<std::string> texts;
};

class ResourceEditWatchTest : public PanelExecuteFixture {
protected:
    ResourceEditWatchTest()
    {
        OpenPanel(nullptr);
        source = panel->ResourceFolder() + "/logo.png";
        EXPECT_TRUE(WritePicture(source, 4, 4));
        panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 4, 4, 100, 24, panel));
        watch->SetObserver(&observer);
    }

    static bool WritePicture(const std::string& path, int width, int height)
    {
        return ImageFileFixtures::WritePng(path, width, height, 3,
                                           std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 90));
    }
    std::int32_t Width() { return panel->ImageCollection()->FindImage("logo.png")->Width(); }
    void DrainStep()
    {
        if (queue.WaitForPending(std::chrono::milliseconds(100))) queue.RunPending();
    }
    // Drains the queue until the observer was told or the time is up.
    bool WaitForReplace(std::size_t count)
    {
        return RavlinTestSupport::PollUntil([&] { return observer.told.size() >= count; }, [&] { DrainStep(); });
    }
    // Drains the queue until every notice of a change made so far in the
    // edit folder has been handled: a file of the test's own there, watched
    // after every other item, is changed, and its notice comes after theirs
    // (the file watch tells changes in the order they came and a folder's
    // items in the order they were watched).
    bool DrainPastEarlierChanges()
    {
        std::string editFolder;
        panel->GetEditFolder(&editFolder);
        const std::string path = editFolder + "/sentinel.txt";
        auto receiver = std::make_shared<CCountingReceiver>();
        if (!RavlinTestSupport::WriteTextFile(path, "watched")) return false;
        const std::uint32_t id = GenUtility::AddFileWatch(path, receiver, &queue);
        if (id == 0) return false;
        const bool told = RavlinTestSupport::WriteTextFile(path, "changed") &&
                          RavlinTestSupport::PollUntil([&] { return receiver->notices > 0; }, [&] { DrainStep(); });
        GenUtility::RemoveFileWatch(id);
        std::filesystem::remove(path);
        return told;
    }

    CDeliveryQueue queue;
    CExecutingRunner runner{manager};
    CRecordingObserver observer;
    std::shared_ptr<CQ7ResourceEditWatch> watch = CQ7ResourceEditWatch::Create(manager, runner, queue);
    std::string source;
};

}  // namespace

TEST_F(ResourceEditWatchTest, AWriteOfTheCopyReplacesTheImageByAnUndoableCommand)
{
    std::string copy;
    ASSERT_EQ(S_OK, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 5, &copy));
    std::string editFolder;
    panel->GetEditFolder(&editFolder);
    EXPECT_EQ(0u, copy.rfind(editFolder, 0));
    EXPECT_EQ(ImageFileFixtures::ReadBytes(source), ImageFileFixtures::ReadBytes(copy));
    CQ7ResourceFile record;
    ASSERT_TRUE(manager.GetResourceFile(panelId, source, &record));
    EXPECT_EQ("logo.png", record.Name());
    EXPECT_EQ(copy, record.EditPath());
    EXPECT_EQ(CQ7ResourceFile::kImage, record.Kind());
    EXPECT_TRUE(manager.IsResourceWatchId(panelId, record.WatchId()));

    // The outside editor saves a larger picture.
    ASSERT_TRUE(WritePicture(copy, 8, 6));
    ASSERT_TRUE(WaitForReplace(1));
    ASSERT_EQ(1u, observer.told.size());
    EXPECT_EQ(5, observer.told[0].window);
    EXPECT_EQ(record.WatchId(), observer.told[0].watchId);
    EXPECT_EQ(CT_Image, observer.told[0].type);
    EXPECT_EQ("logo.png", observer.told[0].name);
    EXPECT_EQ(S_OK, observer.told[0].result);
    EXPECT_EQ(8, Width());
    EXPECT_EQ(ImageFileFixtures::ReadBytes(copy), ImageFileFixtures::ReadBytes(source));

    // Undo brings the old picture back once the user lets it break the link.
    CYesPrompt prompt;
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(1u, prompt.texts.size());
    EXPECT_EQ(4, Width());
    EXPECT_FALSE(manager.HasResourceFile(panelId, source));
    // The copy is no longer watched: a further write changes nothing.
    ASSERT_TRUE(WritePicture(copy, 2, 2));
    ASSERT_TRUE(DrainPastEarlierChanges());
    EXPECT_EQ(4, Width());
    EXPECT_EQ(1, runner.runs);
}

TEST_F(ResourceEditWatchTest, OneSaveToldMoreThanOnceReplacesTheImageOnce)
{
    // An editor's save can be told twice (created, then closed after
    // writing); when the first notice is handled late both find the whole
    // picture, and only the first replaces it.
    std::string copy;
    ASSERT_EQ(S_OK, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 5, &copy));
    CQ7ResourceFile record;
    ASSERT_TRUE(manager.GetResourceFile(panelId, source, &record));
    const auto watchId = static_cast<std::uint32_t>(record.WatchId());
    // A notice before any save finds the copy as it was made.
    watch->OnFileWatchNotice(watchId, copy);
    EXPECT_EQ(0, runner.runs);

    ASSERT_TRUE(WritePicture(copy, 8, 6));
    ASSERT_TRUE(WaitForReplace(1));
    watch->OnFileWatchNotice(watchId, copy);
    watch->OnFileWatchNotice(watchId, copy);
    ASSERT_TRUE(DrainPastEarlierChanges());
    EXPECT_EQ(1, runner.runs);
    EXPECT_EQ(8, Width());

    // The editor's next save is taken.
    ASSERT_TRUE(WritePicture(copy, 3, 3));
    ASSERT_TRUE(WaitForReplace(2));
    EXPECT_EQ(2, runner.runs);
    EXPECT_EQ(3, Width());
}

TEST_F(ResourceEditWatchTest, AnUnfinishedOrLinkedCopyReplacesNothingAndTheNextSaveIsTaken)
{
    std::string copy;
    ASSERT_EQ(S_OK, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 5, &copy));
    const std::vector<std::uint8_t> original = ImageFileFixtures::ReadBytes(source);
    // A larger picture outside the edit folder, whole and cut short (its
    // header still says what it is).
    const std::string outside = tmp.Path() + "/outside.png";
    ASSERT_TRUE(WritePicture(outside, 8, 6));
    const std::vector<std::uint8_t> whole = ImageFileFixtures::ReadBytes(outside);
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // Runs the notice a change of the copy brings.
    const auto drainOne = [&] { ASSERT_TRUE(DrainPastEarlierChanges()); };

    struct Row {
        const char* what;
        std::function<bool()> change;
    };
    const std::string link = copy + ".lnk";
    const std::vector<Row> rows {
        {"the editor has written half the file", [&] { return ImageFileFixtures::WriteBytes(copy, cut); }},
        {"a link to a file outside takes the copy's place",
         [&] { return ::symlink(outside.c_str(), link.c_str()) == 0 && ::rename(link.c_str(), copy.c_str()) == 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.change());
        drainOne();
        EXPECT_EQ(0, runner.runs);
        EXPECT_TRUE(observer.told.empty());
        EXPECT_EQ(original, ImageFileFixtures::ReadBytes(source));
        EXPECT_EQ(4, Width());
    }
    // The link goes; the editor's next whole save is taken.
    ASSERT_EQ(0, ::unlink(copy.c_str()));
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(copy, whole));
    ASSERT_TRUE(WaitForReplace(1));
    EXPECT_EQ(S_OK, observer.told[0].result);
    EXPECT_EQ(whole, ImageFileFixtures::ReadBytes(source));
    EXPECT_EQ(8, Width());
}

TEST_F(ResourceEditWatchTest, RefusedEditsAndNoticesThatArePassedOver)
{
    std::string copy = "kept";
    EXPECT_EQ(E_INVALIDARG, watch->StartEdit(panelId, "../logo.png", CQ7ResourceFile::kImage, 0, &copy));
    EXPECT_EQ(E_INVALIDARG, watch->StartEdit(panelId, "logo.png", 2, 0, &copy));
    EXPECT_EQ(S_FALSE, watch->StartEdit(panelId, "other.png", CQ7ResourceFile::kImage, 0, &copy));
    EXPECT_EQ(S_FALSE, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kSound, 0, &copy));
    EXPECT_EQ(S_FALSE, watch->StartEdit(panelId + 1, "logo.png", CQ7ResourceFile::kImage, 0, &copy));
    EXPECT_EQ("kept", copy);
    // A resource whose paths the record cannot hold is not edited: such an
    // edit would never be taken back.
    const std::string longName = std::string(240, 'n') + ".png";
    ASSERT_TRUE(WritePicture(panel->ResourceFolder() + "/" + longName, 2, 2));
    panel->ImageCollection()->InsertImage(CQ7Image(longName, 2, 2, 100, 24, panel));
    ASSERT_GE((panel->ResourceFolder() + "/" + longName).size(), CQ7ResourceFile::kMaxTextLength);
    EXPECT_EQ(E_FAIL, watch->StartEdit(panelId, longName, CQ7ResourceFile::kImage, 0, &copy));
    EXPECT_EQ("kept", copy);
    EXPECT_FALSE(manager.HasResourceFile(panelId, panel->ResourceFolder() + "/" + longName));
    std::string editFolder;
    panel->GetEditFolder(&editFolder);
    EXPECT_FALSE(std::filesystem::exists(editFolder + "/" + longName));

    // A second edit of the same resource leaves one record, the later one.
    ASSERT_EQ(S_OK, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 1, &copy));
    CQ7ResourceFile first;
    ASSERT_TRUE(manager.GetResourceFile(panelId, source, &first));
    ASSERT_EQ(S_OK, watch->StartEdit(panelId, "logo.png", CQ7ResourceFile::kImage, 2, &copy));
    CQ7ResourceFile second;
    ASSERT_TRUE(manager.GetResourceFile(panelId, source, &second));
    EXPECT_NE(first.WatchId(), second.WatchId());
    EXPECT_EQ(2, second.NotifyWindow());
    EXPECT_FALSE(manager.IsResourceWatchId(panelId, first.WatchId()));

    // Notices of an unknown watch, of a watch whose record went, or naming
    // another file run nothing.
    watch->OnFileWatchNotice(99999, copy);
    watch->OnFileWatchNotice(static_cast<std::uint32_t>(first.WatchId()), copy);
    watch->OnFileWatchNotice(static_cast<std::uint32_t>(second.WatchId()), source);
    EXPECT_EQ(0, runner.runs);
    EXPECT_TRUE(observer.told.empty());

    // Closing the panel's working files ends the watches; the record stays.
    panel->StopResourceFileWatches();
    ASSERT_TRUE(WritePicture(copy, 8, 6));
    ASSERT_TRUE(DrainPastEarlierChanges());
    EXPECT_EQ(0, runner.runs);
    EXPECT_TRUE(manager.HasResourceFile(panelId, source));
}

TEST_F(ResourceEditWatchTest, ForwardingForAPanelThatIsNotOpen)
{
    const std::int32_t closed = panelId + 7;
    CQ7ResourceFile record;
    EXPECT_EQ(S_FALSE, manager.SetResourceFile(closed, source, record));
    EXPECT_FALSE(manager.HasResourceFile(closed, source));
    EXPECT_FALSE(manager.GetResourceFile(closed, source, &record));
    EXPECT_EQ(0, manager.RemoveResourceFile(closed, source));
    EXPECT_FALSE(manager.IsResourceWatchId(closed, 0));
    EXPECT_EQ(0, manager.FindResourceFileByWatchId(closed, 0, &record));
    manager.SetResourceNotifyWindow(closed, 12);
    EXPECT_EQ(12, manager.ResourceNotifyWindow());
    std::unique_ptr<CQ8Command> command;
    EXPECT_EQ(S_FALSE, manager.CreateResourceEditCommand(closed, source, "logo.png", CT_Image, &command));
    EXPECT_EQ(E_INVALIDARG, manager.CreateResourceEditCommand(panelId, source, "logo.png", 3, &command));
    // A name the project does not have makes no command.
    EXPECT_EQ(S_OK, manager.CreateResourceEditCommand(panelId, source, "none.png", CT_Image, &command));
    EXPECT_EQ(nullptr, command);
    ASSERT_EQ(S_OK, manager.CreateResourceEditCommand(panelId, source, "logo.png", CT_Image, &command));
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(CA_Edit, command->Action());

    std::vector<CQXFont> fonts(2);
    manager.GetFontList(closed, &fonts);
    EXPECT_EQ(2u, fonts.size());
    CQXFont* font = nullptr;
    std::string file;
    EXPECT_EQ(S_FALSE, manager.FindPanelFont(closed, "Arial", &font));
    EXPECT_EQ(S_FALSE, manager.GetPanelFontFileName(closed, "arial.ttf", &file));
    // The open panel answers for its (empty) table.
    EXPECT_EQ(S_FALSE, manager.FindPanelFont(panelId, "Arial", &font));
    EXPECT_EQ(E_INVALIDARG, manager.FindPanelFont(panelId, "", &font));
}
