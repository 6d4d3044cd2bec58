/*
 * Checks how the model's twenty clipboard formats are registered, looked up by kind and reset.
 * Registration takes a folder and a version text, gives each kind from 1 to 20 a system format
 * number, and keeps both texts for later reading. Before it, a known kind answers 0 and the texts
 * read "[unknown]"; a kind outside the range answers -1 in either state. Since this state is
 * shared by the whole process, the fixture resets it around each test.
 */
#include "model/clipboard/ModelClipboardFormats.h"

#include "model/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The formats are process-wide: every test starts and ends unregistered.
class ModelClipboardFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModelClipboardFormats(); }
    void TearDown() override { ResetModelClipboardFormats(); }
    // Members rather than literals, because registration takes the texts by pointer.
    const std::string m_folder = "/opt/ravlin5/";
    const std::string m_version = "5.2.0.811";
};

}  // namespace

TEST_F(ModelClipboardFormatsTest, TwentyNamedFormatsInKindOrder)
{
    // The position gives the kind less one: names[0] belongs to kind 1 and names[19] to kind 20.
    // Moving a name here changes the kind it is expected for.
    const char* const names[] = {
        "Q7Panel",          "Q7Page",          "Q7PopupPage",     "Q7Palette",      "Q7PaletteEntry",
        "Q7Button",         "Q7State",         "Q7DataModelItem", "Q7Image",        "Q7Sound",
        "Q7ImageInternal",  "Q7SoundInternal", "Q7DynamicImage",  "Q7DynSetupPage", "Q7DynSetupPopup",
        "Q7DynSetupButton", "Q7DynSetupState", "Q7SubPageSet",    "Q8DynamicData",  "Q8DynDataInternal",
    };
    for (std::int32_t kind = 1; kind <= 20; ++kind) EXPECT_EQ(GetModelClipboardFormat(kind), 0) << kind;
    ASSERT_EQ(RegisterModelClipboardFormats(&m_folder, &m_version), S_OK);
    std::vector<std::int32_t> seen;
    for (std::int32_t kind = 1; kind <= 20; ++kind) {
        SCOPED_TRACE(kind);
        const std::int32_t format = GetModelClipboardFormat(kind);
        EXPECT_GE(format, static_cast<std::int32_t>(kFirstNamedClipboardFormat));
        // Counted before the number is added to the list, so a hit means that an earlier kind
        // already has this number.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), format), 0);
        seen.push_back(format);
        std::string name;
        EXPECT_EQ(GetClipboardFormatNameA(static_cast<std::uint32_t>(format), &name), S_OK);
        EXPECT_EQ(name, names[kind - 1]);
        EXPECT_STREQ(GetModelClipboardFormatName(kind), names[kind - 1]);
        // The number is the system's for that name: others find it too.
        EXPECT_EQ(RegisterClipboardFormatA(names[kind - 1]), static_cast<std::uint32_t>(format));
    }
    EXPECT_EQ(GetModelClipboardFolderText(), m_folder);
    EXPECT_EQ(GetModelClipboardVersionText(), m_version);
}

TEST_F(ModelClipboardFormatsTest, OtherKindsAndTheStateBeforeRegistration)
{
    // 0 and 21 lie just outside the valid range of 1 to 20; the other two are further off.
    for (std::int32_t kind : {0, 21, -1, 1000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetModelClipboardFormat(kind), -1);
        // An unknown kind has a null name, not an empty one, so a caller must check before reading
        // it as text.
        EXPECT_EQ(GetModelClipboardFormatName(kind), nullptr);
    }
    // A known kind without a number gives 0, which keeps "not registered yet" apart from the -1 of
    // an unknown kind.
    EXPECT_EQ(GetModelClipboardFormat(MCF_DataModelItem), 0);
    EXPECT_EQ(GetModelClipboardFolderText(), "[unknown]");
    EXPECT_EQ(GetModelClipboardVersionText(), "[unknown]");
    // Format 0 is never on a clipboard.
    EXPECT_FALSE(IsClipboardFormatAvailable(0));
}

TEST_F(ModelClipboardFormatsTest, BadTextsLeaveTheModuleUnregistered)
{
    const std::string empty;
    struct Row {
        const char* what;
        const std::string* folder;
        const std::string* version;
        HRESULT result;
    };
    // A null pointer and an empty text are told apart by their result codes. The rows run without
    // a reset between them, so each refusal must leave nothing behind for the next row or for the
    // good registration at the end.
    const std::vector<Row> rows = {
        {"null folder", nullptr, &m_version, E_POINTER},
        {"null version", &m_folder, nullptr, E_POINTER},
        {"empty folder", &empty, &m_version, E_INVALIDARG},
        {"empty version", &m_folder, &empty, E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RegisterModelClipboardFormats(row.folder, row.version), row.result);
        EXPECT_EQ(GetModelClipboardFormat(MCF_Button), 0);
        EXPECT_EQ(GetModelClipboardFolderText(), "[unknown]");
    }
    // Proper texts work afterwards.
    EXPECT_EQ(RegisterModelClipboardFormats(&m_folder, &m_version), S_OK);
    EXPECT_NE(GetModelClipboardFormat(MCF_Button), 0);
}

TEST_F(ModelClipboardFormatsTest, SecondRegistrationChangesNothingAndResetClearsAll)
{
    ASSERT_EQ(RegisterModelClipboardFormats(&m_folder, &m_version), S_OK);
    const std::int32_t button = GetModelClipboardFormat(MCF_Button);
    const std::string other = "other";
    // S_FALSE counts as success in a SUCCEEDED check, so only a comparison with S_OK shows that
    // these texts were not taken.
    EXPECT_EQ(RegisterModelClipboardFormats(&other, &other), S_FALSE);
    EXPECT_EQ(GetModelClipboardFolderText(), m_folder);
    EXPECT_EQ(GetModelClipboardFormat(MCF_Button), button);

    ResetModelClipboardFormats();
    EXPECT_EQ(GetModelClipboardFolderText(), "[unknown]");
    EXPECT_EQ(GetModelClipboardVersionText(), "[unknown]");
    for (std::int32_t kind = 1; kind <= 20; ++kind) EXPECT_EQ(GetModelClipboardFormat(kind), 0) << kind;
    // Registered again, each name keeps its number for the process.
    ASSERT_EQ(RegisterModelClipboardFormats(&other, &other), S_OK);
    // The different folder and version texts have no bearing on the number, which follows from the
    // format name alone.
    EXPECT_EQ(GetModelClipboardFormat(MCF_Button), button);
}
