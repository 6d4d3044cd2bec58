// Copy, cut, paste and import of dynamic data sources with their mappings
// through Execute with undo and redo; the sources that copied buttons show,
// carried as definition files and the "Q8DynDataInternal" list; and hostile
// entries and files, which add nothing and never leave their folder.
#include "PanelExecuteFixture.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/clipboard/ReferencedEntries.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/QXDMUtil.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {

// Runs dynamic data sources through copy, cut, paste and import with a clipboard held in memory
// and a temporary folder. Create makes a source with a host and one mapping, and Sources turns the
// panel's list into text that is compared after each step, its undo and its redo. For sources that
// travel with buttons or pages, the copy writes definition files and a list of entries, and the
// paste reads both and reports the final names. Many tests change the host between copy and paste,
// because a source of equal name but other content is what forces a new name.
const std::string kMark(1, '\x04');

// Wraps the ids in a variant holding a zero-based array of 32-bit integers, the form in which
// these commands carry several sources.
VARIANT IdList(const std::vector<std::int32_t>& ids)
{
    auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
    return VARIANT::Array(std::move(*array));
}

VARIANT NameList(const std::vector<std::string>& names)
{
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) array->At(i) = VARIANT::Bstr(names[i]);
    return VARIANT::Array(std::move(*array));
}

// A value that is no array gives an empty result, just like an empty array. Where that difference
// matters, the variant's type has to be checked as well.
std::vector<std::string> Texts(const VARIANT& list)
{
    std::vector<std::string> out;
    if (!list.parray()) return out;
    for (std::size_t i = 0; i < list.parray()->ElementCount(); ++i) out.push_back(list.parray()->At(i).bstrVal());
    return out;
}

std::vector<std::int32_t> Numbers(const VARIANT& list)
{
    std::vector<std::int32_t> out;
    if (!list.parray()) return out;
    for (std::size_t i = 0; i < list.parray()->ElementCount(); ++i) out.push_back(list.parray()->At(i).lVal());
    return out;
}

// The clipboard formats are state shared by the whole process, so the fixture registers them for
// each test and resets them at its end.
class DynamicDataClipboardTest : public PanelExecuteFixture {
protected:
    DynamicDataClipboardTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        // The reset drops whatever an earlier test registered, so that the formats are tied to
        // this test's temporary folder.
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(&transport);
    }
    ~DynamicDataClipboardTest() override { ResetModelClipboardFormats(); }

    // Sources belong to the panel, so the page, popup page and button ids stay 0 and the source is
    // named by its resource id alone; 0 stands for no particular source.
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t id = 0,
                                        std::int32_t propertyId = 0, const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(type, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }
    // Execute can return S_OK although the command itself failed. Its own failure comes first, and
    // otherwise the result kept in the command decides.
    HRESULT Run(CQ8Command* c)
    {
        const HRESULT hr = manager.Execute(c);
        return hr == S_OK ? Result(*c) : hr;
    }
    // A source made through Execute with its host and one mapping; its id.
    std::int32_t Create(const std::string& name, const std::string& host)
    {
        // The steps depend on each other: the creation writes the new id into its command, and the
        // host and the mapping need that id to find their source.
        auto c = Command(CT_DynamicData, CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(S_OK, Run(c.get()));
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        auto set = Command(CT_DynamicData, CA_SetValue, id, kPropDynamicHost, VARIANT::Bstr(host));
        EXPECT_EQ(S_OK, Run(set.get()));
        auto mapping = Command(CT_DataMapping, CA_Create, id, kPropDynamicDynDataMappingName, VARIANT::Bstr("Cols"));
        VARIANT type = VARIANT::I2(1);
        // The mapping's type travels as a child of the command's data item, since the value is
        // already taken by the name.
        mapping->DataItem()->AddChild(new CQ7DataModelItem(kPropDynamicDynDataMappingType, &type));
        EXPECT_EQ(S_OK, Run(mapping.get()));
        return id;
    }
    CQ8DynamicData* Source(const std::string& name)
    {
        // A name that is not found leaves the pointer null, which the tests use to check that a
        // source is gone.
        CQ8DynamicData* source = nullptr;
        panel->FindDynamicDataByName(name, &source);
        return source;
    }
    // The sources as name@host#id/mappings, in list order.
    std::vector<std::string> Sources()
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < panel->GetDynamicDataCount(); ++i) {
            const CQ8DynamicData* s = panel->DynamicData().At(i);
            out.push_back(s->ResourceName() + "@" + s->Host() + "#" + std::to_string(s->ID()) + "/" +
                          std::to_string(s->Mappings().Count()));
        }
        return out;
    }
    std::uint32_t Format(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }
    // Runs the referenced-source paste under an undoable button paste.
    HRESULT PasteReferenced(CQ8Command* command, VARIANT* numbers, VARIANT* names)
    {
        // The paste takes its command from the panel and records its undo there. The pointer is
        // cleared afterwards so that it does not outlast the caller's command.
        panel->SetCommand(command);
        const HRESULT hr = panel->PasteReferencedDynamicData(numbers, names);
        panel->SetCommand(nullptr);
        return hr;
    }

    UndoTest::CTestTransport transport;
    // No test hands this object to the panel: creating it is what puts it in the place of the
    // system clipboard.
    MemoryClipboard clipboard;
};

}  // namespace

