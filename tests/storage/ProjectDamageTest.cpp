// Damaged project files through the real open and save: a damaged
// allocation bitmap never makes a save write over members it keeps, and a
// page or popup-page member that cannot be read is named with its reason,
// opens the project without it and is kept by the save as it stood.
#include "ProjectStorageFixture.h"

#include "RawArchive.h"
#include "storage/CFSFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace ProjectStorageTest;

namespace {

// Neither flag asks for a new file, so an open with it edits an archive that must already exist.
// The share mode is exclusive, so a project's own handle on the file has to be given up before a
// helper edits it.
constexpr unsigned kEdit = CFile::modeReadWrite | CFile::shareExclusive;

// Builds sound projects through the real commands and then damages the closed file, either through
// CFSFile or by patching its raw bytes. The tests judge the outcome from outside the panel too, by
// reading the file back.
class ProjectDamageTest : public ProjectStorageFixture {
protected:
    std::string Path(const std::string& name) { return projects + "/" + name; }

    // Six pages and a popup page with buttons, saved and closed.
    std::string SixPageProject()
    {
        CQ7Panel* panel = NewProject();
        // The last argument is the number of buttons, 4 on Page1 up to 9 on Page6, so the members
        // differ in content and one written in another's place would not compare equal.
        for (int i = 1; i <= 6; ++i) AddPage(panel, "Page" + std::to_string(i), 3 + i);
        AddPage(panel, "Menu", 2, true);
        const std::string file = Path("six.ZU5");
        // The helper returns a value, and the ASSERT macros can only leave a void function, so a
        // failed save or close is recorded here and the test goes on with the path.
        EXPECT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        return file;
    }

    CQ7Panel* Open(const std::string& file, HRESULT expected = S_OK)
    {
        std::int32_t id = 0;
        // Damage in a member is not a failed open: every caller here keeps the default S_OK, also
        // for damaged files. A wrong result does not stop the test, so callers must check the
        // returned pointer before they use it.
        EXPECT_EQ(expected, PanelCommand(CA_Open, 0, file, &id));
        return Panel(id);
    }

    // The raw bytes of every member as its chain holds them.
    static std::map<std::string, std::string> RawMembers(const std::string& file)
    {
        // Reads the archive from its block layout and not through the storage being tested, so
        // packed and damaged members are compared exactly as they lie in the file.
        std::map<std::string, std::string> out;
        const RawArchiveLayout::RawArchive raw(file);
        for (const RawArchiveLayout::Member& m : raw.Members()) {
            try {
                // The chain's content is cut to the member's recorded size, so that bytes behind
                // its end cannot make two equal members differ.
                out[m.name] = raw.Content(m).substr(0, m.size);
            } catch (const std::exception&) {
                // One broken chain must not end the whole listing. The marker also takes part in
                // comparisons: a member that could not be followed before a save matches only one
                // that still cannot be followed after it.
                out[m.name] = "<unreadable>";
            }
        }
        return out;
    }

