// Project font records: their values, their items, and how a font the
// computer lacks is made available (privately, never installed).
#include "model/resources/CQXFont.h"
#include "model/resources/IQ7FontHost.h"
#include "model/resources/IQ7PrivateFontLoader.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"

#include "model/core/CQ7DataModelItem.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedTempFolder.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// Stands in for both the font host and the private loader, so the tests can follow a font from the
// project item to a loaded face without touching the computer's fonts. ReadFontData on a CQXFont
// asks this host for a known font, has the file extracted into a real temporary folder, and loads
// it from the private font folder. Every extraction and load is recorded before it may fail, and
// two switches force those failures. The tests then compare the result code, the record's values,
// the recorded calls and the files left on disk.
class FontHostDouble : public IQ7FontHost, public IQ7PrivateFontLoader {
public:
    // The folder paths are member initialisers and so are ready before this body runs; both
    // folders must exist before a file can be written there.
    FontHostDouble()
    {
        ::mkdir(extractFolder.c_str(), 0700);
        ::mkdir(fontFolder.c_str(), 0700);
    }

    std::int32_t GetFontPanelID() const override { return 1; }
    // Uses the model's own lookup on the test catalogue, so names match by its rules: "PANEL sans"
    // finds "Panel Sans".
    const CSystemFontInfo* FindSystemFontByName(const std::string& fullName) const override
    {
        return FindSystemFont(catalogue, fullName);
    }
    void AddSystemFonts(const CSystemFontInfoList& records) override
    {
        catalogue.insert(catalogue.end(), records.begin(), records.end());
    }
    bool HasTransport() const override { return true; }
    HRESULT ExtractFile(std::int32_t, const std::string& memberName, const std::string& folder) override
    {
        extracted.push_back(memberName);
        if (extractFails)
            return 0x80040155;
        // A real file is written, which lets the tests check that the extracted copy is gone
        // afterwards. The folder must end in a slash, as the name is simply appended.
        return RavlinTestSupport::WriteTextFile(folder + memberName, "font bytes") ? S_OK : E_FAIL;
    }
    std::string GetTemporaryFolder() const override { return extractFolder; }
    std::string GetPrivateFontFolder() const override { return fontFolder; }
    // The host is its own loader. The cast is needed because the getter is const while loading
    // records the path.
    IQ7PrivateFontLoader* GetPrivateFontLoader() const override { return const_cast<FontHostDouble*>(this); }
    void SetFontsSubstituted() override { substituted = true; }

    HRESULT LoadPrivateFont(const std::string& path, CSystemFontInfoList* faces) override
    {
        loadedPaths.push_back(path);
        if (loadFails)
            return E_FAIL;
        CSystemFontInfo face;
        // The face is the same for any path. Only an item asking for this full name, in whatever
        // case, can match it.
        face.fullName = "Panel Sans Bold";
        face.fileName = "PanelSans.ttf";
        face.path = path;
        faces->push_back(face);
        return S_OK;
    }

    // Must stay ahead of the two folder strings, which are built from its path in declaration
    // order.
    RavlinTestSupport::ScopedTempFolder root;
    std::string extractFolder = root.Path() + "/extract/";
    std::string fontFolder = root.Path() + "/fonts";
    CSystemFontInfoList catalogue;
    std::vector<std::string> extracted;
    std::vector<std::string> loadedPaths;
    bool extractFails = false;
    bool loadFails = false;
    bool substituted = false;
};

// Builds the item tree ReadFontData takes: a font item with the file name, full name and usage
// count as children.
std::unique_ptr<CQ7DataModelItem> FontItem(const std::string& file, const std::string& fullName, std::int32_t usage)
{
    auto item = std::make_unique<CQ7DataModelItem>(kPropFontFont);
    VARIANT f = VARIANT::Bstr(file), n = VARIANT::Bstr(fullName), u = VARIANT::I4(usage);
    item->AddChild(new CQ7DataModelItem(kPropFontFileName, &f));
    item->AddChild(new CQ7DataModelItem(kPropFontFullName, &n));
    item->AddChild(new CQ7DataModelItem(kPropFontUsageCount, &u));
    return item;
}

}  // namespace

TEST(ProjectFont, ValuesAndUsage)
{
    CQXFont font("Panel Sans", "PanelSans.TTF");
    EXPECT_EQ(font.FileName(), "panelsans.ttf");
    // The limit is 259 characters: 260 is refused with 1, and the next call shows that 259 still
    // fits.
    EXPECT_EQ(font.SetFullName(VARIANT::Bstr(std::string(260, 'x'))), 1);
    EXPECT_EQ(font.SetFullName(VARIANT::Bstr(std::string(259, 'x'))), S_OK);
    EXPECT_EQ(font.SetFileName(VARIANT::I4(1)), 1);
    EXPECT_EQ(font.SetInstalledFileName(VARIANT::Bstr("A.TTF")), S_OK);
    EXPECT_EQ(font.InstalledFileName(), "a.ttf");
    EXPECT_EQ(font.SetUsageCount(VARIANT::I4(-1)), 1);
    // Starts from 0, since the -1 above was refused. Removing 5 from 3 then stops at 0 and does
    // not go negative.
    EXPECT_EQ(font.AddUsage(3), 3);
    EXPECT_EQ(font.RemoveUsage(5), 0);

    CQXFont unnamed;
    unnamed.SetFullName(VARIANT::Bstr("Only Name"));
    CQ7DataModelItem item(kPropFontFont);
    // Mode 2 writes only what differs from the defaults, so the empty file name and the zero count
    // are left out and one child remains.
    EXPECT_EQ(unnamed.WriteFontData(&item, 2), S_OK);
    std::int32_t count = 0;
    item.GetChildCount(&count);
    ASSERT_EQ(count, 1);
    item.ResetChildIterator();
    std::int32_t id = 0;
    item.GetNextChild()->GetPropertyID(&id);
    EXPECT_EQ(id, kPropFontFullName);
    EXPECT_EQ(unnamed.WriteFontData(nullptr, 0), 1);
}

