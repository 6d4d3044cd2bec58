/*
 * Checks that a font can be read directly from a file path and that unusable paths are refused
 * with distinct codes. A real font is copied under another name, which shows that the face names
 * come from the font data while file name and path come from the copy.
 */
#include "support-libs/fggraphics/CGfPrivateFontLoader.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using RavlinTestSupport::ScopedTempFolder;

TEST(PrivateFontLoaderTest, ListsTheFacesOfAProjectFontWithItsPath)
{
    ScopedTempFolder folder;
    const std::string copy = folder.File("Panel Font.ttf");
    {
        // Needs this font installed on the machine. The inner scope closes both streams, so the
        // copy is completely written before the loader opens it.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    CGfPrivateFontLoader loader;
    CSystemFontInfoList faces;
    ASSERT_EQ(loader.LoadPrivateFont(copy, &faces), S_OK);
    ASSERT_EQ(faces.size(), 1u);
    const CSystemFontInfo& face = faces.front();
    EXPECT_EQ(face.family, "DejaVu Sans");
    EXPECT_EQ(face.style, "Bold");
    EXPECT_EQ(face.fullName, "DejaVu Sans Bold");
    EXPECT_EQ(face.fileName, "Panel Font.ttf");
    EXPECT_EQ(face.path, copy);
    EXPECT_TRUE(face.MatchesFullName("dejavu sans bold"));
}

TEST(PrivateFontLoaderTest, RefusesWhatIsNotAFontFile)
{
    ScopedTempFolder folder;
    CGfPrivateFontLoader loader;
    CSystemFontInfoList faces;
    const std::string text = folder.File("notes.ttf");
    RavlinTestSupport::WriteTextFile(text, "not a font");
    EXPECT_EQ(loader.LoadPrivateFont(text, &faces), E_FAIL);
    EXPECT_EQ(loader.LoadPrivateFont(folder.File("missing.ttf"), &faces), E_FILE_NOT_FOUND);
    // A folder counts as a bad argument, not as a missing file.
    EXPECT_EQ(loader.LoadPrivateFont(folder.Path(), &faces), E_INVALIDARG);
    EXPECT_EQ(loader.LoadPrivateFont(text, nullptr), E_INVALIDARG);
    EXPECT_TRUE(faces.empty());
}
