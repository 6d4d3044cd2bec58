/*
 * Runs CPanelAccess against a fake document manager that answers for panel 7 and subpage set 3,
 * and against real files in scratch folders. An access object gets the manager's address and the
 * panel id; an install folder is then set before image paths are resolved, and cache pointers are
 * set later still. The fake's answers are public fields, so a test can change one between two
 * calls on the same access object and see the result change. The tests check result codes together
 * with the output values, because several calls report success without writing an output, or fail
 * after writing one.
 */
#include "support-libs/fggraphics/CPanelAccess.h"

#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace ImageFileFixtures;

namespace {

// The document manager's answers for one panel (id 7).
class FakeDocManager : public CFGDocManager {
public:
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t, std::int32_t) override
    {
        // A wrong panel id and a wrong property id give the same error, so this answer alone does
        // not tell the two mistakes apart.
        if (panelId != 7 || propertyId != 0x113)
            return E_INVALIDARG;
        *out = panelType;
        return S_OK;
    }
    HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string& type) override
    {
        // Returns 1 without touching out when there is no value. As an HRESULT, 1 is not negative,
        // so a caller that tests only for failure would go on to read an output nobody wrote.
        if (propertyId != 0x1632 || type != "MVP-5200i" || textRendering.IsEmpty())
            return 1;
        *out = textRendering;
        return S_OK;
    }
    HRESULT GetSubPageSetProperty(std::int32_t, std::int32_t setId, std::int32_t propertyId, VARIANT* out) override
    {
        if (setId != 3)
            return E_INVALIDARG;
        // Width is answered with 640, while another property of set 3 falls through to
        // heightResult. With its default E_FAIL a size query stops halfway, which lets a test see
        // what the caller has written by then.
        if (propertyId == 0x3104) {
            *out = VARIANT::I2(640);
            return S_OK;
        }
        return heightResult;
    }
    // The count is stored before the set id is judged, so out holds 12 even when E_INVALIDARG is
    // returned.
    HRESULT GetSubPageSetItemCount(std::int32_t, std::int32_t setId, VARIANT* out) override
    {
        *out = VARIANT::I2(12);
        return setId == 3 ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDynamicImageLocalFileName(std::int32_t, const std::string& name, VARIANT* out) override
    {
        // An entry with an empty file name still succeeds, while an unknown name fails. The tests
        // use both cases. Keys are stored without the \x04 byte that the image names carry in
        // front.
        const auto found = dynamicImages.find(name);
        if (found == dynamicImages.end())
            return E_INVALIDARG;
        *out = VARIANT::Bstr(found->second);
        return S_OK;
    }
    HRESULT GetSupportFilesPath(VARIANT* out) override
    {
        *out = VARIANT::Bstr(supportPath);
        return S_OK;
    }
    HRESULT GetEffectDefByNumber(std::int32_t number, const GfEffectDefinition** out) override
    {
        // Numbers 1 to 63 are accepted but have no definition here: 5 gives a null pointer and 1,
        // 64 gives E_INVALIDARG.
        if (number < 1 || number > 63)
            return E_INVALIDARG;
        *out = nullptr;
        return 1;
    }

    // Kept as a VARIANT rather than a string so that a test can put a number in its place.
    VARIANT panelType = VARIANT::Bstr("MVP-5200i");
    VARIANT textRendering = VARIANT::I2(1);
    HRESULT heightResult = E_FAIL;
    std::string supportPath = "/opt/support/";
    std::map<std::string, std::string> dynamicImages;
};

}  // namespace

