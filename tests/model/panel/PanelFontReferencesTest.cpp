// The panel's font table as the states fill it: one record per font, found
// by the lower-cased file name and by the full name, described from the
// installed fonts of the document manager, and kept when its count is 0.
#include "PanelExecuteFixture.h"

#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/resources/CQXFont.h"
#include "model/resources/CSystemFontInfo.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PanelTest;

namespace {

CSystemFontInfo Installed(const std::string& fullName, const std::string& fileName)
{
    CSystemFontInfo record;
    record.fullName = fullName;
    record.fileName = fileName;
    record.path = "/usr/share/fonts/" + fileName;
    return record;
}

class PanelFontReferencesTest : public PanelExecuteFixture {
protected:
    PanelFontReferencesTest()
    {
        OpenPanel(nullptr);
        // "Arial Copy.ttf" holds the same face as "Arial.ttf".
        manager.AddSystemFonts({Installed("Arial", "Arial.ttf"), Installed("Arial", "Arial Copy.ttf"),
                                Installed("Courier New", "cour.ttf")});
    }

    std::int32_t Count(const std::string& fullName)
    {
        CQXFont* font = nullptr;
        return panel->FindFontByName(fullName, &font) == S_OK ? font->UsageCount() : -1;
    }
    std::vector<std::string> ListedFiles()
    {
        std::vector<CQXFont> list;
        std::vector<std::string> files;
        if (panel->GetFontList(&list) == S_OK)
            for (const CQXFont& font : list) files.push_back(font.FileName());
        return files;
    }
};

}  // namespace

TEST_F(PanelFontReferencesTest, AnEmptyTableAnswersNotFound)
{
    CQXFont* font = nullptr;
    std::string file = "kept";
    std::vector<CQXFont> list(1);
    EXPECT_EQ(E_INVALIDARG, panel->FindFontByName("", &font));
    EXPECT_EQ(E_INVALIDARG, panel->FindFontByName("Arial", nullptr));
    EXPECT_EQ(S_FALSE, panel->FindFontByName("Arial", &font));
    EXPECT_EQ(S_FALSE, panel->GetFontFileName("arial.ttf", &file));
    EXPECT_EQ("kept", file);
    EXPECT_EQ(S_FALSE, panel->GetFontList(&list));
    EXPECT_EQ(1u, list.size());
    EXPECT_EQ(E_INVALIDARG, panel->AddFontReference("", 1));
    EXPECT_EQ(E_INVALIDARG, panel->RemoveFontReference("", 1));
    EXPECT_EQ(S_FALSE, panel->RemoveFontReference("never.ttf", 1));
    // A file the installed fonts do not know files nothing.
    EXPECT_EQ(E_UNEXPECTED, panel->AddFontReference("missing.ttf", 1));
    EXPECT_EQ(S_FALSE, panel->GetFontList(&list));
}

TEST_F(PanelFontReferencesTest, StatesShareOneRecordPerFileIgnoringCase)
{
    IQ7ButtonPanel* services = panel->ButtonServices();
    {
        CQ7State upper(services), lower(services);
        ASSERT_EQ(S_OK, upper.SetFontFile(VARIANT::Bstr("ARIAL.TTF")));
        ASSERT_EQ(S_OK, lower.SetFontFile(VARIANT::Bstr("arial.ttf")));
        EXPECT_EQ(2, Count("arial"));
        EXPECT_EQ(std::vector<std::string>{"arial.ttf"}, ListedFiles());
        std::string file;
        EXPECT_EQ(S_OK, panel->GetFontFileName("Arial.TTF", &file));
        EXPECT_EQ("arial.ttf", file);
        // A new font for one state moves one use.
        ASSERT_EQ(S_OK, lower.SetFontFile(VARIANT::Bstr("COUR.ttf")));
        EXPECT_EQ(1, Count("Arial"));
        EXPECT_EQ(1, Count("Courier New"));
        EXPECT_EQ((std::vector<std::string>{"arial.ttf", "cour.ttf"}), ListedFiles());
    }
    // The states are gone; their fonts stay listed with no uses.
    EXPECT_EQ(0, Count("Arial"));
    EXPECT_EQ(0, Count("Courier New"));
    EXPECT_EQ(2u, ListedFiles().size());
    panel->ReleaseFonts();
    EXPECT_TRUE(ListedFiles().empty());
}

TEST_F(PanelFontReferencesTest, CountsStopAtZeroAndKeepTheRecord)
{
    ASSERT_EQ(S_OK, panel->AddFontReference("arial.ttf", 2));
    const std::string zero = "References for font Arial (arial.ttf) are zero.\n";
    TraceMessage("marker");
    EXPECT_EQ(S_OK, panel->RemoveFontReference("ARIAL.ttf", 1));
    EXPECT_STREQ("marker", LastTraceText());
    EXPECT_EQ(S_OK, panel->RemoveFontReference("arial.ttf", 3));
    EXPECT_EQ(zero, LastTraceText());
    EXPECT_EQ(0, Count("Arial"));
    EXPECT_EQ(std::vector<std::string>{"arial.ttf"}, ListedFiles());
    // The record comes back into use from 0.
    EXPECT_EQ(S_OK, panel->AddFontReference("Arial.ttf", 1));
    EXPECT_EQ(1, Count("Arial"));
}

TEST_F(PanelFontReferencesTest, AnotherFileOfAKnownFaceRaisesThatRecordOnly)
{
    ASSERT_EQ(S_OK, panel->AddFontReference("arial.ttf", 1));
    // The copy's face is filed under its full name already: no second key.
    EXPECT_EQ(S_OK, panel->AddFontReference("arial copy.ttf", 2));
    EXPECT_EQ(3, Count("Arial"));
    EXPECT_EQ(std::vector<std::string>{"arial.ttf"}, ListedFiles());
    std::string file;
    EXPECT_EQ(S_FALSE, panel->GetFontFileName("arial copy.ttf", &file));
    // Removing by the copy's file name finds nothing and changes nothing.
    EXPECT_EQ(S_FALSE, panel->RemoveFontReference("Arial Copy.ttf", 1));
    EXPECT_EQ(3, Count("Arial"));
}

TEST_F(PanelFontReferencesTest, RecordsReadFromTheProjectTakeTheStatesUses)
{
    // A font of the project's font member, filed before any state uses it.
    auto read = std::make_unique<CQXFont>("House Sans", "HouseSans.TTF");
    ASSERT_EQ(S_OK, panel->Fonts().Register(std::move(read)));
    EXPECT_EQ(S_OK, panel->AddFontReference("housesans.ttf", 1));
    EXPECT_EQ(1, Count("house sans"));
    EXPECT_EQ(std::vector<std::string>{"housesans.ttf"}, ListedFiles());
}
