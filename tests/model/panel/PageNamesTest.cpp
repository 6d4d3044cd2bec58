// The panel's naming rules: taken names, free names for copies and new
// pages, default names, the names create commands bring, member file names
// and shortened names.
#include "model/panel/CQ7Panel.h"
#include "model/panel/CPageFileList.h"

#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/command/Q8Command.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "tests/model/resources/TreeFiles.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace PanelTest;

namespace {

constexpr HRESULT kUsedByPage = MakeHResult(0xF000080Bu);
constexpr HRESULT kUsedByPopup = MakeHResult(0xF000080Cu);
constexpr HRESULT kIsJobName = MakeHResult(0xF000080Du);
constexpr HRESULT kPageNameTaken = MakeHResult(0xF0000811u);
constexpr HRESULT kPopupNameTaken = MakeHResult(0xF0000812u);
constexpr HRESULT kInvalidCharacters = MakeHResult(0xF0000813u);

class PageNamesTest : public ::testing::Test {
protected:
    PageNamesTest()
    {
        panel.SetName(VARIANT::Bstr("Office"), VARIANT_FALSE);
        AddPageEntry(panel, "Main");
        AddPageEntry(panel, "Setup");
        AddPopupEntry(panel, "Menu");
    }

    std::string Unique(const std::string& name, std::int16_t kind) const
    {
        std::string out = name;
        panel.MakeUniqueName(&out, kind);
        return out;
    }

    CQ7Panel panel{nullptr};
};

std::unique_ptr<CQ8Command> CreateWithItem(std::int32_t propertyId, const VARIANT& value)
{
    return MakeCommand(CT_Page, CA_Create, 0, 0, 0, 0, propertyId, value);
}

}  // namespace

TEST_F(PageNamesTest, NameInUseByListsAndJobName)
{
    struct Row {
        std::string name;
        std::int16_t mode;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {"MAIN", -1, kUsedByPage},  {"setup", 0, kUsedByPage}, {"mEnU", -1, kUsedByPopup},
        {"office", -1, kIsJobName}, {"office", 0, S_OK},      {"Other", -1, S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " mode " + std::to_string(row.mode));
        EXPECT_EQ(row.result, panel.CheckNameInUse(row.name, row.mode));
    }
    // The exact mode compares the lower-cased name with the job name.
    panel.SetName(VARIANT::Bstr("lobby"), VARIANT_FALSE);
    EXPECT_EQ(kIsJobName, panel.CheckNameInUse("Lobby", 0));
}

TEST_F(PageNamesTest, FileNamesInUseIgnoreCase)
{
    EXPECT_TRUE(panel.IsFileNameInUse("MAIN.xma"));
    EXPECT_TRUE(panel.IsFileNameInUse("menu.XMA"));
    EXPECT_FALSE(panel.IsFileNameInUse("Main.xml"));
}

TEST_F(PageNamesTest, FileNameStaysInUseUntilItsLastEntryLeaves)
{
    // Two entries of each list name the same member file in other cases.
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup pages" : "pages");
        std::vector<CPageFileList*> entries;
        for (const char* file : {"Twin.xma", "TWIN.XMA"}) {
            auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
            entry->SetName(VARIANT::Bstr(std::string("Twin ") + file));
            entry->SetFile(VARIANT::Bstr(file));
            entries.push_back(entry.get());
            ASSERT_EQ(S_OK, popup ? panel.AddPopupPageFileEntry(&entry, 0) : panel.AddPageFileEntry(&entry, 0));
        }
        std::int32_t removed = 0;
        for (std::size_t n = 0; n < entries.size(); ++n) {
            EXPECT_TRUE(panel.IsFileNameInUse("twin.xma"));
            EXPECT_EQ(S_OK, popup ? panel.RemovePopupPageFileEntry(entries[n], &removed)
                                  : panel.RemovePageFileEntry(entries[n], &removed));
        }
        EXPECT_FALSE(panel.IsFileNameInUse("Twin.xma"));
        EXPECT_TRUE(panel.IsFileNameInUse("Main.xma"));
        EXPECT_TRUE(panel.IsFileNameInUse("Menu.xma"));
    }
}

TEST_F(PageNamesTest, UniqueNamesFollowTheSuffixSequences)
{
    AddPageEntry(panel, "Page");
    AddPageEntry(panel, "Page (2)");
    AddPageEntry(panel, "Main - Copy");
    EXPECT_EQ("Page (3)", Unique("Page", CQ7Panel::kNumberSuffix));
    EXPECT_EQ("Main (2)", Unique("Main", CQ7Panel::kNumberSuffix));
    EXPECT_EQ("Main - Copy (2)", Unique("Main", CQ7Panel::kCopySuffix));
    EXPECT_EQ("setup - Copy", Unique("setup", CQ7Panel::kCopySuffix));
    // Taken as the job name too.
    EXPECT_EQ("OFFICE (2)", Unique("OFFICE", CQ7Panel::kNumberSuffix));
    EXPECT_EQ("Lobby", Unique("Lobby", CQ7Panel::kCopySuffix));
    // A name that leaves room for its suffix keeps its blanks.
    AddPageEntry(panel, "Hall ");
    EXPECT_EQ("Hall  - Copy", Unique("Hall ", CQ7Panel::kCopySuffix));
    EXPECT_EQ("Hall  (2)", Unique("Hall ", CQ7Panel::kNumberSuffix));
}