TEST(PanelAccessTest, ResolvesImagePathsToFilesThatExist)
{
    ScratchFolder project, install;
    std::filesystem::create_directories(install.Path() + "/res");
    // One byte is enough. These are not valid PNG files, so the expected paths rest on the files
    // being there, not on their being decodable.
    ASSERT_TRUE(WriteBytes(project.File("logo.png"), {1}));
    ASSERT_TRUE(WriteBytes(project.File("cam1.png"), {1}));
    ASSERT_TRUE(WriteBytes(install.File("res/__defListImg.png"), {1}));
    FakeDocManager docManager;
    docManager.dynamicImages["Camera"] = "cam1.png";
    // Known to the manager but with no local file name, so the lookup succeeds and still yields
    // nothing to show.
    docManager.dynamicImages["Weather"] = "";
    CPanelAccess access(&docManager, 7);
    access.SetInstallFolder(install.Path());
    const std::string res = install.Path() + "/res/";

    struct Row {
        const char* what;
        std::string folder;
        std::string name;
        std::string path;
        std::int32_t kind;
    };
    // The literals are split after "\x04" because a hex escape takes in as many hex digits as
    // follow: "\x04Camera" would read the C and a as part of the number. An empty folder or an
    // empty name gives an empty path that still counts as ImageFound, even when the name is a
    // dynamic one.
    const std::vector<Row> rows = {
        {"found", project.Path(), "logo.png", project.File("logo.png"), CPanelAccess::ImageFound},
        {"folder with separator", project.Path() + "/", "logo.png", project.File("logo.png"), CPanelAccess::ImageFound},
        {"missing", project.Path(), "gone.png", res + "file_broken.png", CPanelAccess::BrokenFile},
        {"empty folder", "", "\x04" "Camera", "", CPanelAccess::ImageFound},
        {"empty name", project.Path(), "", "", CPanelAccess::ImageFound},
        {"dynamic fetched", project.Path(), "\x04" "Camera", project.File("cam1.png"), CPanelAccess::DynamicFetched},
        // The placeholder program file is not installed here, so the broken-file image follows.
        {"dynamic not fetched", project.Path(), "\x04" "Weather", res + "file_broken.png", CPanelAccess::BrokenFile},
        {"dynamic unknown", project.Path(), "\x04" "Nope", res + "file_broken.png", CPanelAccess::BrokenFile},
        {"built-in list image", project.Path(), "__DEFLISTIMG.png", res + "__defListImg.png",
         CPanelAccess::BuiltInListImage},
        {"longer than a built-in name", project.Path(), "__defListImg.png2", res + "file_broken.png",
         CPanelAccess::BrokenFile},
        {"built-in name one letter off", project.Path(), "__defListImh.png", res + "file_broken.png",
         CPanelAccess::BrokenFile},
        {"name climbing out", project.Path() + "/sub", "../logo.png", res + "file_broken.png", CPanelAccess::BrokenFile},
        {"name with a folder", install.Path(), "res/__defListImg.png", res + "file_broken.png", CPanelAccess::BrokenFile},
    };
    // With the folder in place, "sub/../logo.png" does lead to an existing file. The row therefore
    // shows that the name is refused for climbing out, not merely because nothing was found.
    std::filesystem::create_directories(project.Path() + "/sub");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set anew for each row, so that a kind left over from the row before cannot pass for this
        // one's answer.
        std::int32_t kind = -1;
        EXPECT_EQ(access.ResolveImagePath(row.folder, row.name, &kind), row.path);
        EXPECT_EQ(kind, row.kind);
    }
    // The list view's own images come from the support folder's system
    // graphics where it has them, whatever the folder asked for.
    ScratchFolder support;
    std::filesystem::create_directories(support.Path() + "/__system/graphics");
    ASSERT_TRUE(WriteBytes(support.File("__system/graphics/__defFindMask.png"), {1}));
    FakeDocManager shipped;
    // The first fake points at /opt/support/, so a second one is needed whose support folder is
    // under the test's control.
    shipped.supportPath = support.Path();
    CPanelAccess withSupport(&shipped, 7);
    withSupport.SetInstallFolder(install.Path());
    // The match ignores case, but the path returned has the spelling of the file on disk. A
    // built-in name works without a project folder, unlike the empty folder row above. The picture
    // is absent from the support folder, so the search moves on to the resources. A folder in
    // front of the name ends the match, although that very file exists.
    const std::vector<Row> builtIn = {
        {"mask in the support folder", project.Path(), "__deffindmask.PNG",
         support.Path() + "/__system/graphics/__defFindMask.png", CPanelAccess::BuiltInListImage},
        {"no project folder", "", "__defFindMask.png", support.Path() + "/__system/graphics/__defFindMask.png",
         CPanelAccess::BuiltInListImage},
        {"picture only in the resources", project.Path(), "__defListImg.png", res + "__defListImg.png",
         CPanelAccess::BuiltInListImage},
        {"a folder before the name", project.Path(), "__system/graphics/__defFindMask.png", res + "file_broken.png",
         CPanelAccess::BrokenFile},
    };
    for (const Row& row : builtIn) {
        SCOPED_TRACE(row.what);
        std::int32_t kind = -1;
        EXPECT_EQ(withSupport.ResolveImagePath(row.folder, row.name, &kind), row.path);
        EXPECT_EQ(kind, row.kind);
    }

    // The placeholder appears only now, and the same access object that gave the broken-file image
    // for "Weather" must pick it up. An earlier miss must not stick.
    ASSERT_TRUE(WriteBytes(install.File("res/dynResource.png"), {1}));
    std::int32_t kind = -1;
    EXPECT_EQ(access.ResolveImagePath(project.Path(), "\x04" "Weather", &kind), res + "dynResource.png");
    EXPECT_EQ(kind, CPanelAccess::DynamicPlaceholder);

    // Program and panel-type paths.
    CPanelAccess other(&docManager, 7);
    other.SetInstallFolder(install.Path() + "/");
    // An install folder given with or without its closing separator leads to the same path.
    // virtualPC.png is not created here, so this call builds a path without asking for the file.
    EXPECT_EQ(other.GetProgramResourcePath("virtualPC.png"), access.GetProgramResourcePath("virtualPC.png"));
    EXPECT_EQ(access.GetProgramResourcePath("virtualPC.png"), res + "virtualPC.png");
    EXPECT_EQ(access.GetProgramResourcePath(""), "");
    EXPECT_EQ(access.GetPPFPath("frame.png"), "/opt/support/PPFs/frame.png");
    // A name that climbs out of its folder yields an empty string, so callers have to expect an
    // empty path.
    EXPECT_EQ(access.GetPPFPath("../../etc/passwd"), "");
}

