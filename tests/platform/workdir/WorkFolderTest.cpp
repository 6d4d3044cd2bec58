/*
 * Exercises a private temporary work folder and the free functions around it on a real file
 * system, with links, modes and owner files planted by hand. The tests take their parent folder
 * from a ScopedTempFolder of their own, so nothing they plant or delete reaches another test. A
 * CWorkFolder has no path until Create or GetSubFolder makes the folder, and its destructor takes
 * the whole tree away again. The checks then look at the disk itself as well as at the returned
 * HRESULT, since a refusal must also leave the refused entry's target untouched.
 */
#include "platform/workdir/CWorkFolder.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace RavlinTestSupport;

namespace {

// Uses lstat so that a link is reported as a link and not as what it points to, though a path
// ending in a slash is still resolved through it. A path that cannot be examined gives 0, which
// fails both the S_ISDIR test and a comparison with 0700.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode;
}

// The ASSERT macros need a void function, and they leave only this helper: a test that calls it
// goes on after a failure here.
void MakeTestFolder(const std::string& path, mode_t mode = 0700)
{
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    // With a umask of 022, for example, mkdir turns 0770 into 0750, and the rows that depend on an
    // exact mode would test something else.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);  // past the umask
}

}  // namespace

TEST(WorkFolder, IsUniquePrivateAndGoesAway)
{
    ScopedTempFolder tmp;
    std::string first;
    {
        // The two objects share one parent, written with and without the closing slash, so the
        // names they pick must differ by themselves.
        CWorkFolder a(tmp.Path());
        CWorkFolder b(tmp.Path() + "/");
        EXPECT_EQ(a.Path(), "");
        ASSERT_EQ(a.Create(), S_OK);
        ASSERT_EQ(b.Create(), S_OK);
        // Copied because the object is gone when the path is looked up again after the block.
        first = a.Path();
        EXPECT_NE(first, b.Path());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; it also shows that exactly one slash joins parent and name.
        EXPECT_EQ(first.rfind(tmp.Path() + "/ravlin5-", 0), 0u) << first;
        EXPECT_EQ(first.back(), '/');
        EXPECT_TRUE(S_ISDIR(ModeOf(first)));
        EXPECT_EQ(ModeOf(first) & 0777, 0700u);
        EXPECT_EQ(CheckPrivateFolder(first), S_OK);
        ASSERT_EQ(a.Create(), S_OK);  // a second call keeps the folder
        EXPECT_EQ(a.Path(), first);

        std::string clip;
        ASSERT_EQ(a.GetSubFolder("RVL5Clipboard", &clip), S_OK);
        EXPECT_EQ(clip, first + "RVL5Clipboard/");
        EXPECT_EQ(ModeOf(clip) & 0777, 0700u);
        // Leaves a file two levels down, so that the destructor has a filled tree to remove and
        // not just an empty folder.
        ASSERT_TRUE(WriteTextFile(clip + "x.xmi", "data"));
        std::string res;
        ASSERT_EQ(a.GetSubFolder("RVL5" + std::to_string(3) + "Res", &res), S_OK);
        EXPECT_EQ(res, first + "RVL53Res/");
    }
    EXPECT_FALSE(FileExists(first));
}

TEST(WorkFolder, IsMadeAgainWhenRemovedBehindItsBack)
{
    ScopedTempFolder tmp;
    CWorkFolder folder(tmp.Path());
    ASSERT_EQ(folder.Create(), S_OK);
    const std::string old = folder.Path();
    // The object is not told of this and still holds the old path; GetSubFolder has to notice that
    // the folder is gone, make a new one under another name and put the sub-folder there.
    ASSERT_EQ(RemoveFolderTree(old), S_OK);
    std::string sub;
    ASSERT_EQ(folder.GetSubFolder("RVL5Clipboard", &sub), S_OK);
    EXPECT_NE(folder.Path(), old);
    EXPECT_TRUE(S_ISDIR(ModeOf(sub)));
}

