// The font member through a temporary archive: the fonts in use listed with
// their files stored, the archive's font files no font in use names
// removed (names compared without letter case), a transfer save that
// deletes only in the transfer folder; the reader's records, the retired
// fonts replaced, a font loaded for this process, and each notice once.
#include "PanelInfoFixture.h"

#include "../model/panel/PageMemberFixture.h"
#include "model/hosts/FontNotifications.h"
#include "model/resources/CQXFont.h"
#include "model/resources/CSystemFontInfo.h"
#include "model/button/IQ7ButtonPanel.h"
#include "storage/CPanelArchiveHost.h"
#include "support-libs/fggraphics/CGfPrivateFontLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

using namespace PanelInfo;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontFileTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        SetPanelArchiveHost(&archiveHost);
        CQ7PanelFonts::SetPrivateFontLoader(&loader);
        SetFontSetChangedNotification([this] { ++fontSetChanged; });
        SetFontsReplacedNotification([this] { ++fontsReplaced; });
        panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        archive = tmp.File("fonts.TP5");
        ASSERT_EQ(S_OK, panel->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, false));
        ASSERT_TRUE(std::filesystem::exists(kDejaVu));
    }
    void TearDown() override
    {
        SetFontSetChangedNotification(nullptr);
        SetFontsReplacedNotification(nullptr);
        CQ7PanelFonts::SetPrivateFontLoader(nullptr);
        SetPanelArchiveHost(nullptr);
        PanelInfoFixture::TearDown();
    }

    // A font record of the panel in use count times, its file in the
    // panel's private font folder.
    void AddFont(CQ7Panel& owner, const std::string& fullName, const std::string& file, std::int32_t count)
    {
        auto font = std::make_unique<CQXFont>(fullName, file);
        font->SetPanel(&owner.Fonts());
        font->SetUsageCount(VARIANT::I4(count));
        ASSERT_FALSE(font->FontsFolder().empty());
        std::filesystem::copy_file(kDejaVu, font->FontsFolder() + file,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(S_OK, owner.Fonts().Register(std::move(font)));
    }
    void AddMember(const std::string& name)
    {
        const std::string file = tmp.File("member-" + name);
        std::ofstream(file) << "font bytes of " << name;
        ASSERT_EQ(S_OK, controller.ImportFile(file, panel->ArchiveHandle(), name, nullptr));
    }
    std::set<std::string> Members(CQ7Panel* owner = nullptr)
    {
        std::set<std::string> names;
        std::vector<ArchiveMemberEntry> entries;
        archiveHost.ListMembers((owner ? owner : panel)->ArchiveHandle(), "*", &entries);
        for (const auto& e : entries) names.insert(e.name);
        return names;
    }
    // The listed fonts: file, full name and usage count of each.
    static std::vector<std::string> Listed(const CQ7DataModelItem& root)
    {
        std::vector<std::string> out;
        const CQ7DataModelItem* list = PageMember::Child(root, 0x601);
        for (std::int32_t n = 0; list && n < list->ChildCount(); ++n) {
            const CQ7DataModelItem* font = list->ChildAt(n);
            std::string row;
            for (std::int32_t id : {0x603, 0x604, 0x605}) {
                const CQ7DataModelItem* field = PageMember::Child(*font, id);
                VARIANT v = field ? field->Value() : VARIANT();
                std::int64_t number = 0;
                row += (v.vt() == VT_BSTR ? v.bstrVal() : v.GetInteger(number) ? std::to_string(number) : "?") + "|";
            }
            out.push_back(row);
        }
        return out;
    }

    CPanelArchiveHost archiveHost{controller};
    CGfPrivateFontLoader loader;
    CQ7Panel* panel = nullptr;
    std::string archive;
    int fontSetChanged = 0;
    int fontsReplaced = 0;
};

TEST_F(FontFileTest, WritesTheFontsInUseAndRemovesUnreferencedFontFiles)
{
    EXPECT_EQ(E_INVALIDARG, panel->WriteFontList(nullptr, 0, 0, 0));
    AddFont(*panel, "DejaVu Sans", "dejavusans.ttf", 2);
    AddFont(*panel, "Unused Face", "unused.ttf", 0);
    // A font the computer has: its file is taken from beside the installed
    // face, which keeps its own spelling while the project's record is in
    // lower case.
    const std::string installed = tmp.File("installed") + "/";
    std::filesystem::create_directory(installed);
    std::filesystem::copy_file(kDejaVu, installed + "HouseSans.ttf");
    CSystemFontInfo face;
    face.fullName = "House Sans";
    face.fileName = "HouseSans.ttf";
    face.path = installed + "HouseSans.ttf";
    manager->AddSystemFonts({face});
    auto house = std::make_unique<CQXFont>("House Sans", "housesans.ttf");
    house->SetPanel(&panel->Fonts());
    house->SetUsageCount(VARIANT::I4(1));
    ASSERT_EQ(S_OK, panel->Fonts().Register(std::move(house)));
    for (const char* member : {"DEJAVUSANS.TTF", "unused.ttf", "old.ttf", "set.ttc", "notes.txt"}) AddMember(member);

    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WriteFontList(&root, 0, 0, 0));
    EXPECT_EQ(0x101, root.PropertyId());
    EXPECT_EQ((std::vector<std::string>{"dejavusans.ttf|DejaVu Sans|2|", "housesans.ttf|House Sans|1|"}),
              Listed(root));
    // The font in use keeps its file, whatever the letter case; the rest go.
    const std::set<std::string> members = Members();
    EXPECT_TRUE(members.count("DEJAVUSANS.TTF"));
    EXPECT_TRUE(members.count("notes.txt"));
    EXPECT_TRUE(members.count("housesans.ttf"));
    for (const char* gone : {"unused.ttf", "old.ttf", "set.ttc"}) EXPECT_FALSE(members.count(gone)) << gone;

    // Through the archive and back: the same list.
    ASSERT_EQ(S_OK, controller.DoWrite(panel->ArchiveHandle(), "fonts.xma", &root, nullptr));
    std::unique_ptr<CQ7DataModelItem> member;
    ASSERT_EQ(S_OK, controller.DoOpenAndParse(panel->ArchiveHandle(), "fonts.xma", &member, nullptr));
    EXPECT_EQ(Listed(root), Listed(*member));

    // A project without fonts writes an empty list and keeps no font file.
    panel->CloseArchive();
    CQ7Panel* plain = NewPanel();
    ASSERT_EQ(S_OK, plain->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
    CQ7DataModelItem none;
    ASSERT_EQ(S_OK, plain->WriteFontList(&none, 0, 0, 0));
    ASSERT_NE(nullptr, PageMember::Child(none, 0x601));
    EXPECT_EQ(0, PageMember::Child(none, 0x601)->ChildCount());
    EXPECT_EQ((std::set<std::string>{"fonts.xma", "notes.txt"}), Members(plain));
}