TEST(PanelAccessTest, ReadsPanelValuesThroughTheDocumentManager)
{
    FakeDocManager docManager;
    CPanelAccess access(&docManager, 7);
    // -5 is a marker: the failing calls below must leave it as it is.
    std::int32_t type = -5;
    EXPECT_EQ(access.GetTextRenderingType(nullptr), E_INVALIDARG);
    ASSERT_EQ(access.GetTextRenderingType(&type), S_OK);
    EXPECT_EQ(type, 1);
    // An empty value makes the fake answer 1, and the access object has to turn that into E_FAIL
    // instead of passing on a success code with no value behind it.
    docManager.textRendering.Clear();
    type = -5;
    EXPECT_EQ(access.GetTextRenderingType(&type), E_FAIL);
    EXPECT_EQ(type, -5);
    // A panel type that is a number instead of a string is rejected with a code of its own.
    docManager.panelType = VARIANT::I4(3);
    EXPECT_EQ(access.GetTextRenderingType(&type), E_INVALIDARG);
    // Panel id 0 gives E_FAIL. The fake would answer E_INVALIDARG for it, so this result is not
    // simply the manager's.
    CPanelAccess noPanel(&docManager, 0);
    EXPECT_EQ(noPanel.GetTextRenderingType(&type), E_FAIL);

    std::int32_t width = 0, height = 0, count = 0;
    EXPECT_EQ(access.GetSubPageSetSize(3, &width, &height), E_FAIL);  // the height query fails ...
    EXPECT_EQ(width, 640);                                            // ... after the width was written
    EXPECT_EQ(height, 0);
    // Set ids 0 and -1 are answered with S_FALSE, whereas 9 brings back the fake's E_INVALIDARG.
    // S_FALSE is a success code, so callers must look for it explicitly.
    EXPECT_EQ(access.GetSubPageSetSize(0, &width, &height), S_FALSE);
    EXPECT_EQ(access.GetSubPageSetSize(9, &width, &height), E_INVALIDARG);
    EXPECT_EQ(noPanel.GetSubPageSetSize(3, &width, &height), E_FAIL);
    EXPECT_EQ(access.GetSubPageSetItemCount(3, &count), S_OK);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(access.GetSubPageSetItemCount(-1, &count), S_FALSE);

    const GfEffectDefinition* effect = nullptr;
    // Both the error and the in-between value 1 come back from the manager unchanged.
    EXPECT_EQ(access.GetEffectDef(64, &effect), E_INVALIDARG);
    EXPECT_EQ(access.GetEffectDef(5, &effect), 1);
}

TEST(PanelAccessTest, RoutesToTheCaches)
{
    FakeDocManager docManager;
    CPanelAccess access(&docManager, 7);
    // Marker addresses that are compared but never dereferenced. They show whether a call wrote
    // its output, which null could not do, since null is itself one of the answers below.
    CBorderDef* border = reinterpret_cast<CBorderDef*>(0x1);
    CFGCursorDef* cursor = reinterpret_cast<CFGCursorDef*>(0x1);
    CImageDef* image = reinterpret_cast<CImageDef*>(0x1);
    EXPECT_EQ(access.GetBorder("Frame", &border), S_OK);  // no caches: untouched
    EXPECT_EQ(access.GetCursor("Dot", &cursor), S_OK);
    EXPECT_EQ(access.GetImage("/nowhere.png", &image), S_OK);
    EXPECT_EQ(border, reinterpret_cast<CBorderDef*>(0x1));
    EXPECT_EQ(cursor, reinterpret_cast<CFGCursorDef*>(0x1));
    EXPECT_EQ(image, reinterpret_cast<CImageDef*>(0x1));

    CBorderCache borders;
    CFGCursorCache cursors;
    CImageCache images;
    access.m_borderCache = &borders;
    access.m_cursorCache = &cursors;
    access.m_imageCache = &images;
    // Once caches are attached a miss sets the output to null, but the codes differ: the border
    // lookup fails, while the cursor and image lookups return S_OK. For those two, a caller has to
    // check the pointer as well.
    EXPECT_EQ(access.GetBorder("Frame", &border), E_INVALIDARG);
    EXPECT_EQ(border, nullptr);
    EXPECT_EQ(access.GetCursor("Dot", &cursor), S_OK);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(access.GetImage("/nowhere.png", &image), S_OK);
    EXPECT_EQ(image, nullptr);

    ScratchFolder folder;
    ASSERT_TRUE(WritePng(folder.File("a.png"), 1, 1, 3, {5, 6, 7}));
    EXPECT_EQ(access.GetImage(folder.File("a.png"), &image), S_OK);
    ASSERT_NE(image, nullptr);
    // A count of 1 also shows that the earlier miss for /nowhere.png took up no entry.
    EXPECT_EQ(images.GetCount(), 1u);
}