TEST_F(DynamicDataClipboardTest, CopiedSourcesPasteUnderCopyNamesWithTheirMappings)
{
    const std::int32_t rates = Create("Rates", "rates.local");
    auto copy = Command(CT_DynamicData, CA_Copy);
    // No source has the id 42. The copy passes over it and still succeeds with the one that
    // exists.
    copy->SetValueList(IdList({rates, 42}));
    ASSERT_EQ(S_OK, Run(copy.get()));
    ASSERT_FALSE(clipboard.TextOf(Format(MCF_DynamicData)).empty());

    auto paste = Command(CT_DynamicData, CA_Paste);
    ASSERT_EQ(S_OK, Run(paste.get()));
    auto again = Command(CT_DynamicData, CA_Paste);
    ASSERT_EQ(S_OK, Run(again.get()));
    // The second paste finds both Rates and Copy of Rates in use, so it moves on to the numbered
    // form. Each copy has its own id and keeps the one mapping.
    const std::vector<std::string> twice {"Rates@rates.local#1/1", "Copy of Rates@rates.local#2/1",
                                          "Copy (2) of Rates@rates.local#3/1"};
    EXPECT_EQ(twice, Sources());
    ASSERT_NE(nullptr, paste->ValueList());
    // The command reports the id of the source it added, not that of the source that was copied.
    EXPECT_EQ((std::vector<std::int32_t> {2}), Numbers(*paste->ValueList()));

    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string> {"Rates@rates.local#1/1"}), Sources());
    ASSERT_EQ(S_OK, Redo());
    ASSERT_EQ(S_OK, Redo());
    // Redo has to restore the same ids and names as well, not merely the same number of sources.
    EXPECT_EQ(twice, Sources());
}

