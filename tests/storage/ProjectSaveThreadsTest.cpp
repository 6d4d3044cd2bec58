// A save whose member texts are made on several threads writes the archive a
// save made one member at a time writes: the same members, in the same
// blocks, byte for byte but for the times of the directory entries.
#include "ProjectStorageFixture.h"
#include "RawArchive.h"

#include <filesystem>

namespace ProjectStorageTest {
namespace {

class ProjectSaveThreadsTest : public ProjectStorageFixture {
protected:
    std::string Path(const std::string& name) { return projects + "/" + name; }

    CQ7Panel* Open(const std::string& file)
    {
        std::int32_t id = 0;
        EXPECT_EQ(S_OK, PanelCommand(CA_Open, 0, file, &id));
        return Panel(id);
    }

    // The archive's bytes with every directory entry's times cleared and
    // the enciphered bytes of the project member (which holds the time of
    // the save) left out, and whether its layout holds.
    static std::vector<std::uint8_t> TimelessBytes(const std::string& file)
    {
        RawArchiveLayout::RawArchive archive(file);
        EXPECT_EQ("", archive.Check()) << file;
        for (const RawArchiveLayout::Member& m : archive.Members()) {
            const std::size_t entry = archive.Payload(m.directoryBlock);
            RawArchiveLayout::PutU32(archive.bytes, entry + 260, 0);
            RawArchiveLayout::PutU32(archive.bytes, entry + 264, 0);
            if (m.name != "prj.xma") continue;
            for (const std::uint32_t n : archive.Chain(m))
                std::fill_n(archive.bytes.begin() + static_cast<std::ptrdiff_t>(archive.Payload(n)),
                            archive.Length(n), std::uint8_t{0});
        }
        return archive.bytes;
    }

    // The member texts, the project member's time of saving cleared.
    MemberTexts TimelessMembers(const std::string& file)
    {
        MemberTexts texts = Members(file);
        std::string& project = texts["prj.xma"];
        const std::size_t from = project.find("<lastSaveDate>");
        const std::size_t to = project.find("</lastSaveDate>");
        EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
        if (from != std::string::npos && to != std::string::npos) project.erase(from, to - from);
        return texts;
    }

    // Opens the file, reads every page and saves it in place with so many
    // threads; the save's result.
    HRESULT SaveEveryPageInPlace(const std::string& file, unsigned threads)
    {
        CQ7Panel* panel = Open(file);
        EXPECT_NE(nullptr, panel) << file;
        if (!panel) return E_FAIL;
        panel->DemandLoadPages();
        storage->SetSaveThreads(threads);
        const HRESULT hr = PanelCommand(CA_Save, panel->GetPanelID(), file);
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        return hr;
    }
};

TEST_F(ProjectSaveThreadsTest, MembersMadeSideBySideAreWrittenAsOneByOne)
{
    // Pages and popup pages of different sizes, so that the members differ
    // in length and their blocks in number.
    CQ7Panel* made = NewProject("Lobby & <Hall> \xE9t\xE9");
    ASSERT_NE(nullptr, made);
    for (int i = 1; i <= 45; ++i) AddPage(made, "Page" + std::to_string(i), (i * 7) % 23);
    for (int i = 1; i <= 9; ++i) AddPage(made, "Menu" + std::to_string(i), 1 + i % 4, true);
    const std::string file = Path("threads.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, made->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, made->GetPanelID()));

    // The same project saved in place, once one member at a time and once
    // on threads, from the same file.
    // The same name in two folders: the project member holds the name.
    std::filesystem::create_directory(Path("alone"));
    std::filesystem::create_directory(Path("side-by-side"));
    const std::string alone = Path("alone/threads.ZU5");
    const std::string sideBySide = Path("side-by-side/threads.ZU5");
    std::filesystem::copy_file(file, alone);
    std::filesystem::copy_file(file, sideBySide);
    ASSERT_EQ(S_OK, SaveEveryPageInPlace(alone, 0));
    ASSERT_EQ(S_OK, SaveEveryPageInPlace(sideBySide, 4));

    const MemberTexts expected = TimelessMembers(alone);
    const MemberTexts got = TimelessMembers(sideBySide);
    EXPECT_EQ(expected.size(), got.size());
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(got.count(name));
        EXPECT_EQ(text, got.at(name));
    }
    // 54 page members besides the project's own.
    EXPECT_GE(expected.size(), 54u);
    EXPECT_TRUE(TimelessBytes(alone) == TimelessBytes(sideBySide));

    // And saved again on threads, the file it was saved into stays as the
    // save one by one makes it.
    ASSERT_EQ(S_OK, SaveEveryPageInPlace(alone, 0));
    ASSERT_EQ(S_OK, SaveEveryPageInPlace(sideBySide, 3));
    EXPECT_TRUE(TimelessBytes(alone) == TimelessBytes(sideBySide));
    EXPECT_TRUE(TimelessMembers(alone) == TimelessMembers(sideBySide));
}

}  // namespace
}  // namespace ProjectStorageTest
