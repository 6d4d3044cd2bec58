// The installed-font catalogue that the render side hands the document
// manager: a state's font name resolves to the file of the installed font.
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/command/CommandTypes.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/FGInstalledFonts.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Points fontconfig at a configuration of the test's own that lists only
// one folder; the previous setting comes back afterwards.
class PrivateFontConfig {
public:
    explicit PrivateFontConfig(const RavlinTestSupport::ScopedTempFolder& tmp)
    {
        if (const char* old = std::getenv("FONTCONFIG_FILE")) m_previous = old;
        m_fonts = tmp.File("fonts");
        std::filesystem::create_directory(m_fonts);
        std::ofstream conf(tmp.File("fonts.conf"));
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             << "  <dir>" << m_fonts << "</dir>\n  <cachedir>" << tmp.File("cache") << "</cachedir>\n"
             << "</fontconfig>\n";
        conf.close();
        ::setenv("FONTCONFIG_FILE", tmp.File("fonts.conf").c_str(), 1);
    }
    ~PrivateFontConfig()
    {
        if (m_previous)
            ::setenv("FONTCONFIG_FILE", m_previous->c_str(), 1);
        else
            ::unsetenv("FONTCONFIG_FILE");
    }
    const std::string& Fonts() const { return m_fonts; }

private:
    std::optional<std::string> m_previous;
    std::string m_fonts;
};

// The font file a new page state takes for a page font name.
std::string PageStateFontFile(CQ7DocManager& manager, IQ7ButtonPanel* services, const std::string& fontName)
{
    EXPECT_EQ(manager.GetPreferences().SetPageFont(VARIANT::Bstr(fontName)), S_OK);
    CQ7State state(services);
    state.SetGeneratedDefaults(0, nullptr, CT_Page);
    VARIANT file;
    state.GetFontFile(&file, 0);
    return file.vt() == VT_BSTR ? file.bstrVal() : std::string();
}

}  // namespace

TEST(InstalledFontsTest, StateFontNameResolvesToTheInstalledFile)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    PrivateFontConfig config(tmp);
    // A renamed copy: its file name can only come from this configuration.
    std::filesystem::copy_file(FontTest::kDejaVuSans, config.Fonts() + "/HouseSans.ttf");

    CSettingsStore store(tmp.File("settings"));
    CQ7DocManager manager(store);
    std::unique_ptr<CQ7Panel> made = CQ7Panel::Create(&manager);
    ASSERT_TRUE(made);
    IQ7ButtonPanel* services = made->ButtonServices();
    std::unique_ptr<IDocumentPanel> panel = std::move(made);
    ASSERT_EQ(manager.AddPanel(panel, 0), S_OK);

    // Before the catalogue is filled no name resolves.
    EXPECT_EQ(PageStateFontFile(manager, services, "DejaVu Sans"), "");
    std::string file;
    EXPECT_EQ(services->FindSystemFontByName("DejaVu Sans", &file), S_FALSE);

    EXPECT_EQ(AddInstalledFontsToDocManager(nullptr), E_INVALIDARG);
    ASSERT_EQ(AddInstalledFontsToDocManager(&manager), S_OK);
    EXPECT_EQ(manager.SystemFontCount(), 1u);
    // Handing the same fonts over again adds nothing.
    ASSERT_EQ(AddInstalledFontsToDocManager(&manager), S_OK);
    EXPECT_EQ(manager.SystemFontCount(), 1u);

    const CSystemFontInfo* record = manager.FindSystemFontByName("dejavu SANS");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::filesystem::canonical(record->path), std::filesystem::canonical(config.Fonts() + "/HouseSans.ttf"));

    struct Row {
        std::string fontName;
        std::string expectedFile;
    };
    const std::vector<Row> rows = {
        // A state keeps its font file lower-cased.
        {"DejaVu Sans", "housesans.ttf"},
        {"DEJAVU sans", "housesans.ttf"},  // letter case ignored
        {"DejaVu Sans Mono", ""},          // not in this configuration
        {"DejaVu", ""},                    // a family prefix is no full name
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fontName);
        EXPECT_EQ(PageStateFontFile(manager, services, row.fontName), row.expectedFile);
    }
    EXPECT_EQ(services->FindSystemFontByName("DejaVu Sans", &file), S_OK);
    EXPECT_EQ(file, "HouseSans.ttf");
    EXPECT_EQ(services->FindSystemFontByName("DejaVu Sans", nullptr), E_INVALIDARG);
    // The states' font uses filed a record of the installed font in the
    // panel's table, under the installed file's lower-cased name.
    EXPECT_EQ(services->FindPanelFontFile("DejaVu Sans", &file), S_OK);
    EXPECT_EQ(file, "housesans.ttf");
}