TEST_F(DynamicDataClipboardTest, PastedIdsFollowEachOtherInTheValueListThePasteCarries)
{
    const std::int32_t rates = Create("Rates", "rates.local");
    const std::int32_t news = Create("News", "news.local");
    auto copy = Command(CT_DynamicData, CA_Copy);
    copy->SetValueList(IdList({rates, news}));
    ASSERT_EQ(S_OK, Run(copy.get()));

    // The added sources' ids follow each other from the list's start; a
    // list too short grows and keeps its tail, a single id is replaced.
    struct Row {
        const char* what;
        VARIANT held;
        bool single;
        // What must be left of the held list behind the new ids: two ids written over 7, 8, 9
        // leave the 9.
        std::vector<std::int32_t> rest;
    };
    const std::vector<Row> rows {
        {"no value", VARIANT(), false, {}},
        {"a list of one, too short", IdList({7}), false, {}},
        {"a longer list keeps its tail", IdList({7, 8, 9}), false, {9}},
        {"a single id", VARIANT::I4(7), true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto paste = Command(CT_DynamicData, CA_Paste);
        paste->SetValueList(row.held);
        ASSERT_EQ(S_OK, Run(paste.get()));
        ASSERT_NE(nullptr, Source("Copy of Rates"));
        ASSERT_NE(nullptr, Source("Copy of News"));
        // The ids are looked up anew in each round, so the check does not depend on which ids the
        // rounds before used.
        const std::int32_t first = Source("Copy of Rates")->ID();
        const std::int32_t second = Source("Copy of News")->ID();
        ASSERT_NE(nullptr, paste->ValueList());
        if (row.single) {
            ASSERT_EQ(VT_I4, paste->ValueList()->vt());
            // Each added source replaces the single id, so the last one, Copy of News, is what
            // remains.
            EXPECT_EQ(second, paste->ValueList()->lVal());
        } else {
            std::vector<std::int32_t> expected {first, second};
            expected.insert(expected.end(), row.rest.begin(), row.rest.end());
            EXPECT_EQ(expected, Numbers(*paste->ValueList()));
        }
        // Without this undo the next round would find the copy names taken and its lookups would
        // hit the sources of this round.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(2, panel->GetDynamicDataCount());
    }
}

TEST_F(DynamicDataClipboardTest, APasteThatSkipsAnUnnamedSourceStillUndoesAndRedoesTheOthers)
{
    const std::int32_t rates = Create("Rates", "rates.local");
    const std::int32_t news = Create("News", "news.local");
    auto copy = Command(CT_DynamicData, CA_Copy);
    copy->SetValueList(IdList({rates, news}));
    ASSERT_EQ(S_OK, Run(copy.get()));
    // Another writer's list whose last source has lost its name.
    std::unique_ptr<CQ7DataModelItem> tree = UndoTest::TextToTree(clipboard.TextOf(Format(MCF_DynamicData)));
    ASSERT_NE(nullptr, tree);
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree.get());
    ASSERT_NE(nullptr, list);
    // Two sources were copied, but the list has three children because its type item comes first;
    // News is therefore at position 2.
    ASSERT_EQ(3, list->ChildCount());
    CQ7DataModelItem* name = list->ChildAt(2)->FindChild(kPropDynamicName);
    ASSERT_NE(nullptr, name);
    VARIANT blank = VARIANT::Bstr("");
    name->SetValue(&blank);
    // The planted text gets a closing null character, as text on the clipboard ends with one.
    clipboard.Plant(Format(MCF_DynamicData), UndoTest::TreeToText(*tree) + std::string(1, '\0'));

    auto paste = Command(CT_DynamicData, CA_Paste);
    // The result is left unchecked here. What matters is that the named source arrives and that
    // the undo step matches just what was added.
    manager.Execute(paste.get());
    const std::vector<std::string> pasted {"Rates@rates.local#1/1", "News@news.local#2/1",
                                           "Copy of Rates@rates.local#3/1"};
    EXPECT_EQ(pasted, Sources());
    // The undo must not look for a source that was never pasted, or taking back the good one would
    // fail too.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string> {"Rates@rates.local#1/1", "News@news.local#2/1"}), Sources());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(pasted, Sources());
}

TEST_F(DynamicDataClipboardTest, MultiSourceCutIsOneUndoEntry)
{
    const std::int32_t rates = Create("Rates", "rates.local");
    // Weather lies between the two sources that are cut, so the cut has to cope with ids that are
    // not neighbours in the list.
    Create("Weather", "weather.local");
    const std::int32_t news = Create("News", "news.local");
    auto cut = Command(CT_DynamicData, CA_Cut);
    cut->SetValueList(IdList({rates, news}));
    ASSERT_EQ(S_OK, Run(cut.get()));
    EXPECT_EQ((std::vector<std::string> {"Weather@weather.local#2/1"}), Sources());
    ASSERT_EQ(S_OK, Undo());
    // The restored sources get their old ids 1 and 3 back but are placed at the end, so the list
    // order differs from the one before the cut.
    EXPECT_EQ((std::vector<std::string> {"Weather@weather.local#2/1", "Rates@rates.local#1/1", "News@news.local#3/1"}),
              Sources());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string> {"Weather@weather.local#2/1"}), Sources());
}