    // The member's text rewritten (plain XML is read as such).
    static void PutMember(const std::string& file, const std::string& name, const std::string& bytes)
    {
        CFSFile f;
        // A failed ASSERT leaves only this helper, not the test that called it. The archive object
        // ends with the call, before the test opens the file as a project.
        ASSERT_TRUE(f.Open(file, kEdit));
        // The tests pass names the archive already holds and count on the new bytes taking the
        // place of the old ones. The bytes go in unchecked, which is what lets a test store text
        // that no page reader accepts.
        ASSERT_TRUE(f.AddData(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
};

TEST_F(ProjectDamageTest, SaveAfterBitmapDamageKeepsEveryMember)
{
    const std::string file = SixPageProject();
    // The sound bytes stay in memory as the start of every row, so the damage of one row never
    // adds to that of the next.
    const std::vector<std::uint8_t> sound = RawArchiveLayout::ReadAll(file);
    const MemberTexts original = Members(file);
    ASSERT_GE(original.size(), 10u);  // prj, six pages, a popup, fonts, apps
    const RawArchiveLayout::RawArchive raw(sound);
    // One bit stands for one block, rounded up to whole bytes: 17 blocks give (17 + 7) / 8 = 3
    // bytes. Bitmap bytes beyond the last block in use get no row of their own.
    const std::size_t usedBytes = (raw.Blocks() + 7) / 8;
    std::vector<std::pair<std::string, std::function<void(std::vector<std::uint8_t>&)>>> rows;
    // The bitmap starts 14 bytes into block 0, and each row clears one byte of it. The index is
    // captured by value because the function runs after this loop has ended, when a reference to
    // it would dangle.
    for (std::size_t i = 0; i < usedBytes; ++i)
        rows.emplace_back("bitmap byte " + std::to_string(i),
                          [i](auto& b) { b[RawArchiveLayout::BlockAt(0) + 14 + i] = 0; });
    // Clears everything from the first bitmap byte to the start of block 1, which includes the
    // part behind the blocks in use that the rows above leave alone.
    rows.emplace_back("whole bitmap", [](auto& b) {
        std::fill(b.begin() + RawArchiveLayout::BlockAt(0) + 14, b.begin() + RawArchiveLayout::BlockAt(1), 0);
    });
    for (const auto& [what, damage] : rows) {
        SCOPED_TRACE(what);
        std::vector<std::uint8_t> b = sound;
        damage(b);
        RawArchiveLayout::WriteAll(file, b);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        // The bitmap belongs to no member, so damage to it must not be reported as a damaged page.
        EXPECT_TRUE(panel->GetDamagedMembers().empty());
        // Saved over the damaged file itself, not into a new one: only then does the save have to
        // find room among blocks whose bitmap is wrong.
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        const MemberTexts saved = Members(file);
        for (const auto& [name, text] : original) {
            if (name == "prj.xma") continue;  // carries the save's date
            ASSERT_TRUE(saved.count(name)) << name;
            EXPECT_EQ(text, saved.at(name)) << name;
        }
        EXPECT_EQ(RawArchiveLayout::RawArchive(file).Check(), "");
        // Opened once more, because the save has to leave a file that reads without damage, not
        // merely one whose members compare equal.
        CQ7Panel* again = Open(file);
        ASSERT_NE(nullptr, again);
        EXPECT_TRUE(again->GetDamagedMembers().empty());
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
    }
}

TEST_F(ProjectDamageTest, DamagedPageMembersAreNamedAndKept)
{
    const std::string file = SixPageProject();
    const std::vector<std::uint8_t> sound = RawArchiveLayout::ReadAll(file);
    const MemberTexts original = Members(file);
    const std::string page3 = original.at("Page3.xml");
    const std::string prj = original.at("prj.xma");
    auto relist = [&](const std::string& to) {
        // The new name is captured by value since the parameter is gone once relist returns. The
        // project text is captured by reference and lives as long as the test.
        return [&, to](const std::string& f) {
            std::string text = prj;
            const std::size_t at = text.find(">Page3.xml<");
            ASSERT_NE(at, std::string::npos);
            // The search finds the bracket before the name, so the replacement starts one further
            // and covers the 9 characters of Page3.xml, leaving both brackets. The Page3.xml
            // member itself stays in the archive with no entry naming it, and the save below must
            // keep it all the same.
            text.replace(at + 1, 9, to);
            PutMember(f, "prj.xma", text);
        };
    };
    struct Row {
        const char* what;
        std::function<void(const std::string&)> damage;
        std::string member;  // the member named as damaged
        std::string reason;  // a part of its reason
    };
    // Each row spoils one member in one way. Where a literal holds a NUL its length is passed as
    // well, since a string built from the bare literal would end there: the bad compression row
    // would lose the last of its 4 bytes.
    const std::vector<Row> rows = {
        {"missing member",
         [](const std::string& f) {
             CFSFile a;
             ASSERT_TRUE(a.Open(f, kEdit));
             ASSERT_TRUE(a.Delete("Page3.xml"));
         },
         "Page3.xml", "missing"},
        {"dangling list entry", relist("Nowhere.xml"), "Nowhere.xml", "missing"},
        {"traversal name", relist("../x.xml"), "../x.xml", "plain file name"},
        {"cut member", [&](const std::string& f) { PutMember(f, "Page3.xml", page3.substr(0, page3.size() / 2)); },
         "Page3.xml", "XML"},
        {"random bytes",
         [](const std::string& f) {
             std::string bytes;
             // A fixed formula instead of a random source, so each run stores the same bytes. The
             // values run from 1 to 251 and are never NUL: the first is 13 + 1 = 14, the second
             // 7932 % 251 + 1 = 152.
             for (int i = 0; i < 999; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251 + 1));
             PutMember(f, "Page3.xml", bytes);
         },
         "Page3.xml", "unpacked"},
        {"bad compression",
         [](const std::string& f) { PutMember(f, "Page3.xml", std::string("\x1f\x8b\x08\x00", 4) + std::string(60, 'q')); },
         "Page3.xml", "unpacked"},
        {"NUL bytes", [](const std::string& f) { PutMember(f, "Page3.xml", std::string(1024, '\0')); }, "Page3.xml", ""},
        {"empty member",
         [](const std::string& f) {
             std::vector<std::uint8_t> b = RawArchiveLayout::ReadAll(f);
             const RawArchiveLayout::RawArchive raw(b);
             for (const RawArchiveLayout::Member& m : raw.Members()) {
                 if (m.name != "Page3.xml") continue;
                 // The directory entry is patched in place, so the member keeps its name in the
                 // archive while three of its fields become zero. That sets this row apart from
                 // the missing member, and its reason must differ too.
                 const std::size_t e = raw.Payload(m.directoryBlock);
                 for (const std::size_t field : {272u, 276u, 280u}) RawArchiveLayout::PutU32(b, e + field, 0);
             }
             RawArchiveLayout::WriteAll(f, b);
         },
         "Page3.xml", "empty"},
        {"wrong kind", [&](const std::string& f) { PutMember(f, "Page3.xml", original.at("fonts.xma")); }, "Page3.xml",
         "another kind"},
        {"chain into the bitmap",
         [](const std::string& f) {
             std::vector<std::uint8_t> b = RawArchiveLayout::ReadAll(f);
             const RawArchiveLayout::RawArchive raw(b);
             // Writes 0 into the link at offset 8 of the member's first block, so its chain goes
             // on into block 0, where the bitmap lies.
             for (const RawArchiveLayout::Member& m : raw.Members())
                 if (m.name == "Page3.xml") RawArchiveLayout::PutU32(b, RawArchiveLayout::BlockAt(m.first) + 8, 0);
             RawArchiveLayout::WriteAll(f, b);
         },
         "Page3.xml", "chain of blocks"},
        {"popup member missing",
         [](const std::string& f) {
             CFSFile a;
             ASSERT_TRUE(a.Open(f, kEdit));
             ASSERT_TRUE(a.Delete("Menu.xml"));
         },
         "Menu.xml", "missing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RawArchiveLayout::WriteAll(file, sound);
        row.damage(file);
        // Taken after the damage and before the open, so the comparison below is with the damaged
        // file and not with the sound one.
        const std::map<std::string, std::string> before = RawMembers(file);
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        std::vector<CMemberDamage> damaged = panel->GetDamagedMembers();
        // Exactly one entry: the damage must be named, and must not spread to pages that can still
        // be read.
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0].member, row.member);
        EXPECT_NE(damaged[0].reason.find(row.reason), std::string::npos) << damaged[0].reason;
        // The other pages are there; the user changes one of them.
        CQ7Page* page1 = ShownPage(panel, "Page1");
        ASSERT_NE(nullptr, page1);
        CQ7Button* button = nullptr;
        ASSERT_EQ(S_OK, panel->FindButtonOnPage(page1, 1, &button));
        ASSERT_NE(nullptr, button);
        button->SetProperty(0x307, VARIANT::Bstr("changed by the user"));
        // Saved in place with one page changed, so every other member has to be carried over,
        // including the one the project could not read.
        ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));