TEST(WorkFolder, FailsInAParentThatIsMissing)
{
    ScopedTempFolder tmp;
    // Create makes its own folder only, not the parent above it.
    CWorkFolder folder(tmp.File("missing"));
    EXPECT_EQ(folder.Create(), E_PATH_NOT_FOUND);
    EXPECT_EQ(folder.Path(), "");
    std::string sub = "untouched";
    // Any failing HRESULT will do here; what counts is that the caller's string is written on
    // success only.
    EXPECT_LT(folder.GetSubFolder("RVL5Clipboard", &sub), 0);
    EXPECT_EQ(sub, "untouched");
}

TEST(WorkFolder, SubFolderNamesMustBePlain)
{
    ScopedTempFolder tmp;
    CWorkFolder folder(tmp.Path());
    // The length given with "a\0b" keeps the text behind the zero byte; without it the string
    // would end there and be the plain name "a". The 256 characters are one more than the longest
    // name accepted below.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../escape", "a/b", "a\\b", "/abs", std::string("a\0b", 3),
                                   std::string("tab\there"), std::string(256, 'n')}) {
        SCOPED_TRACE(name);
        std::string out;
        EXPECT_EQ(folder.GetSubFolder(name, &out), E_INVALIDARG);
    }
    // From a work folder directly below the parent, "../escape" would have landed here.
    EXPECT_FALSE(FileExists(tmp.File("escape")));
    EXPECT_TRUE(IsPlainName("RVL5Clipboard"));
    // Only the names of one and two dots have a special meaning to the file system; three dots are
    // an ordinary name.
    EXPECT_TRUE(IsPlainName("..."));
    EXPECT_TRUE(IsPlainName(std::string(255, 'n')));
}

TEST(WorkFolder, PlantedLinkOrForeignEntryIsRefused)
{
    ScopedTempFolder tmp;
    // The target is itself a folder with mode 0700, so the refusal below must come from the link
    // and not from what it leads to.
    MakeTestFolder(tmp.File("outside"));
    CWorkFolder folder(tmp.Path());
    ASSERT_EQ(folder.Create(), S_OK);
    ASSERT_EQ(::symlink(tmp.File("outside").c_str(), (folder.Path() + "RVL5Clipboard").c_str()), 0);
    ASSERT_TRUE(WriteTextFile(folder.Path() + "RVL51Res", "a file"));
    MakeTestFolder(folder.Path() + "RVL52Res", 0755);
    std::string out;
    EXPECT_EQ(folder.GetSubFolder("RVL5Clipboard", &out), E_ACCESSDENIED);
    EXPECT_EQ(folder.GetSubFolder("RVL51Res", &out), E_ACCESSDENIED);
    EXPECT_EQ(folder.GetSubFolder("RVL52Res", &out), E_ACCESSDENIED);
    EXPECT_EQ(out, "");
}

TEST(WorkFolder, PrivateFolderCheck)
{
    ScopedTempFolder tmp;
    // Mode 0700 is the one that passes. The link below points to this very folder and is refused
    // all the same.
    MakeTestFolder(tmp.File("private"));
    MakeTestFolder(tmp.File("open"), 0755);
    MakeTestFolder(tmp.File("group"), 0770);
    ASSERT_EQ(::symlink(tmp.File("private").c_str(), tmp.File("link").c_str()), 0);
    ASSERT_TRUE(WriteTextFile(tmp.File("file"), "x"));
    struct Row {
        const char* name;
        HRESULT expected;
    };
    for (const Row& row : std::vector<Row>{{"private", S_OK},
                                           {"open", E_ACCESSDENIED},
                                           {"group", E_ACCESSDENIED},
                                           {"link", E_ACCESSDENIED},
                                           {"file", E_ACCESSDENIED},
                                           {"missing", E_PATH_NOT_FOUND}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckPrivateFolder(tmp.File(row.name)), row.expected);
    }
}