TEST_F(DynamicDataClipboardTest, ImportReusesAnEqualSourceAndCopyNamesADifferentOne)
{
    Create("Rates", "rates.local");
    Create("Weather", "weather.local");
    const std::string folder = tmp.Path() + "/export";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(S_OK, panel->WriteDynamicDataFile("Rates", folder + "/Rates.xmi"));
    ASSERT_EQ(S_OK, panel->WriteDynamicDataFile("Weather", folder + "/Weather.xmi"));
    EXPECT_EQ(S_FALSE, panel->WriteDynamicDataFile("Nothing", folder + "/Nothing.xmi"));
    // The file was written before this change, so it now describes another Weather than the one in
    // the panel.
    Source("Weather")->SetHost(VARIANT::Bstr("other.local"));
    // Rates is renamed just long enough to write a file for a source named News, which the panel
    // does not have afterwards.
    ASSERT_EQ(S_OK, Source("Rates")->SetNameText("News"));
    ASSERT_EQ(S_OK, panel->WriteDynamicDataFile("News", folder + "/News.xmi"));
    ASSERT_EQ(S_OK, Source("News")->SetNameText("Rates"));
    std::ofstream(folder + "/broken.xmi") << "(((";

    auto import = Command(CT_DynamicData, CA_Import);
    import->SetValueList(NameList({folder + "/Rates.xmi", folder + "/Weather.xmi", folder + "/News.xmi",
                                   folder + "/broken.xmi"}));
    // One unreadable file makes the whole import report a failure, although the readable files are
    // still taken in.
    EXPECT_NE(S_OK, Run(import.get()));
    // Rates equals its file and is reused, Weather differs and gets a copy name with id 3, and
    // News is new and gets id 4.
    const std::vector<std::string> imported {"Rates@rates.local#1/1", "Weather@other.local#2/1",
                                             "Copy of Weather@weather.local#3/1", "News@rates.local#4/1"};
    EXPECT_EQ(imported, Sources());
    const std::vector<std::string> elements = Texts(*import->ValueList());
    ASSERT_EQ(4u, elements.size());
    // The list keeps one element per file. For a file that was taken in, the path is replaced by
    // the mark character and the name the source ended up with, also when an existing source was
    // reused.
    EXPECT_EQ(kMark + "Rates", elements[0]);
    EXPECT_EQ(kMark + "Copy of Weather", elements[1]);
    EXPECT_EQ(kMark + "News", elements[2]);
    ASSERT_EQ(S_OK, Undo());
    // Only the two added sources go. The reused Rates was there before the import and has to stay.
    EXPECT_EQ((std::vector<std::string> {"Rates@rates.local#1/1", "Weather@other.local#2/1"}), Sources());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(imported, Sources());
}

TEST_F(DynamicDataClipboardTest, SourcesOfCopiedButtonsArriveOnceUnderTheirFinalNames)
{
    Create("Rates", "rates.local");
    // Two entries name the same source in different letter case, so one source has to serve both
    // of them.
    const std::vector<std::string> entries {MakeReferencedEntry(257, 0, "Rates"), MakeReferencedEntry(258, 0, "rates")};
    ASSERT_EQ(S_OK, panel->CopyReferencedDynamicData(entries));
    // The copy must release the clipboard, since an open one would keep others from using it.
    EXPECT_FALSE(clipboard.IsOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(manager.GetClipboardFolder() + "/Rates.xmi"));
    std::string head;
    std::vector<std::string> listed;
    // The block starts with the unique id of the panel it came from, followed by the entries
    // exactly as they were given, without merging the two spellings.
    ASSERT_EQ(S_OK, ParseClipboardStringList(clipboard.blocks[Format(MCF_DynDataInternal)], &head, &listed));
    EXPECT_EQ(panel->UniqueIDText(), head);
    EXPECT_EQ(entries, listed);

    // Not retained: nothing happens.
    manager.SetRetainDynamicDataReferences(VARIANT_FALSE);
    // This command is never executed. It only stands for the running paste, to which an undo step
    // can be attached.
    auto paste = MakeCommand(CT_Button, CA_Paste, panelId);
    VARIANT numbers, names;
    EXPECT_EQ(S_OK, PasteReferenced(paste.get(), &numbers, &names));
    EXPECT_TRUE(numbers.IsEmpty());
    manager.SetRetainDynamicDataReferences(VARIANT_TRUE);

    // The same source: nothing is added, both entries report its name.
    ASSERT_EQ(S_OK, PasteReferenced(paste.get(), &numbers, &names));
    EXPECT_EQ((std::vector<std::int32_t> {257, 258}), Numbers(numbers));
    // The second entry asked for rates, yet it reports the spelling of the source that really
    // exists.
    EXPECT_EQ((std::vector<std::string> {"Rates", "Rates"}), Texts(names));
    EXPECT_EQ(1, panel->GetDynamicDataCount());
    // Nothing was added, so there must be nothing for an undo to remove.
    EXPECT_EQ(nullptr, paste->Memento());

    // Another source of the name: one Copy of Rates for both entries, and
    // the paste's undo removes it.
    Source("Rates")->SetHost(VARIANT::Bstr("elsewhere"));
    ASSERT_EQ(S_OK, PasteReferenced(paste.get(), &numbers, &names));
    EXPECT_EQ((std::vector<std::string> {"Copy of Rates", "Copy of Rates"}), Texts(names));
    EXPECT_EQ((std::vector<std::string> {"Rates@elsewhere#1/1", "Copy of Rates@rates.local#2/1"}), Sources());
    // The step is attached to the button paste itself, so that one undo can take back the buttons
    // together with the source they brought.
    ASSERT_NE(nullptr, paste->Memento());
    ASSERT_NE(nullptr, paste->Memento()->UndoCommand());
    EXPECT_EQ(CA_Destroy, paste->Memento()->UndoCommand()->Action());

    // A replayed paste may not add sources.
    auto replay = MakeCommand(CT_Button, CA_Paste, panelId);
    replay->SetUndoable(VARIANT_FALSE);
    EXPECT_EQ(E_FAIL, PasteReferenced(replay.get(), &numbers, &names));
}