TEST_F(PageNamesTest, FreeLongNamesAreOnlyCut)
{
    // 140 characters whose 128th is a blank: the cut drops trailing blanks.
    const std::string name = std::string(125, 'a') + "   " + std::string(12, 'b');
    EXPECT_EQ(std::string(125, 'a'), Unique(name, CQ7Panel::kCopySuffix));
    EXPECT_EQ(128, panel.GetNameLimit());
}

// A taken name at the limit: the suffix needs room, so the name is cut
// before it; each round gives a new candidate and the search ends.
TEST_F(PageNamesTest, SuffixSurvivesTheLimit)
{
    const std::string full(128, 'x');
    AddPageEntry(panel, full);
    EXPECT_EQ(std::string(121, 'x') + " - Copy", Unique(full, CQ7Panel::kCopySuffix));
    EXPECT_EQ(std::string(124, 'x') + " (2)", Unique(full, CQ7Panel::kNumberSuffix));

    AddPageEntry(panel, std::string(121, 'x') + " - Copy");
    AddPageEntry(panel, std::string(117, 'x') + " - Copy (2)");
    EXPECT_EQ(std::string(117, 'x') + " - Copy (3)", Unique(full, CQ7Panel::kCopySuffix));

    // A longer name whose cut is taken takes the suffix in the same way.
    const std::string longer = full + "yyyy";
    EXPECT_EQ(std::string(124, 'x') + " (2)", Unique(longer, CQ7Panel::kNumberSuffix));
}

TEST_F(PageNamesTest, DefaultNames)
{
    VARIANT v;
    ASSERT_EQ(S_OK, panel.GetDefaultName(0x117, &v));
    EXPECT_EQ("Default Panel", v.bstrVal());
    ASSERT_EQ(S_OK, panel.GetDefaultName(0x205, &v));
    EXPECT_EQ("Page", v.bstrVal());
    ASSERT_EQ(S_OK, panel.GetDefaultName(0x21F, &v));
    EXPECT_EQ("Popup Page", v.bstrVal());
    AddPageEntry(panel, "Page");
    AddPopupEntry(panel, "popup page");
    ASSERT_EQ(S_OK, panel.GetDefaultName(0x205, &v));
    EXPECT_EQ("Page (2)", v.bstrVal());
    ASSERT_EQ(S_OK, panel.GetDefaultName(0x21F, &v));
    EXPECT_EQ("Popup Page (2)", v.bstrVal());

    VARIANT untouched = VARIANT::I4(5);
    EXPECT_EQ(S_FALSE, panel.GetDefaultName(0x206, &untouched));
    EXPECT_EQ(5, untouched.lVal());
}