        // Nothing the user did not change differs, the damaged member
        // included; the changed page has the change.
        const std::map<std::string, std::string> after = RawMembers(file);
        // Walks the members that existed before the save. A deleted member is not among them, so
        // for those rows only the reopen below shows that the project still lists it.
        for (const auto& [name, bytes] : before) {
            if (name == "prj.xma" || name == "Page1.xml") continue;
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_EQ(bytes, after.at(name)) << name;
        }
        EXPECT_NE(Members(file).at("Page1.xml").find("changed by the user"), std::string::npos);
        CQ7Panel* again = Open(file);
        ASSERT_NE(nullptr, again);
        // The save writes prj.xma anew, and it must still hold the entry of the unreadable page.
        // Were the entry dropped, this list would be empty and the user would never hear of the
        // page again.
        damaged = again->GetDamagedMembers();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0].member, row.member);
        EXPECT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
    }
}

TEST_F(ProjectDamageTest, EveryOpenRoadNamesADamagedPageAndItsSaveKeepsIt)
{
    // The system pages of the panel type are a project in the support files.
    std::string type = PanelInfo::kPanelTypeFile;
    const std::string size = "<width>800</width><height>480</height>";
    // Puts the system pages' file name right behind the size in the panel type's text, which must
    // therefore contain exactly that size. The name has to match the file the last road writes
    // below.
    type.insert(type.find(size) + size.size(), "<setupPages>six.ZU5</setupPages>");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/Setup.xml", type));
    ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Setup.xml")));
    ASSERT_EQ(0, ::mkdir((support + "__system/pages").c_str(), 0700));

    const std::string file = SixPageProject();
    std::string bytes;
    for (int i = 0; i < 999; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251 + 1));
    PutMember(file, "Page3.xml", bytes);
    const std::vector<std::uint8_t> damaged = RawArchiveLayout::ReadAll(file);
    // The member as stored, against which each saved copy is compared byte for byte.
    const std::string page3 = RawMembers(file).at("Page3.xml");

    struct Road {
        const char* what;
        std::int32_t action;
        std::string source;  // where the damaged file lies for the road
        bool saves;          // the system pages are locked
    };
    // Every road gets a file of its own, so none sees what an earlier one left. The locked system
    // pages are the one road without a save.
    const std::vector<Road> roads = {
        {"open", CA_Open, Path("open.ZU5"), true},
        {"open without the code maps", CA_OpenPartial, Path("partial.ZU5"), true},
        {"open as a new project", CA_OpenRenamed, Path("older.ZU4"), true},
        {"open the system pages", CA_OpenSystemPages, support + "__system/pages/six.ZU5", false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        RawArchiveLayout::WriteAll(road.source, damaged);
        std::int32_t id = 0;
        std::int32_t designer = 0;
        if (road.action == CA_OpenSystemPages) {
            CQ7Panel* owner = NewProject("Designer");
            designer = owner->GetPanelID();
            // No path is passed: the file is found through the designer panel, so this road needs
            // a second project open beside the damaged one.
            ASSERT_EQ(S_OK, PanelCommand(road.action, designer, "", &id));
        } else {
            ASSERT_EQ(S_OK, PanelCommand(road.action, 0, road.source, &id));
        }
        CQ7Panel* panel = Panel(id);
        ASSERT_NE(nullptr, panel);
        std::vector<CMemberDamage> named = panel->GetDamagedMembers();
        ASSERT_EQ(1u, named.size());
        EXPECT_EQ("Page3.xml", named[0].member);
        EXPECT_EQ("Page3", named[0].object);

        if (road.saves) {
            // Saved into a file of its own: the damaged member comes along as
            // it stood, and is named again when that file opens.
            const std::string saved = Path(std::string("saved-") + std::to_string(road.action) + ".ZU5");
            ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), saved));
            const std::map<std::string, std::string> members = RawMembers(saved);
            ASSERT_TRUE(members.count("Page3.xml"));
            EXPECT_EQ(page3, members.at("Page3.xml"));
            ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
            CQ7Panel* again = Open(saved);
            ASSERT_NE(nullptr, again);
            named = again->GetDamagedMembers();
            ASSERT_EQ(1u, named.size());
            EXPECT_EQ("Page3.xml", named[0].member);
            EXPECT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
        } else {
            EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
        }
        // The id stays 0 on the roads that opened no second project, and there is nothing to
        // close.
        if (designer) EXPECT_EQ(S_OK, PanelCommand(CA_Close, designer));
        // Neither opening a damaged file nor saving it under another name may change a byte of the
        // source.
        EXPECT_EQ(damaged, RawArchiveLayout::ReadAll(road.source));
    }
}