TEST_F(DynamicDataClipboardTest, RenamesOfPastedSourcesComeFromTheBlockThatWasPasted)
{
    Create("Rates", "rates.local");
    Create("News", "news.local");
    ASSERT_EQ(S_OK, panel->CopyReferencedDynamicData({MakeReferencedEntry(257, 0, "Rates")}));
    // The project's Rates differs: the pasted one arrives as Copy of Rates.
    Source("Rates")->SetHost(VARIANT::Bstr("elsewhere"));
    manager.SetRetainDynamicDataReferences(VARIANT_TRUE);

    // Another program puts its own block on the clipboard as soon as the
    // paste has read ours.
    class CTakenOver : public MemoryClipboard {
    public:
        // The real Close runs first, so the paste already has its data when the block changes. The
        // flag limits this to the first call, and it also tells afterwards that the change took
        // place.
        HRESULT Close() override
        {
            const HRESULT hr = MemoryClipboard::Close();
            if (armed) {
                armed = false;
                Plant(format, other);
            }
            return hr;
        }
        bool armed = false;
        std::uint32_t format = 0;
        std::string other;
    } takenOver;
    // The second clipboard starts with the blocks of the first, so that the paste finds the copied
    // entry as usual.
    takenOver.blocks = clipboard.blocks;
    takenOver.format = Format(MCF_DynDataInternal);
    // The foreign block uses the same number 257 but names News. A paste that went back to the
    // clipboard for the old names would therefore rename the wrong source.
    ASSERT_EQ(S_OK, MakeClipboardStringList("{other}", {MakeReferencedEntry(257, 0, "News")}, &takenOver.other));
    takenOver.armed = true;

    auto paste = MakeCommand(CT_Button, CA_Paste, panelId);
    std::map<std::string, std::string> renamed;
    panel->SetCommand(paste.get());
    EXPECT_EQ(S_OK, panel->PasteButtonDataSources(&renamed));
    panel->SetCommand(nullptr);
    // A flag that is still set would mean that the block was never exchanged during the paste and
    // that the test proved nothing.
    EXPECT_FALSE(takenOver.armed);
    // Only the pasted Rates is renamed; the buttons showing News keep it.
    EXPECT_EQ((std::map<std::string, std::string> {{LowerResourceKey("Rates"), "Copy of Rates"}}), renamed);
}