TEST(ProjectFont, RetiredFontsAreReplacedNotLoaded)
{
    VARIANT_BOOL retired = VARIANT_FALSE;
    EXPECT_EQ(IsRetiredFont("ORVIN___.TTF", &retired), S_OK);
    EXPECT_EQ(retired, VARIANT_TRUE);
    // The flag is still true from the call before, so this also shows that it is reset when
    // nothing matches.
    EXPECT_EQ(IsRetiredFont("other.ttf", &retired), 1);
    EXPECT_EQ(retired, VARIANT_FALSE);
    EXPECT_EQ(IsRetiredFont("", &retired), E_INVALIDARG);
    const Q7FontReplacement* row = nullptr;
    ASSERT_EQ(FindFontReplacement("ORVIN___.TTF", &row), S_OK);
    EXPECT_STREQ(row->replacementFullName, "ORV Icon 3");

    FontHostDouble host;
    CQXFont font;
    font.SetPanel(&host);
    auto item = FontItem("ORVIN___.TTF", "ORV Icon", 4);
    // The retired check comes before any file work: nothing is extracted or loaded, but the
    // lower-cased file name and the count of 4 are still taken over.
    EXPECT_EQ(font.ReadFontData(item.get(), VARIANT_FALSE), RC_FontRetired);
    EXPECT_TRUE(host.extracted.empty());
    EXPECT_TRUE(host.loadedPaths.empty());
    EXPECT_EQ(font.FileName(), "orvin___.ttf");
    EXPECT_EQ(font.UsageCount(), 4);
}

TEST(ProjectFont, KnownFontsAreUsedAsTheyAre)
{
    FontHostDouble host;
    CSystemFontInfo known;
    known.fullName = "Panel Sans";
    known.fileName = "PANELSANS.TTF";
    host.catalogue.push_back(known);
    CQXFont font;
    font.SetPanel(&host);
    auto item = FontItem("panelsans.ttf", "PANEL sans", 2);
    // True leaves the item's usage count of 2 unread, so the record stays at 0; the retired font
    // above is read with false and gets its count.
    EXPECT_EQ(font.ReadFontData(item.get(), VARIANT_TRUE), S_OK);
    EXPECT_TRUE(host.extracted.empty());
    // The record takes the spelling of the catalogue, not that of the project.
    EXPECT_EQ(font.FullName(), "Panel Sans");
    EXPECT_EQ(font.InstalledFileName(), "panelsans.ttf");
    EXPECT_EQ(font.UsageCount(), 0);  // skipped
}

TEST(ProjectFont, MissingFontsAreLoadedPrivatelyFromTheWorkingFolder)
{
    FontHostDouble host;
    CQXFont font;
    font.SetPanel(&host);
    auto item = FontItem("panelsans.ttf", "panel sans bold", 1);
    // The file is extracted, brought into the private font folder and loaded from there; success
    // has its own code, not S_OK.
    EXPECT_EQ(font.ReadFontData(item.get(), VARIANT_FALSE), RC_FontInstalled);
    EXPECT_EQ(host.extracted, std::vector<std::string>{"panelsans.ttf"});
    ASSERT_EQ(host.loadedPaths.size(), 1u);
    EXPECT_EQ(host.loadedPaths[0], host.fontFolder + "/panelsans.ttf");
    EXPECT_TRUE(RavlinTestSupport::FileExists(host.loadedPaths[0]));
    EXPECT_FALSE(RavlinTestSupport::FileExists(host.extractFolder + "panelsans.ttf"));  // the extracted copy goes
    EXPECT_EQ(font.FullName(), "Panel Sans Bold");
    EXPECT_EQ(host.catalogue.size(), 1u);
    EXPECT_FALSE(host.substituted);

    // A file name from the project that is not a plain name is never used.
    CQXFont hostile;
    hostile.SetPanel(&host);
    auto bad = FontItem("../../evil.ttf", "Evil", 1);
    EXPECT_EQ(hostile.ReadFontData(bad.get(), VARIANT_FALSE), E_FAIL);
    // Still the one extraction of the first font: the name was refused before the host was asked
    // for the file.
    EXPECT_EQ(host.extracted.size(), 1u);
}

TEST(ProjectFont, FailuresWarnAndSubstitute)
{
    RavlinTestSupport::RecordingPrompt prompt;
    FontHostDouble host;
    // Extraction works and only loading fails, so a file has already reached the font folder and
    // has to be removed again.
    host.loadFails = true;
    CQXFont font;
    font.SetPanel(&host);
    auto item = FontItem("broken.ttc", "Broken", 1);
    EXPECT_EQ(font.ReadFontData(item.get(), VARIANT_FALSE), E_FAIL);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Unable to install font Broken (broken.ttc).\nOccurrences of this font will be replaced with the default font.");
    EXPECT_TRUE(host.substituted);
    EXPECT_FALSE(RavlinTestSupport::FileExists(host.fontFolder + "/broken.ttc"));

    host.extractFails = true;
    CQXFont second;
    second.SetPanel(&host);
    auto other = FontItem("other.ttf", "Other", 1);
    EXPECT_EQ(second.ReadFontData(other.get(), VARIANT_FALSE), 0x80040155);
}
