// The installed-font catalogue on fontconfig and the private font folder.
#include "FontTestSupport.h"

#include "support-libs/fggraphics/CFGFontCatalogue.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A lookup by full name may answer with a substitute, as it can for Arial, so a non-null result is
// not enough: the record found must carry the name itself.
bool HasFullName(CFGFontCatalogue& catalogue, const std::string& name)
{
    const CSystemFontInfo* found = catalogue.FindFontByFullName(name);
    return found != nullptr && found->MatchesFullName(name);
}

}  // namespace

TEST(FontCatalogueTest, InstalledFontsByFileAndFullName)
{
    CFGFontCatalogue catalogue;
    ASSERT_EQ(catalogue.LoadInstalledFonts(), S_OK);
    const std::size_t count = catalogue.RecordCount();
    EXPECT_GT(count, 0u);
    // Loading a second time succeeds and adds no records, so callers may repeat it.
    EXPECT_EQ(catalogue.LoadInstalledFonts(), S_OK);
    EXPECT_EQ(catalogue.RecordCount(), count);

    for (const std::string name : {"DejaVuSans.ttf", "dejavusans.TTF"}) {
        SCOPED_TRACE(name);
        const CSystemFontInfo* font = catalogue.FindFontByFileName(name);
        ASSERT_NE(font, nullptr);
        // Both paths are resolved before comparing, so a font reached through a symbolic link
        // still counts as the same file. The second spelling in the loop shows that case is
        // ignored.
        EXPECT_EQ(std::filesystem::canonical(font->path), std::filesystem::canonical(FontTest::kDejaVuSans));
        EXPECT_EQ(font->family, "DejaVu Sans");
    }
    EXPECT_EQ(catalogue.FindFontByFileName("NoSuchFont.ttf"), nullptr);
    EXPECT_EQ(catalogue.FindFontByFileName(""), nullptr);

    const CSystemFontInfo* mono = catalogue.FindFontByFullName("dejavu sans mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->fileName, "DejaVuSansMono.ttf");

    // "Arial" is answered by Arial when installed, else by Liberation Sans.
    const CSystemFontInfo* arial = catalogue.FindFontByFullName("Arial");
    ASSERT_NE(arial, nullptr);
    // Which font answers depends on what the machine has installed. Only when Arial itself is
    // absent is the substitute checked, down to its file.
    if (!arial->MatchesFullName("Arial")) {
        EXPECT_TRUE(arial->MatchesFullName("Liberation Sans"));
        EXPECT_EQ(arial->fileName, "LiberationSans-Regular.ttf");
    }
    EXPECT_TRUE(HasFullName(catalogue, "Liberation Sans"));
    EXPECT_EQ(catalogue.FindFontByFullName("No Such Family"), nullptr);

    // Without a panel font list every name is unknown to the panel.
    std::string file;
    EXPECT_EQ(catalogue.FindPanelFontFile(1, "Anything", &file), S_FALSE);
    // The null output pointer is refused even though no lookup is set, where a valid pointer gets
    // S_FALSE.
    EXPECT_EQ(catalogue.FindPanelFontFile(1, "Anything", nullptr), E_INVALIDARG);
    // The lookup answers for one panel and one name only, so the S_OK below shows that both
    // arguments reach it and that its file name comes back to the caller.
    catalogue.SetPanelFontLookup([](std::int32_t panel, const std::string& name, std::string* out) {
        if (panel != 7 || name != "House Font") return S_FALSE;
        *out = "House.ttf";
        return S_OK;
    });
    EXPECT_EQ(catalogue.FindPanelFontFile(7, "House Font", &file), S_OK);
    EXPECT_EQ(file, "House.ttf");
}

TEST(FontCatalogueTest, PrivateFolderTakesPlainNamesInsideIt)
{
    ImageFileFixtures::ScratchFolder folder, outside;
    std::filesystem::copy_file(FontTest::kDejaVuSans, folder.File("Project Font.ttf"));
    std::filesystem::copy_file(FontTest::kDejaVuSans, outside.File("Outside.ttf"));
    // The link sits inside the private folder but its target is a real font outside it, so a check
    // of the name alone would let it through.
    ASSERT_EQ(::symlink(outside.File("Outside.ttf").c_str(), folder.File("Link.ttf").c_str()), 0);
    std::filesystem::create_directory(folder.File("sub"));
    // This is a working font too, so its refusal below comes from the folder in the name and not
    // from the contents.
    std::filesystem::copy_file(FontTest::kDejaVuSans, folder.File("sub/Deep.ttf"));
    {
        FILE* f = std::fopen(folder.File("Broken.ttf").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a font", f);
        std::fclose(f);
    }

    CFGFontCatalogue catalogue;
    catalogue.SetPrivateFontFolder(folder.Path());
    const CSystemFontInfo* font = catalogue.FindFontByFileName("Project Font.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family, "DejaVu Sans");
    EXPECT_EQ(font->fileName, "Project Font.ttf");
    EXPECT_EQ(std::filesystem::path(font->path).parent_path(), std::filesystem::canonical(folder.Path()));
    // Found once more without reading the folder again.
    const std::size_t count = catalogue.RecordCount();
    // The same record must come back, not an equal one, although the case differs; the unchanged
    // count shows that no duplicate was added.
    EXPECT_EQ(catalogue.FindFontByFileName("project font.ttf"), font);
    EXPECT_EQ(catalogue.RecordCount(), count);

    // These cover a link leading out, names with a folder part, a full path, a directory, a file
    // that is no font, the dot names, a missing file and a control character.
    const std::vector<std::string> refused = {
        "Link.ttf", "sub/Deep.ttf", "../" + std::filesystem::path(outside.Path()).filename().string() + "/Outside.ttf",
        outside.File("Outside.ttf"), "sub", "Broken.ttf", "..", ".", "Missing.ttf", std::string("A\x01.ttf"),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(catalogue.FindFontByFileName(name), nullptr);
    }
    catalogue.SetPrivateFontFolder("");
    // Clearing the folder does not drop fonts already found in it, and the earlier pointer still
    // matches after all the refused lookups.
    EXPECT_EQ(catalogue.FindFontByFileName("Project Font.ttf"), font);
}