TEST_F(DynamicDataClipboardTest, HostileReferencedEntriesAddNothing)
{
    Create("Rates", "rates.local");
    manager.SetRetainDynamicDataReferences(VARIANT_TRUE);
    const std::string folder = manager.GetClipboardFolder();
    ASSERT_FALSE(folder.empty());
    // This file lies where the entry ../outside below aims, so a paste that followed the path
    // would find something to read.
    std::ofstream(tmp.Path() + "/outside.xmi") << "()";
    std::ofstream(folder + "/Damaged.xmi") << "(((";
    {
        // A list of images where sources are expected.
        CQ7DataModelItem root(kPropPanelPanel);
        VARIANT type = VARIANT::I2(0);
        auto* list = new CQ7DataModelItem(kPropDynamicResourceList);
        list->AddChild(new CQ7DataModelItem(kPropDynamicType, &type));
        root.AddChild(list);
        std::ofstream(folder + "/Images.xmi") << UndoTest::TreeToText(root);
    }
    // A source with a path for a name gets no file anywhere.
    ASSERT_EQ(S_OK, Source("Rates")->SetNameText("../evil"));
    // The copy still succeeds: a source whose name is no plain file name is left out and does not
    // stop the others.
    EXPECT_EQ(S_OK, panel->CopyReferencedDynamicData({MakeReferencedEntry(1, 0, "../evil")}));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() + "/evil.xmi"));

    std::string block;
    // The seven entries are two paths, a damaged file, a file with the wrong kind of list, an
    // unreadable number, a text too short to be an entry, and a name without a file.
    ASSERT_EQ(S_OK, MakeClipboardStringList("other", {MakeReferencedEntry(1, 0, "../outside"), "<0002><0000>sub/x",
                                                      "<0003><0000>Damaged", "<0004><0000>Images", "<000x><0000>Rates",
                                                      "short", MakeReferencedEntry(7, 0, "Missing")},
                                            &block));
    clipboard.Plant(Format(MCF_DynDataInternal), block);
    auto paste = MakeCommand(CT_Button, CA_Paste, panelId);
    VARIANT numbers, names;
    EXPECT_NE(S_OK, PasteReferenced(paste.get(), &numbers, &names));
    // The results keep one element per entry, so positions still match. A number that can be read
    // is returned even if its source fails; the fifth and sixth entries give 0.
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 3, 4, 0, 0, 7}), Numbers(numbers));
    // An empty name tells the caller that the entry brought no source.
    EXPECT_EQ(std::vector<std::string>(7, ""), Texts(names));
    EXPECT_EQ(1, panel->GetDynamicDataCount());
    EXPECT_EQ(nullptr, paste->Memento());
    // The clipboard has to be closed on the failing path too.
    EXPECT_FALSE(clipboard.IsOpen());

    // A block with only the panel's id gives two empty arrays.
    ASSERT_EQ(S_OK, MakeClipboardStringList("other", {}, &block));
    clipboard.Plant(Format(MCF_DynDataInternal), block);
    EXPECT_EQ(S_OK, PasteReferenced(paste.get(), &numbers, &names));
    EXPECT_TRUE(Numbers(numbers).empty());
    EXPECT_TRUE(Texts(names).empty());
    // The helpers above give an empty list for a missing array as well, so the types prove that
    // two real arrays came back.
    ASSERT_EQ(VT_ARRAY | VT_I4, numbers.vt());
    ASSERT_EQ(VT_ARRAY | VT_BSTR, names.vt());
}