TEST_F(PageNamesTest, NameForCreateChecksTheItem)
{
    struct Row {
        const char* what;
        std::int32_t itemId;
        std::int32_t askedId;
        VARIANT value;
        HRESULT result;
        std::int32_t given;
    };
    const std::vector<Row> rows = {
        {"forbidden", 0x205, 0x205, VARIANT::Bstr("A.B"), kInvalidCharacters, 0},
        {"empty", 0x205, 0x205, VARIANT::Bstr(""), S_OK, 0},
        {"popup name for a page", 0x205, 0x205, VARIANT::Bstr("MENU"), kPageNameTaken, 0},
        {"page name for a popup", 0x21F, 0x21F, VARIANT::Bstr("main"), kPopupNameTaken, 0},
        {"job name", 0x205, 0x205, VARIANT::Bstr("office"), kPageNameTaken, 0},
        {"free", 0x205, 0x205, VARIANT::Bstr("Lobby"), S_OK, 1},
        {"other item", 0x206, 0x205, VARIANT::Bstr("A.B"), S_OK, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto c = CreateWithItem(row.itemId, row.value);
        VARIANT value;
        std::string text;
        std::int32_t given = 0;
        EXPECT_EQ(row.result, panel.GetNameForCreate(c.get(), row.askedId, &value, &text, &given));
        EXPECT_EQ(row.given, given);
        if (row.itemId == row.askedId) {
            EXPECT_EQ(row.value.bstrVal(), text);
            EXPECT_EQ(row.value.bstrVal(), value.bstrVal());
        } else {
            EXPECT_TRUE(value.IsEmpty());
            EXPECT_TRUE(text.empty());
        }
    }
    // An item without a text gives an empty text.
    auto c = CreateWithItem(0x205, VARIANT());
    VARIANT value;
    std::string text;
    std::int32_t given = 0;
    EXPECT_EQ(S_OK, panel.GetNameForCreate(c.get(), 0x205, &value, &text, &given));
    ASSERT_EQ(VT_BSTR, value.vt());
    EXPECT_EQ("", value.bstrVal());
    EXPECT_EQ(0, given);
}

TEST_F(PageNamesTest, MemberFileNamesByType)
{
    std::string text = "prefix/";
    EXPECT_EQ(S_OK, panel.FindPageFileName(CT_Page, "Main", &text));
    EXPECT_EQ("prefix/Main.xma", text);
    text.clear();
    EXPECT_EQ(S_OK, panel.FindPageFileName(CT_DynSetupPopupPage, "Menu", &text));
    EXPECT_EQ("Menu.xma", text);
    text.clear();
    EXPECT_EQ(S_FALSE, panel.FindPageFileName(CT_Page, "Menu", &text));
    EXPECT_EQ(S_FALSE, panel.FindPageFileName(CT_Button, "Main", &text));
    EXPECT_EQ(S_FALSE, panel.FindPageFileName(CT_Page, "Main", nullptr));
    EXPECT_EQ("", text);
}

TEST_F(PageNamesTest, ShortenedNames)
{
    std::string name = "Kitchen Lights Page";
    ASSERT_EQ(S_OK, panel.ShortenName(&name, 10));
    EXPECT_EQ("Kitchen ~1", name);
    AddPageEntry(panel, "Kitchen ~1");
    name = "Kitchen Lights Page";
    ASSERT_EQ(S_OK, panel.ShortenName(&name, 10));
    EXPECT_EQ("Kitchen ~2", name);

    name = "Short";
    EXPECT_EQ(S_FALSE, panel.ShortenName(&name, 5));
    EXPECT_EQ("Short", name);
    std::string empty;
    EXPECT_EQ(E_INVALIDARG, panel.ShortenName(&empty, 5));
    EXPECT_EQ(E_INVALIDARG, panel.ShortenName(&name, 0));
    // A limit too small for the marker has no short name.
    name = "Abc";
    EXPECT_EQ(E_FAIL, panel.ShortenName(&name, 1));
    EXPECT_EQ("Abc", name);
}

TEST(PageNamesAllTaken, ShortenFailsWhenEveryCandidateIsTaken)
{
    CQ7Panel panel(nullptr);
    const std::string name = "Abcdefgh";
    const std::size_t limit = 5;
    for (int i = 1; i <= 499; ++i) {
        const std::string marker = "~" + std::to_string(i);
        AddPageEntry(panel, name.substr(0, limit - marker.size()) + marker);
    }
    std::string shortened = name;
    EXPECT_EQ(E_FAIL, panel.ShortenName(&shortened, static_cast<std::int32_t>(limit)));
    EXPECT_EQ(name, shortened);
}

// A panel type with a file-name limit of 20 cuts the names made free for it.
TEST(PageNamesLimit, PanelTypeLimitCutsTheNames)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    TreeFiles files;
    const std::string ppf = tmp.File("PPF.xml");
    files.files[ppf] = Node(kPropPanelTypePpfDatabase, {
        Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Small"), Flag(0x162d, true), Short(kPropPanelTypeFilenameLimit, 20),
                           Node(kPropPanelTypeResolutions, {Node(kPropPanelTypeResolution, {Long(kPropPanelTypeWidth, 640), Long(kPropPanelTypeHeight, 480)})})}),
        Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Large"),
                           Node(kPropPanelTypeResolutions, {Node(kPropPanelTypeResolution, {Long(kPropPanelTypeWidth, 640), Long(kPropPanelTypeHeight, 480)})})}),
    });
    CQ7DocManager manager(store);
    manager.SetSystemFileHost(&files);
    ASSERT_EQ(S_OK, manager.ReadPanelProductFiles(VARIANT::Bstr(ppf)));
    CQ7Panel panel(&manager);
    ASSERT_EQ(S_OK, panel.SetPanelType(VARIANT::Bstr("Large")));
    EXPECT_EQ(128, panel.GetNameLimit());
    ASSERT_EQ(S_OK, panel.SetPanelType(VARIANT::Bstr("Small")));
    EXPECT_EQ(20, panel.GetNameLimit());

    const std::string name = "Living Room Lights Page";
    std::string free = name;
    panel.MakeUniqueName(&free, CQ7Panel::kCopySuffix);
    EXPECT_EQ("Living Room Lights P", free);
    AddPageEntry(panel, "Living Room Lights P");
    free = name;
    panel.MakeUniqueName(&free, CQ7Panel::kCopySuffix);
    EXPECT_EQ("Living Room L - Copy", free);
}
