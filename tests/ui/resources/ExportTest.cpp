// Export of resource files to a folder: an identical file counts as done
// without a question, a clash asks "File exists" (Overwrite, Overwrite All,
// Cancel, a new name with the extension question), a failing write names
// the file and keeps the old one, and no name leads out of its folder.
#include "ResourcesTestPrompt.h"
#include "platform/file/CFileFaults.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CFileExistsDlg.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResourceServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sys/stat.h>

namespace {

using RavlinTestSupport::FileExists;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        services.prompt = &prompt;
        ::mkdir(folder.File("res").c_str(), 0700);
        ::mkdir(folder.File("out").c_str(), 0700);
        page = std::make_unique<CResManImagePage>(services, 0, nullptr);
    }
    // Answers the "File exists" dialogs in turn: a button code, or 1 with a new name.
    void Answer(std::deque<std::pair<int, std::string>> answers)
    {
        pending = std::move(answers);
        Next();
    }
    void Next()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<CFileExistsDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            ++asked;
            if (pending.empty()) {
                dialog->done(2);
                return;
            }
            const auto [code, name] = pending.front();
            pending.pop_front();
            if (!pending.empty()) Next();
            if (code == 1) {
                dialog->NewNameEdit()->setText(QString::fromStdString(name));
                dialog->accept();
            } else {
                dialog->done(code);
            }
        });
    }
    bool Export(const std::string& name, bool* all)
    {
        return page->ExportResourceFile(folder.File("res"), folder.File("out"), name, all);
    }

    ScopedTempFolder folder;
    ResourcesTest::RecordingUiPrompt prompt;
    CResourceServices services;
    std::unique_ptr<CResManImagePage> page;
    std::deque<std::pair<int, std::string>> pending;
    int asked = 0;
};

TEST_F(ExportTest, IdenticalFilesCountAsDoneAndClashesAsk)
{
    ASSERT_TRUE(WriteTextFile(folder.File("res/a.png"), "new a"));
    ASSERT_TRUE(WriteTextFile(folder.File("res/b.png"), "new b"));
    ASSERT_TRUE(WriteTextFile(folder.File("res/c.png"), "new c"));
    bool all = false;
    // Not there yet: copied.
    EXPECT_TRUE(Export("a.png", &all));
    EXPECT_EQ(ReadTextFile(folder.File("out/a.png")), "new a");
    // The same bytes: nothing asked.
    EXPECT_TRUE(Export("a.png", &all));
    EXPECT_EQ(asked, 0);
    // Overwrite All for the first clash overwrites the next without asking.
    ASSERT_TRUE(WriteTextFile(folder.File("out/b.png"), "old b"));
    ASSERT_TRUE(WriteTextFile(folder.File("out/c.png"), "old c"));
    Answer({{CFileExistsDlg::kOverwriteAll, {}}});
    EXPECT_TRUE(Export("b.png", &all));
    EXPECT_TRUE(all);
    EXPECT_TRUE(Export("c.png", &all));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadTextFile(folder.File("out/b.png")), "new b");
    EXPECT_EQ(ReadTextFile(folder.File("out/c.png")), "new c");
}

TEST_F(ExportTest, ANewNameWithAnotherExtensionIsQuestioned)
{
    ASSERT_TRUE(WriteTextFile(folder.File("res/a.png"), "new a"));
    ASSERT_TRUE(WriteTextFile(folder.File("out/a.png"), "old a"));
    bool all = false;
    // b.jpg: the question, answered No, shows "File exists" again; b.png is taken.
    prompt.answers = {IDNO};
    Answer({{1, "b.jpg"}, {1, "b.png"}});
    EXPECT_TRUE(Export("a.png", &all));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CResPropertyPage::kExtensionQuestion);
    EXPECT_EQ(ReadTextFile(folder.File("out/b.png")), "new a");
    EXPECT_EQ(ReadTextFile(folder.File("out/a.png")), "old a");
    // A new name that would leave the folder is asked for again; Cancel skips.
    Answer({{1, "../escape.png"}, {2, {}}});
    EXPECT_TRUE(Export("a.png", &all));
    EXPECT_FALSE(FileExists(folder.File("escape.png")));
    EXPECT_EQ(ReadTextFile(folder.File("out/a.png")), "old a");
}

TEST_F(ExportTest, AFailingWriteNamesTheFileAndKeepsTheOldOne)
{
    ASSERT_TRUE(WriteTextFile(folder.File("res/a.png"), "new a"));
    ASSERT_TRUE(WriteTextFile(folder.File("out/a.png"), "old a"));
    bool all = true;  // overwrite without asking
    for (CFileFaults::Kind kind : {CFileFaults::write, CFileFaults::flush, CFileFaults::rename}) {
        SCOPED_TRACE(static_cast<int>(kind));
        prompt.messages.clear();
        CFileFaults::Arm(kind, 1);
        EXPECT_FALSE(Export("a.png", &all));
        CFileFaults::Disarm();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].caption, CResPropertyPage::kExportErrorCaption);
        EXPECT_NE(prompt.messages[0].text.find("'a.png'"), std::string::npos);
        EXPECT_EQ(ReadTextFile(folder.File("out/a.png")), "old a");
    }
    // A name that is no plain name is refused before anything is opened.
    prompt.messages.clear();
    EXPECT_FALSE(Export("../res/a.png", &all));
    EXPECT_EQ(prompt.messages.size(), 1u);
}

}  // namespace