TEST_F(FontFileTest, ATransferSaveDeletesOnlyInTheTransferFolder)
{
    AddFont(*panel, "DejaVu Sans", "dejavusans.ttf", 1);
    AddMember("stale.ttf");
    const std::string transfer = tmp.File("transfer") + "/";
    const std::string project = tmp.File("project") + "/";
    for (const std::string& folder : {transfer, project}) {
        std::filesystem::create_directory(folder);
        std::ofstream(folder + "stale.ttf") << "old font";
    }
    panel->SetProjectFolder(project);
    panel->SetTransferFolder(transfer);
    panel->SetWritingForTransfer(VARIANT_TRUE);
    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WriteFontList(&root, 0, 0, 0));
    panel->SetWritingForTransfer(VARIANT_FALSE);
    EXPECT_FALSE(std::filesystem::exists(transfer + "stale.ttf"));
    EXPECT_TRUE(std::filesystem::exists(transfer + "dejavusans.ttf"));
    EXPECT_TRUE(std::filesystem::exists(project + "stale.ttf"));
    EXPECT_TRUE(Members().count("stale.ttf"));
}

TEST_F(FontFileTest, ReadsRecordsReplacesRetiredFontsAndNotifiesOnce)
{
    // The font file lies in the archive under the name the list gives.
    ASSERT_EQ(S_OK, controller.ImportFile(kDejaVu, panel->ArchiveHandle(), "dejavusans.ttf", nullptr));
    auto font = [](const std::string& file, const std::string& name, int count) {
        return "<font><file>" + file + "</file><fullName>" + name + "</fullName><usageCount>" +
               std::to_string(count) + "</usageCount></font>";
    };
    auto tree = Parse("<root><fontList>" + font("dejavusans.ttf", "DejaVu Sans", 3) +
                      font("orvin___.ttf", "ORV Old", 4) + font("orvbold.ttf", "ORV Old Bold", 1) +
                      font("dejavusans.ttf", "DejaVu Sans Again", 5) + "</fontList></root>");
    ASSERT_TRUE(tree);
    ASSERT_EQ(S_OK, panel->ReadFontList(tree.get(), 0, 100, 0, 100));
    EXPECT_EQ(1, fontSetChanged);
    EXPECT_EQ(1, fontsReplaced);
    EXPECT_EQ(VARIANT_TRUE, panel->GetModifiedFlag());
    // The replacements take the retired fonts' counts.
    CQXFont* icon = panel->Fonts().FindByFullName("orv icon 3");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(4, icon->UsageCount());
    EXPECT_NE(nullptr, panel->Fonts().FindByFullName("ORV Bold"));
    // The buttons find the project's fonts by their full names.
    std::string file;
    ASSERT_EQ(S_OK, panel->ButtonServices()->FindPanelFontFile("ORV ICON 3", &file));
    EXPECT_EQ(icon->FileName(), file);
    EXPECT_EQ(S_FALSE, panel->ButtonServices()->FindPanelFontFile("Nothing Like It", &file));
    EXPECT_EQ(nullptr, panel->Fonts().FindByFullName("ORV Old"));
    // The later of two records of one file stands in the file lookup.
    CQXFont* byFile = panel->Fonts().FindByFile("dejavusans.ttf");
    ASSERT_NE(nullptr, byFile);
    EXPECT_EQ(5, byFile->UsageCount());

    // A member whose first child is no font list reads nothing.
    CQ7Panel* other = NewPanel();
    auto stray = Parse("<root><fwFeatureList></fwFeatureList><fontList>" + font("a.ttf", "A", 1) +
                       "</fontList></root>");
    ASSERT_TRUE(stray);
    EXPECT_EQ(S_OK, other->ReadFontList(stray.get(), 0, 0, 0, 0));
    EXPECT_TRUE(other->Fonts().ByFullName().empty());
    EXPECT_EQ(1, fontSetChanged);
    EXPECT_EQ(1, fontsReplaced);
}

}  // namespace