TEST(WorkFolder, EmptyingNeverFollowsLinks)
{
    ScopedTempFolder tmp;
    MakeTestFolder(tmp.File("outside"));
    ASSERT_TRUE(WriteTextFile(tmp.File("outside/keep.txt"), "keep"));
    ASSERT_TRUE(WriteTextFile(tmp.File("outside.txt"), "keep"));
    const std::string work = tmp.File("work");
    MakeTestFolder(work);
    MakeTestFolder(work + "/sub");
    MakeTestFolder(work + "/sub/deeper");
    ASSERT_TRUE(WriteTextFile(work + "/a.png", "a"));
    ASSERT_TRUE(WriteTextFile(work + "/sub/deeper/b.wav", "b"));
    ASSERT_EQ(::symlink(tmp.File("outside").c_str(), (work + "/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.File("outside.txt").c_str(), (work + "/sub/filelink").c_str()), 0);
    // The target does not exist, so emptying must remove the link without needing to look behind
    // it.
    ASSERT_EQ(::symlink("/nowhere/at/all", (work + "/dangling").c_str()), 0);

    EXPECT_EQ(EmptyFolder(work + "/"), S_OK);
    EXPECT_TRUE(S_ISDIR(ModeOf(work)));
    EXPECT_FALSE(FileExists(work + "/sub"));
    // The folder behind this link still exists, so the path can only be gone if the link itself
    // was removed.
    EXPECT_FALSE(FileExists(work + "/dirlink"));
    EXPECT_FALSE(FileExists(work + "/dangling"));
    EXPECT_EQ(ReadTextFile(tmp.File("outside/keep.txt")), "keep");
    EXPECT_EQ(ReadTextFile(tmp.File("outside.txt")), "keep");

    // A link given as the folder itself is refused, its target untouched.
    ASSERT_EQ(::symlink(tmp.File("outside").c_str(), tmp.File("worklink").c_str()), 0);
    EXPECT_EQ(EmptyFolder(tmp.File("worklink")), E_ACCESSDENIED);
    EXPECT_EQ(RemoveFolderTree(tmp.File("worklink")), E_ACCESSDENIED);
    EXPECT_EQ(ReadTextFile(tmp.File("outside/keep.txt")), "keep");

    EXPECT_EQ(RemoveFolderTree(work), S_OK);
    EXPECT_FALSE(FileExists(work));
    EXPECT_EQ(RemoveFolderTree(work), E_PATH_NOT_FOUND);
    EXPECT_EQ(EmptyFolder(""), E_INVALIDARG);
}

TEST(WorkFolder, DeleteMatchingFilesByPattern)
{
    struct Row {
        const char* pattern;
        // The rows fix the matching rules: "*.jpg" takes A.JPG, so case is ignored, and "*.*"
        // takes "noext" too, so no dot is required.
        std::vector<std::string> left;  // what stays, sorted
    };
    const std::vector<std::string> all = {"A.JPG", "b.png", "c.xmi", "d.wav", "e.mp3", "noext"};
    const std::vector<Row> rows = {
        {"*.jpg", {"b.png", "c.xmi", "d.wav", "e.mp3", "noext"}},
        {"*.wav", {"A.JPG", "b.png", "c.xmi", "e.mp3", "noext"}},
        {"*.*", {}},
        {"?.png", {"A.JPG", "c.xmi", "d.wav", "e.mp3", "noext"}},
        {"*.gif", all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        ScopedTempFolder tmp;
        for (const std::string& name : all) ASSERT_TRUE(WriteTextFile(tmp.File(name), name));
        MakeTestFolder(tmp.File("Internal"));
        ASSERT_TRUE(WriteTextFile(tmp.File("Internal/z.jpg"), "z"));
        // Starts at -1 so that the "*.gif" row proves a count of 0 is really written. For "*.jpg"
        // five of the six names stay, so the count must be 1.
        int deleted = -1;
        EXPECT_EQ(DeleteMatchingFiles(tmp.Path(), row.pattern, &deleted), S_OK);
        EXPECT_EQ(deleted, static_cast<int>(all.size() - row.left.size()));
        for (const std::string& name : all) {
            bool stays = std::find(row.left.begin(), row.left.end(), name) != row.left.end();
            EXPECT_EQ(FileExists(tmp.File(name)), stays) << name;
        }
        // Sub-folders and their contents stay.
        EXPECT_TRUE(FileExists(tmp.File("Internal/z.jpg")));
    }
    EXPECT_EQ(DeleteMatchingFiles("/no/such/folder", "*.*"), E_PATH_NOT_FOUND);
}

TEST(WorkFolder, ProcessFolderPerParent)
{
    ScopedTempFolder tmp;
    CWorkFolder& a = CWorkFolder::ForParent(tmp.Path());
    CWorkFolder& b = CWorkFolder::ForParent(tmp.Path() + "/");
    // Both spellings of the parent must give the same object, or one process would hold two work
    // folders there.
    EXPECT_EQ(&a, &b);
    ASSERT_EQ(a.Create(), S_OK);
    EXPECT_EQ(a.ParentFolder(), tmp.Path());
    a.Remove();  // the temporary parent goes before the process ends
    EXPECT_EQ(a.Path(), "");
    EXPECT_EQ(CWorkFolder::ForParent("").ParentFolder(), CWorkFolder::DefaultParent());
}

TEST(WorkFolder, OnlyFoldersWhoseOwnerIsGoneAreRemovedAsAbandoned)
{
    ScopedTempFolder tmp;
    CWorkFolder running(tmp.Path());
    ASSERT_EQ(running.Create(), S_OK);
    std::string sub;
    ASSERT_EQ(running.GetSubFolder("RVL51Res", &sub), S_OK);
    ASSERT_TRUE(WriteTextFile(sub + "logo.png", "x"));
    // The folder of a process that ended: its owner file is there, unlocked.
    const std::string left = tmp.Path() + "/ravlin5-Gone01";
    MakeTestFolder(left);
    ASSERT_TRUE(WriteTextFile(left + "/" + CWorkFolder::kOwnerFile, "12345\n"));
    MakeTestFolder(left + "/RVL52Res");
    ASSERT_TRUE(WriteTextFile(left + "/RVL52Res/a.png", "x"));
    // Left alone: a folder without an owner file (made but not yet owned, or
    // by an older program), one open to others, a link, and other names.
    const std::string unowned = tmp.Path() + "/ravlin5-NoOwnr";
    MakeTestFolder(unowned);
    const std::string open = tmp.Path() + "/ravlin5-Open01";
    MakeTestFolder(open, 0755);
    ASSERT_TRUE(WriteTextFile(open + "/" + CWorkFolder::kOwnerFile, "1\n"));
    ASSERT_EQ(::symlink(left.c_str(), (tmp.Path() + "/ravlin5-Link01").c_str()), 0);
    // Has mode 0700 and an unlocked owner file, so its name alone keeps it from being removed.
    const std::string other = tmp.Path() + "/ravlin5-runtime-0";
    MakeTestFolder(other);
    ASSERT_TRUE(WriteTextFile(other + "/" + CWorkFolder::kOwnerFile, "1\n"));

    EXPECT_EQ(CWorkFolder::RemoveAbandonedFolders(tmp.Path()), 1);
    EXPECT_FALSE(FileExists(left));
    // The running folder keeps its lock and its files.
    EXPECT_TRUE(FileExists(sub + "logo.png"));
    for (const std::string& kept : {unowned, open, other}) EXPECT_TRUE(FileExists(kept)) << kept;
    EXPECT_EQ(CWorkFolder::RemoveAbandonedFolders(tmp.Path()), 0);
    // Once its owner lets it go, it is abandoned too.
    const std::string path = running.Path();
    // A lock belongs to the file and not to its name. Unlinking the locked file and writing a new
    // one under the same name leaves an owner file nobody has locked, although the object is still
    // alive.
    ASSERT_EQ(::unlink((path + CWorkFolder::kOwnerFile).c_str()), 0);
    ASSERT_TRUE(WriteTextFile(path + CWorkFolder::kOwnerFile, "1\n"));
    EXPECT_EQ(CWorkFolder::RemoveAbandonedFolders(tmp.Path()), 1);
    EXPECT_FALSE(FileExists(path));
}