TEST_F(DynamicDataClipboardTest, PastedButtonShowsTheSourceItBroughtAndUndoTakesBoth)
{
    AddMainPage();
    Create("Rates", "rates.local");
    manager.SetRetainDynamicDataReferences(VARIANT_TRUE);
    auto create = MakeCommand(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    CQ7Button* button = Button(create->ButtonID());
    // The type is set before the data source so that the button is one that shows a source when
    // the name is stored.
    button->SetProperty(kPropButtonType, VARIANT::I2(9));
    ASSERT_EQ(S_OK, button->SetProperty(kPropButtonDynamicDataSource, VARIANT::Bstr("Rates")));
    auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, create->ButtonID());
    ASSERT_EQ(S_OK, Run(copy.get()));
    // An ordinary button copy writes the definition file as well, without a separate call for the
    // sources.
    EXPECT_TRUE(std::filesystem::is_regular_file(manager.GetClipboardFolder() + "/Rates.xmi"));
    Source("Rates")->SetHost(VARIANT::Bstr("elsewhere"));

    auto paste = MakeCommand(CT_Button, CA_Paste, panelId, pageId);
    ASSERT_EQ(S_OK, Run(paste.get()));
    ASSERT_NE(nullptr, Source("Copy of Rates"));
    // The host is the one from the time of the copy, so the source was read from the file and not
    // from the changed one in the panel.
    EXPECT_EQ("rates.local", Source("Copy of Rates")->Host());
    ASSERT_EQ(2u, Page()->Buttons().size());
    VARIANT shown;
    Page()->Buttons().back()->GetProperty(kPropButtonDynamicDataSource, &shown, 0);
    // The pasted button, last on the page, has been switched to the new name. With the old one it
    // would show the panel's changed source.
    EXPECT_EQ("Copy of Rates", shown.bstrVal());

    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(1u, Page()->Buttons().size());
    // A single undo removes the button and its source, and the redo below has to bring back both.
    EXPECT_EQ(nullptr, Source("Copy of Rates"));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(2u, Page()->Buttons().size());
    EXPECT_NE(nullptr, Source("Copy of Rates"));
}

