/*
 * Tests the transport controller, which registers documents under number keys and sends each read,
 * write, copy or removal to a plain file or an archive member, depending on the key. Key 0 stands
 * for plain files; a registered record brings its own archive path and format. The fixture points
 * TMPDIR into a private folder before a controller is made, so temporary files can be counted, and
 * restores it afterwards. Further tests cover the option list, the path helpers and the text
 * interface the model uses.
 */
#include "storage/CTransportController.h"

#include "model/core/PropertyDictionary.h"
#include "platform/file/FilePaths.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CArchiveTransport.h"
#include "support/ScopedTempFolder.h"
#include "storage/CArrayEx.h"
#include "storage/CTransportOptions.h"
#include "storage/FileDirHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces the file's content. The stream is a temporary, so the file is closed and complete when
// the function returns.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty text, just like an empty one, so tests that care
// about existence ask access() instead.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The entries of a folder; the owner file of a private working folder is
// not counted.
int CountEntries(const std::string& folder)
{
    // Counts the direct entries only, folders included. A folder that cannot be opened counts as
    // 0.
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != CWorkFolder::kOwnerFile) ++n;
        }
        closedir(d);
    }
    return n;
}

class TransportControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializePropertyDictionary();
        ASSERT_FALSE(m_scope.Path().empty());
        m_folder = m_scope.Path();
        m_temp = m_folder + "/tmp";
        ASSERT_EQ(::mkdir(m_temp.c_str(), 0700), 0);
        const char* old = std::getenv("TMPDIR");
        // The text is copied because the pointer from getenv may no longer be good after setenv.
        m_oldTmp = old ? old : "";
        // Kept apart from the text, since a variable that was set but empty has to be restored as
        // empty and not removed.
        m_hadTmp = old != nullptr;
        ::setenv("TMPDIR", m_temp.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmp) ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else ::unsetenv("TMPDIR");
        // Whatever a test left read-only is made writable again, so that the
        // scope's folder can be removed.
        namespace fs = std::filesystem;
        // The overloads that take an error code do not throw, so an entry that cannot be changed
        // does not end the clean-up with an exception.
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add, error);
        // A folder is made writable too, because removing an entry needs write permission on the
        // folder that holds it. Links are skipped since permissions() follows them and would
        // change the target.
        for (fs::recursive_directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error))
            if (!it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
        TerminatePropertyDictionary();
    }

    // As a member it is destroyed after TearDown has run, so the permissions are repaired before
    // the folder is removed.
    RavlinTestSupport::ScopedTempFolder m_scope;
    std::string m_folder;
    std::string m_temp;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

// Global because the factory takes plain functions, which have no object to count in. The test
// that reads the counters sets them to 0 first.
int g_created = 0;
int g_destroyed = 0;

}  // namespace

// Stands in for the transfer layer's client.
class CHaldenTransport {
public:
    // A known value, so the test can tell that the pointer it gets leads to an object made by
    // CreateHalden.
    int m_marker = 42;
};

namespace {
CHaldenTransport* CreateHalden()
{
    ++g_created;
    return new CHaldenTransport;
}
void DestroyHalden(CHaldenTransport* t)
{
    ++g_destroyed;
    delete t;
}
}  // namespace

TEST_F(TransportControllerTest, RegistersDocumentsUnderTheLowestFreeKey)
{
    CTransportController controller;
    // The same record is registered several times and gets a key of its own each time.
    const CTransportDocument plain(0, kArchiveKindPlainFiles, "", kFormatKindXml);
    std::int32_t keys[3];
    for (auto& key : keys) ASSERT_EQ(controller.RegisterDocument(&plain, false, &key), S_OK);
    EXPECT_EQ(keys[0], 3);
    EXPECT_EQ(keys[1], 4);
    EXPECT_EQ(keys[2], 5);
    // Keys 3, 4 and 5 are taken at this point. Freeing 4 leaves a gap, and the next registration
    // has to fill it instead of moving on to 6.
    controller.UnregisterDocument(4);
    std::int32_t again = 0;
    ASSERT_EQ(controller.RegisterDocument(&plain, false, &again), S_OK);
    EXPECT_EQ(again, 4);

    // Starts at 7 so that the -1 below is known to have been written by the failed call.
    std::int32_t none = 7;
    EXPECT_EQ(controller.RegisterDocument(nullptr, false, &none), E_INVALIDARG);
    EXPECT_EQ(none, -1);
    // Built-in keys cannot be unregistered.
    controller.UnregisterDocument(0);
    // "File not found" shows that key 0 is still known after the call above; an unregistered key
    // would give E_INVALIDARG.
    EXPECT_EQ(controller.RemoveFile(0, m_folder + "/none", nullptr), RVL_E_FILENOTFOUND);
}