TEST_F(ProjectDamageTest, ManyPagesAreCheckedSideBySideAndSavedAsTheyStood)
{
    // Enough pages for the open to check them on several threads: every
    // damaged member among them is named with its own reason, and a save of
    // every page in memory writes each member as it stood.
    CQ7Panel* made = NewProject();
    for (int i = 1; i <= 40; ++i) AddPage(made, "Page" + std::to_string(i), 2 + i % 5);
    for (int i = 1; i <= 12; ++i) AddPage(made, "Menu" + std::to_string(i), 2, true);
    const std::string file = Path("many.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, made->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, made->GetPanelID()));
    const MemberTexts original = Members(file);
    const std::string page = original.at("Page5.xml");
    std::string deep = "<?xml version='1.0' encoding='UTF-8'?>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    // The tags are balanced, so this text is well formed; it is the 300 levels of nesting that the
    // open is expected to refuse.
    for (int i = 0; i < 300; ++i) deep += "</a>";
    struct Row {
        std::string member;
        std::string bytes;
        std::string reason;  // a part of its reason
    };
    const std::vector<Row> rows = {
        {"Page2.xml", page.substr(0, page.size() / 3), "XML"},
        {"Page9.xml", "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY e 'x'>]><p>&e;</p>", "XML"},
        {"Page17.xml", deep, "XML"},
        {"Page23.xml", original.at("fonts.xma"), "another kind"},
        {"Page31.xml", std::string("\x1f\x8b\x08\x00", 4) + std::string(60, 'q'), "unpacked"},
        {"Page40.xml", std::string(1024, '\0'), ""},
        {"Menu7.xml", page.substr(0, page.size() - 9), "XML"},
    };
    // Unlike the rows of the test above, all of these damage the same file at once, so a reason
    // given to the wrong member would show.
    for (const Row& row : rows) PutMember(file, row.member, row.bytes);
    {
        CFSFile archive;
        ASSERT_TRUE(archive.Open(file, kEdit));
        ASSERT_TRUE(archive.Delete("Page12.xml"));
    }
    CQ7Panel* panel = Open(file);
    ASSERT_NE(nullptr, panel);
    std::map<std::string, std::string> named;
    for (const CMemberDamage& damage : panel->GetDamagedMembers()) named[damage.member] = damage.reason;
    // Seven rows and the deleted Page12.xml make 8. The map is keyed by member, so a member
    // reported twice would count once.
    EXPECT_EQ(rows.size() + 1, named.size());
    ASSERT_TRUE(named.count("Page12.xml"));
    EXPECT_NE(named.at("Page12.xml").find("missing"), std::string::npos) << named.at("Page12.xml");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        ASSERT_TRUE(named.count(row.member));
        EXPECT_NE(named.at(row.member).find(row.reason), std::string::npos) << named.at(row.member);
    }

    // Every page that can be read in memory, saved unchanged into a file of
    // its own: every member as the project held it.
    panel->DemandLoadPages();
    const std::string saved = Path("many-saved.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), saved));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    const std::map<std::string, std::string> before = RawMembers(file);
    const std::map<std::string, std::string> after = RawMembers(saved);
    for (const auto& [name, bytes] : before) {
        // Only damaged members are compared as raw bytes. Page12.xml is named as well but was
        // deleted, so it does not occur in this listing.
        if (!named.count(name)) continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(bytes, after.at(name)) << name;
    }
    const MemberTexts texts = Members(saved);
    for (const auto& [name, text] : original) {
        // The readable pages were written again from memory, so their text is compared with that
        // of the sound project instead of their stored bytes.
        if (name == "prj.xma" || named.count(name)) continue;
        ASSERT_TRUE(texts.count(name)) << name;
        EXPECT_EQ(text, texts.at(name)) << name;
    }
}

TEST_F(ProjectDamageTest, PagesReadAheadAreThePagesReadOneByOne)
{
    // Every page read in one go, its member parsed ahead on other threads or
    // each read as it is reached: the same pages, the same damaged members
    // with the same reasons, also for members damaged after the open looked
    // at them.
    CQ7Panel* made = NewProject("Lobby & <Hall> \xE9t\xE9");
    // The button counts run from 0 to 22 and follow no order: 7, 14, 21, then 28 % 23 = 5. Page23
    // has none, so an empty page is read both ways too.
    for (int i = 1; i <= 40; ++i) AddPage(made, "Page" + std::to_string(i), (i * 7) % 23);
    for (int i = 1; i <= 12; ++i) AddPage(made, "Menu" + std::to_string(i), 1 + i % 4, true);
    const std::string file = Path("ahead.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, made->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, made->GetPanelID()));
    const MemberTexts original = Members(file);
    PutMember(file, "Page4.xml", original.at("Page4.xml").substr(0, 200));
    const std::string later = original.at("Page30.xml");

    struct Read {
        MemberTexts written;
        std::map<std::string, std::string> damaged;
    };
    std::vector<Read> reads;
    for (const unsigned threads : {0u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string copy = Path("ahead-open.ZU5");
        // Each turn damages its copy further, so the next one starts from a fresh copy under the
        // same path.
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        // Set before the open, so that the open and the later reading of the pages both run with
        // this number of threads.
        storage->SetReadThreads(threads);
        CQ7Panel* panel = Open(copy);
        ASSERT_NE(nullptr, panel);
        // Damaged once the open has checked the members: found by the read.
        controller.CloseDocument(panel->ArchiveHandle());
        PutMember(copy, "Page30.xml", later.substr(0, later.size() - 20));
        PutMember(copy, "Menu5.xml", "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY e 'x'>]><p>&e;</p>");
        Read read;
        // Must come before the damaged members are asked for: writing the project out is what
        // reads the pages, and only that finds the two members spoiled after the open.
        read.written = Written(panel);
        for (const CMemberDamage& damage : panel->GetDamagedMembers()) read.damaged[damage.member] = damage.reason;
        reads.push_back(read);
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    }
    ASSERT_EQ(2u, reads.size());
    // Page4.xml was cut before the open, Page30.xml and Menu5.xml after it. The count guards the
    // comparison below, which two equally incomplete lists would also pass.
    EXPECT_EQ(3u, reads[0].damaged.size());
    EXPECT_EQ(reads[0].damaged, reads[1].damaged);
    EXPECT_EQ(reads[0].written, reads[1].written);
    EXPECT_EQ("<missing>", reads[1].written.at("page Page30"));
}

}  // namespace