TEST_F(DynamicDataClipboardTest, PastedPagesAndPopupPagesBringTheSourcesTheirButtonsShow)
{
    Create("Rates", "rates.local");
    manager.SetRetainDynamicDataReferences(VARIANT_TRUE);
    // Both rounds share one panel, so the popup round starts with the host that the page round has
    // set.
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup page" : "page");
        // A loaded page with its list entry and a list-view button showing the source.
        auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
        const std::string name = popup ? "Menu" : "Main";
        entry->SetName(VARIANT::Bstr(name));
        entry->SetFile(VARIANT::Bstr(name + ".xml"));
        // Adding the entry hands over its ownership, so the plain pointer is kept to read the id
        // the panel gave it.
        CPageFileList* raw = entry.get();
        ASSERT_EQ(S_OK, popup ? panel->AddPopupPageFileEntry(&entry, 0) : panel->AddPageFileEntry(&entry, 0));
        const std::int32_t id = raw->EntryPageID();
        CQ7Page* page = nullptr;
        if (popup) {
            auto made = std::make_unique<CQ7PopupPage>(panel);
            made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            made->SetFileName(VARIANT::Bstr(name + ".xml"));
            page = made.get();
            // The page goes in under the id of its list entry; the two belong together through
            // that id.
            ASSERT_EQ(S_OK, panel->AddPopupPage(&made, id));
        } else {
            auto made = std::make_unique<CQ7Page>(panel);
            made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            made->SetFileName(VARIANT::Bstr(name + ".xml"));
            page = made.get();
            ASSERT_EQ(S_OK, panel->AddPage(&made, id));
        }
        auto create = MakeCommand(CT_Button, CA_Create, panelId, popup ? 0 : id);
        // A popup page has its own field in the command, and the ordinary page id stays 0 for it.
        if (popup) create->SetPopupPageID(id);
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        ASSERT_EQ(1u, page->Buttons().size());
        CQ7Button* button = page->Buttons().front();
        button->SetProperty(kPropButtonType, VARIANT::I2(9));
        ASSERT_EQ(S_OK, button->SetProperty(kPropButtonDynamicDataSource, VARIANT::Bstr("Rates")));
        const std::int32_t type = popup ? CT_PopupPage : CT_Page;
        auto command = [&](std::int32_t action, std::int32_t target) {
            auto c = MakeCommand(type, action, panelId, popup ? 0 : target);
            if (popup) c->SetPopupPageID(target);
            return c;
        };
        // Read here and not written as a constant, because it is rates.local in the first round
        // and elsewhere in the second.
        const std::string copiedHost = Source("Rates")->Host();
        auto copy = command(CA_Copy, id);
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        EXPECT_TRUE(std::filesystem::is_regular_file(manager.GetClipboardFolder() + "/Rates.xmi"));
        // The project's source changes after the copy: the paste brings the
        // copied one under a name of its own.
        Source("Rates")->SetHost(VARIANT::Bstr(popup ? "moved.local" : "elsewhere"));
        const std::vector<std::string> before = Sources();

        auto paste = command(CA_Paste, 0);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        CQ8DynamicData* brought = Source("Copy of Rates");
        ASSERT_NE(nullptr, brought);
        EXPECT_EQ(copiedHost, brought->Host());
        EXPECT_EQ(1, brought->Mappings().Count());
        const std::vector<std::string> names = popup ? panel->PopupNameList() : panel->PageNameList();
        ASSERT_EQ(2u, names.size());
        CQ7Page* pasted = nullptr;
        // The id of the pasted page is not known, so a range of 64 ids is searched for a page
        // other than the original. Popup pages have ids of their own, which begin at
        // kFirstPopupPageID.
        const std::int32_t first = popup ? CQ7Panel::kFirstPopupPageID : 1;
        for (std::int32_t other = first; other < first + 64 && !pasted; ++other) {
            CQ7Page* candidate = nullptr;
            CQ7PopupPage* candidatePopup = nullptr;
            if (popup && panel->GetPopupPage(other, &candidatePopup) == S_OK) candidate = candidatePopup;
            if (!popup) panel->GetPage(other, &candidate);
            if (candidate && candidate != page) pasted = candidate;
        }
        ASSERT_NE(nullptr, pasted);
        ASSERT_EQ(1u, pasted->Buttons().size());
        VARIANT shown;
        pasted->Buttons().front()->GetProperty(kPropButtonDynamicDataSource, &shown, 0);
        EXPECT_EQ("Copy of Rates", shown.bstrVal());

        // One undo takes the page and the source it brought.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(1u, (popup ? panel->PopupNameList() : panel->PageNameList()).size());
        // The comparison covers the names, hosts, ids and mapping counts, so the undo has to leave
        // the remaining source untouched.
        EXPECT_EQ(before, Sources());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(2u, (popup ? panel->PopupNameList() : panel->PageNameList()).size());
        EXPECT_NE(nullptr, Source("Copy of Rates"));
        // The next round starts from one source again.
        auto drop = Command(CT_DynamicData, CA_Destroy, Source("Copy of Rates")->ID());
        // The next round looks for a source of exactly this name, so the one from this round must
        // not be left over.
        ASSERT_EQ(S_OK, Run(drop.get()));
        if (!popup) continue;

        // Several buttons pasted onto the popup page bring the source too.
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        // The second button comes from running the same create command again. It has no data
        // source, so only the first button brings one along.
        ASSERT_EQ(2u, page->Buttons().size());
        // The first button's copy is the main command and the others hang below it, so all buttons
        // are copied in one execution.
        std::unique_ptr<CQ8Command> copyButtons;
        for (CQ7Button* b : page->Buttons()) {
            auto c = MakeCommand(CT_Button, CA_Copy, panelId, 0, b->ID());
            c->SetPopupPageID(id);
            if (!copyButtons) copyButtons = std::move(c);
            else copyButtons->AddSubCommand(std::move(c));
        }
        const std::string buttonsHost = Source("Rates")->Host();
        ASSERT_EQ(S_OK, manager.Execute(copyButtons.get()));
        Source("Rates")->SetHost(VARIANT::Bstr("last.local"));
        auto pasteButtons = MakeCommand(CT_Button, CA_Paste, panelId);
        pasteButtons->SetPopupPageID(id);
        ASSERT_EQ(S_OK, manager.Execute(pasteButtons.get()));
        ASSERT_NE(nullptr, Source("Copy of Rates"));
        // The source must come from this copy, made after the host was read above, and not from
        // the earlier copy of the page.
        EXPECT_EQ(buttonsHost, Source("Copy of Rates")->Host());
        ASSERT_EQ(4u, page->Buttons().size());
        std::vector<std::string> showing;
        for (CQ7Button* b : page->Buttons()) {
            VARIANT v;
            b->GetProperty(kPropButtonDynamicDataSource, &v, 0);
            // A button without a data source need not return a string, so anything else counts as
            // an empty name.
            showing.push_back(v.vt() == VT_BSTR ? v.bstrVal() : std::string());
        }
        // Of the four buttons, the original still shows Rates, its pasted twin shows Copy of
        // Rates, and the two others show neither.
        EXPECT_EQ(1, std::count(showing.begin(), showing.end(), "Copy of Rates"));
        EXPECT_EQ(1, std::count(showing.begin(), showing.end(), "Rates"));
    }
}