TEST_F(TransportControllerTest, UnregisteredKeysAreRefusedNotTakenAsPlainFiles)
{
    CTransportController controller;
    const std::string path = m_folder + "/page.xml";
    WriteText(path, "<root><page><name>x</name></page></root>");
    CQ7DataModelItem tree(0x101);
    std::unique_ptr<CQ7DataModelItem> parsed;

    // Key 9 was never registered. The file does exist, so a controller that fell back to plain
    // files would succeed here and the test would notice.
    EXPECT_EQ(controller.DoOpenAndParse(9, path, &parsed, nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.DoWrite(9, m_folder + "/out.xml", &tree, nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.RemoveFile(9, path, nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.MemberExists(9, path, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.CopyProject(9, path, 0, m_folder + "/copy.xml", nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.OpenDocument(9, 1, 0), E_INVALIDARG);
    EXPECT_EQ(controller.OpenDocument(0, 1, 0), E_INVALIDARG);
    EXPECT_EQ(controller.BeginUpdate(9), E_INVALIDARG);
    EXPECT_EQ(controller.BeginUpdate(0), E_INVALIDARG);  // no archive
    // The refused calls must have had no effect either: the removal left the source in place, and
    // the write made no file.
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    EXPECT_NE(access((m_folder + "/out.xml").c_str(), F_OK), 0);

    // The plain-files key itself reads the file.
    ASSERT_EQ(controller.DoOpenAndParse(0, path, &parsed, nullptr), S_OK);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->PropertyId(), 0x101);
}

TEST_F(TransportControllerTest, WritesAndParsesPlainFilesAndTexts)
{
    CTransportController controller;
    CQ7DataModelItem root(0x101);
    // Texts are held with one byte per character, so the accented letter is \xE9 in memory. The
    // file holds it as the two bytes C3 A9 of UTF-8, and reading turns it back into the single
    // byte.
    VARIANT name = VARIANT::Bstr("Caf\xE9");
    auto* page = new CQ7DataModelItem(0x201);
    root.AddChild(page);
    page->AddChild(new CQ7DataModelItem(0x205, &name));

    // A document with format kind 0 has no format to write with: that is a
    // failure, and nothing is written.
    const std::string unwritten = m_folder + "/none.xml";
    EXPECT_EQ(controller.DoWrite(0, unwritten, &root, nullptr), E_INVALIDARG);
    EXPECT_NE(access(unwritten.c_str(), F_OK), 0);

    const std::string path = m_folder + "/page.xml";
    ASSERT_EQ(controller.Write(kFormatKindXml, path, &root, nullptr), S_OK);
    EXPECT_NE(ReadText(path).find("<name>Caf\xC3\xA9</name>"), std::string::npos);
    std::unique_ptr<CQ7DataModelItem> back;
    ASSERT_EQ(controller.OpenAndParse(kFormatKindXml, path, &back, nullptr), S_OK);
    ASSERT_TRUE(back);
    // The count is asserted before the children are reached by index.
    ASSERT_EQ(back->ChildCount(), 1);
    EXPECT_EQ(back->ChildAt(0)->ChildAt(0)->Value(), VARIANT::Bstr("Caf\xE9"));

    VARIANT text;
    ASSERT_EQ(controller.FormatText(kFormatKindXml, &text, &root, nullptr), S_OK);
    EXPECT_EQ(controller.FormatText(kFormatKindNone, &text, &root, nullptr), E_INVALIDARG);
    std::unique_ptr<CQ7DataModelItem> fromText;
    ASSERT_EQ(controller.ParseText(&text, &fromText, nullptr), S_OK);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(controller.ParseText(nullptr, &fromText, nullptr), E_INVALIDARG);

    // Parsing a plain file through key 0 makes key 0 an XML document.
    ASSERT_EQ(controller.ParseFile(path, &back, nullptr), S_OK);
    // The same call as the refused one at the start of the test, on the same key. The controller
    // keeps the format between calls, so the refusal has to be checked before ParseFile has run.
    EXPECT_EQ(controller.DoWrite(0, unwritten, &root, nullptr), S_OK);
    EXPECT_EQ(access(unwritten.c_str(), F_OK), 0);
}

TEST_F(TransportControllerTest, ArchiveDocumentsImportExtractAndRemove)
{
    CTransportController controller;
    const std::string archivePath = m_folder + "/project.zu5";
    const CTransportDocument record(0, kArchiveKindContainer, archivePath, kFormatKindXml);
    std::int32_t key = -1;
    ASSERT_EQ(controller.RegisterDocument(&record, false, &key), S_OK);
    // S_FALSE means "not there" and is no error. The archive is created only by a later write, so
    // a record may name a file that does not exist.
    EXPECT_EQ(controller.MemberExists(key, "logo.png", 0, nullptr), S_FALSE);  // no archive file yet

    const std::string images = m_folder + "/images";
    ASSERT_EQ(::mkdir(images.c_str(), 0700), 0);
    WriteText(images + "/logo.png", "PNGDATA");
    ASSERT_EQ(controller.ImportFile(images + "/logo.png", key, "logo.png", nullptr), S_OK);
    // The source is called logo.png and the member banner.png, so this import needs a renamed copy
    // on the way, which the checks below look for.
    ASSERT_EQ(controller.ImportFile(images + "/logo.png", key, "banner.png", nullptr), S_OK);
    // The copy under the new name is made in the private working folder,
    // not in the shared temporary folder, and nothing is left of it.
    const std::string work = CWorkFolder::ForParent(std::string()).Path();
    // The slash is part of the comparison, so a sibling folder whose name merely begins with "tmp"
    // would not pass.
    ASSERT_EQ(work.compare(0, m_temp.size() + 1, m_temp + "/"), 0) << work;
    EXPECT_EQ(CountEntries(m_temp), 1) << "only the private working folder";
    EXPECT_EQ(CountEntries(work), 0) << "temporary copy left behind";
    // A member name must not lead out of a folder when it is extracted, so a name with a parent
    // step is refused on import.
    EXPECT_EQ(controller.ImportFile(images + "/logo.png", key, "../escape.png", nullptr), E_INVALIDARG);
    EXPECT_EQ(controller.MemberExists(key, "logo.png", 1, nullptr), S_OK);
    EXPECT_EQ(controller.MemberExists(key, "banner.png", 0, nullptr), S_OK);

    // A tree written as a member reads back; the member is enciphered text.
    CQ7DataModelItem root(0x101);
    VARIANT type = VARIANT::Bstr("Design");
    root.AddChild(new CQ7DataModelItem(0x113, &type));
    // With a registered key the second argument is a member name and not a path, and the format
    // comes from the record.
    ASSERT_EQ(controller.DoWrite(key, "prj.xma", &root, nullptr), S_OK);
    std::unique_ptr<CQ7DataModelItem> back;
    ASSERT_EQ(controller.DoOpenAndParse(key, "prj.xma", &back, nullptr), S_OK);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ChildAt(0)->Value(), VARIANT::Bstr("Design"));

    const std::string out = m_folder + "/out";
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    ASSERT_EQ(controller.ExtractToFolder(key, "banner.png", out, nullptr), S_OK);
    // The content of logo.png under the other name shows that the renamed import carried the data
    // over unchanged.
    EXPECT_EQ(ReadText(out + "/banner.png"), "PNGDATA");

    ASSERT_EQ(controller.RemoveFile(key, "banner.png", nullptr), S_OK);
    // Compare the last check of this test: for a registered key an absent member is S_FALSE, while
    // an unregistered key is E_INVALIDARG.
    EXPECT_EQ(controller.MemberExists(key, "banner.png", 0, nullptr), S_FALSE);
    EXPECT_NE(controller.GetDocumentTransport(key), nullptr);
    // Key 0 has no archive behind it, so there is no transport to hand out.
    EXPECT_EQ(controller.GetDocumentTransport(0), nullptr);
    controller.CloseDocument(key);
    controller.UnregisterDocument(key);
    EXPECT_EQ(controller.MemberExists(key, "logo.png", 0, nullptr), E_INVALIDARG);
}

TEST_F(TransportControllerTest, CopiesPlainFilesOverReadOnlyTargets)
{
    CTransportController controller;
    const std::string source = m_folder + "/a.txt";
    const std::string target = m_folder + "/b.txt";
    WriteText(source, "new");
    WriteText(target, "old");
    // For a user other than root a plain open for writing would be refused here, so the copy has
    // to get past the read-only mode.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(controller.CopyPlainFile(source, target, nullptr), S_OK);
    EXPECT_EQ(ReadText(target), "new");
    // The missing source must be noticed before the target is touched; the next line checks that
    // the target still holds "new".
    EXPECT_EQ(controller.CopyPlainFile(m_folder + "/missing", target, nullptr), E_FAIL);
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(controller.RemoveFile(0, target, nullptr), S_OK);
    // Removing the file a second time is reported and not passed over as success.
    EXPECT_EQ(controller.RemoveFile(0, target, nullptr), RVL_E_FILENOTFOUND);
    EXPECT_EQ(controller.MemberExists(0, source, 1, nullptr), S_OK);
    EXPECT_EQ(controller.MemberExists(0, target, 0, nullptr), S_FALSE);
}

TEST_F(TransportControllerTest, HandsOutTheTransports)
{
    {
        CTransportController controller;
        EXPECT_EQ(controller.GetArchiveTransport(kArchiveKindPlainFiles), nullptr);
        EXPECT_NE(controller.GetArchiveTransport(kArchiveKindContainer), nullptr);
        EXPECT_EQ(controller.GetFormatTransport(kFormatKindNone), nullptr);
        // The XML transport exists and is the same object on every call.
        CFormatTransport* xml = controller.GetFormatTransport(kFormatKindXml);
        EXPECT_NE(xml, nullptr);
        EXPECT_EQ(controller.GetFormatTransport(kFormatKindXml), xml);
        EXPECT_EQ(controller.GetHaldenTransport(), nullptr);  // no transfer layer registered
        // The folder comes from TMPDIR, which SetUp set without a trailing separator; the
        // controller adds it.
        EXPECT_EQ(controller.GetTempFolderPath(), m_temp + "/");
    }
    g_created = g_destroyed = 0;
    // Registered before the controller below is made. The inner block then ends that controller's
    // life while the counters can still be read.
    RegisterHaldenTransportFactory(&CreateHalden, &DestroyHalden);
    {
        CTransportController controller;
        CHaldenTransport* first = controller.GetHaldenTransport();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_marker, 42);
        // The second call returns the object from the first, so the factory ran once. The
        // controller owns it and destroys it in its own destructor, which is why g_destroyed is 0
        // here and 1 after the block.
        EXPECT_EQ(controller.GetHaldenTransport(), first);
        EXPECT_EQ(g_created, 1);
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);
    // The registration outlives the controllers, so it is taken back; otherwise a later test would
    // get a transfer client where it expects null.
    RegisterHaldenTransportFactory(nullptr, nullptr);
}

TEST(TransportOptions, KeepOrderAndCursor)
{
    CTransportOptions options;
    EXPECT_EQ(options.Next(), nullptr);
    options.Add("refreshifnewer", VARIANT::Bool(true));
    options.Add("verbose", VARIANT::Bool(false));
    // Each Next() returns one option and moves on, and null marks the end of the list.
    CTransportOption* first = options.Next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "refreshifnewer");
    EXPECT_EQ(first->GetValue(), VARIANT::Bool(true));
    EXPECT_EQ(options.Next()->GetName(), "verbose");
    EXPECT_EQ(options.Next(), nullptr);
    options.Reset();
    // The same pointer as before: Reset moves only the cursor and leaves the options where they
    // are.
    EXPECT_EQ(options.Next(), first);

    EXPECT_STREQ(TransportOptionName(0), "undefined");
    EXPECT_STREQ(TransportOptionName(1), "refreshifnewer");
    // A number outside the table gives the same text as entry 0 instead of reading past the end.
    EXPECT_STREQ(TransportOptionName(99), "undefined");
    EXPECT_TRUE(IsRefreshIfNewerOption("RefreshIfNewer"));
    EXPECT_FALSE(IsRefreshIfNewerOption("refresh"));
}

TEST(FileDirHelpers, PathRoutines)
{
    struct Row {
        const char* path;
        const char* folder;
    };
    // The folder is everything up to and including the last separator, and both kinds of slash
    // count. A path that ends in one is its own folder, and a name without any has the empty text
    // as its folder.
    const Row rows[] = {
        {"/a/b/c.png", "/a/b/"}, {"/a/b/", "/a/b/"}, {"c.png", ""}, {"C:\\images\\logo.png", "C:\\images\\"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(GetPathFolder(row.path), row.folder);
    }
    EXPECT_EQ(GetPathFolder(nullptr), "");

    // Separators, control characters, the empty text and the exact names "." and ".." are refused.
    // "..x" is allowed because the dots are only the start of a longer name.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\x01", "../x"}) EXPECT_FALSE(IsPlainName(bad)) << bad;
    for (const char* good : {"logo.png", "..x", "page 1.xma"}) EXPECT_TRUE(IsPlainName(good)) << good;

    CArrayEx list{"a", "B", "a"};
    EXPECT_EQ(list.Find("a"), 0);
    // The second argument is the index where the search starts, so the match at 0 is skipped and
    // the one at 2 is found. A start of 3, past the last element, finds nothing.
    EXPECT_EQ(list.Find("a", 1), 2);
    EXPECT_EQ(list.Find("b"), -1);  // case-sensitive
    EXPECT_EQ(list.Find("a", 3), -1);
}

TEST(FileDirHelpers, TempFolderEndsWithOneSeparator)
{
    const char* old = std::getenv("TMPDIR");
    // Copied before TMPDIR is changed below. At the end "old" is only compared with null and no
    // longer read through.
    const std::string saved = old ? old : "";
    RavlinTestSupport::ScopedTempFolder scope;
    const std::string folder = scope.Path();
    ASSERT_FALSE(folder.empty());
    ::setenv("TMPDIR", (folder + "/").c_str(), 1);
    // TMPDIR already ends in a slash here, and no second one may be added.
    EXPECT_EQ(GetTempFolder(), std::string(folder) + "/");
    ::setenv("TMPDIR", folder.c_str(), 1);
    EXPECT_EQ(GetTempFolder(), folder + "/");
    ::setenv("TMPDIR", "relative/path", 1);
    // A relative TMPDIR would depend on the current folder, so it is ignored and /tmp/ is used.
    EXPECT_EQ(GetTempFolder(), "/tmp/");
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

TEST(TransportControllerModelView, FormatsTreesForTheModel)
{
    InitializePropertyDictionary();
    {
        CTransportController controller;
        // The same object seen through the model's interface, whose last argument is a number
        // where the controller's own calls take a pointer.
        ITextTransport& model = controller;
        VARIANT name = VARIANT::Bstr("Lobby");
        CQ7DataModelItem root(0x201);
        root.AddChild(new CQ7DataModelItem(0x205, &name));
        VARIANT viaModel, direct;
        ASSERT_EQ(model.FormatText(kTransportFormatXmlText, &viaModel, &root, 0), S_OK);
        ASSERT_EQ(controller.FormatText(kFormatKindXml, &direct, &root, nullptr), S_OK);
        // Both ways have to give the same text, so the model's format constant and the
        // controller's XML kind lead to the same writer.
        EXPECT_EQ(viaModel, direct);
        EXPECT_NE(viaModel.bstrVal().find("Lobby"), std::string::npos);
        EXPECT_EQ(model.FormatText(kFormatKindNone, &viaModel, &root, 0), E_INVALIDARG);
    }
    TerminatePropertyDictionary();
}

TEST(TransportControllerModelView, ParsesClipboardTextsAndRefusesBadOnes)
{
    InitializePropertyDictionary();
    {
        // The inner block ends the controller and the trees before the dictionary is terminated.
        CTransportController controller;
        ITextTransport& model = controller;
        VARIANT name = VARIANT::Bstr("Lobby");
        CQ7DataModelItem root(0x101);
        auto* page = new CQ7DataModelItem(0x201);
        page->AddChild(new CQ7DataModelItem(0x205, &name));
        root.AddChild(page);
        VARIANT text;
        ASSERT_EQ(model.FormatText(kTransportFormatXmlText, &text, &root, 0), S_OK);
        std::unique_ptr<CQ7DataModelItem> back;
        ASSERT_EQ(model.ParseText(&text, &back, 0), S_OK);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->ChildCount(), 1);
        EXPECT_EQ(back->ChildAt(0)->ChildAt(0)->Value(), name);

        // Texts from another program: nothing usable comes back from them.
        const VARIANT number = VARIANT::I4(7);
        // A value that is not a text is refused before any parsing, and so are a missing value and
        // a missing place for the result.
        EXPECT_EQ(model.ParseText(&number, &back, 0), E_INVALIDARG);
        EXPECT_EQ(model.ParseText(nullptr, &back, 0), E_INVALIDARG);
        EXPECT_EQ(model.ParseText(&text, nullptr, 0), E_INVALIDARG);
        // An empty text, a cut tag, no markup at all, an element closed in the wrong order and an
        // entity that is not defined.
        for (const char* bad : {"", "<", "not xml at all", "<a><b></a>", "<?xml version=\"1.0\"?><x>&bogus;</x>"}) {
            SCOPED_TRACE(bad);
            const VARIANT badText = VARIANT::Bstr(bad);
            std::unique_ptr<CQ7DataModelItem> tree;
            // Any result except S_OK will do, so the parser may choose a different failure code
            // for each kind of damage.
            EXPECT_NE(model.ParseText(&badText, &tree, 0), S_OK);
        }
    }
    TerminatePropertyDictionary();
}
