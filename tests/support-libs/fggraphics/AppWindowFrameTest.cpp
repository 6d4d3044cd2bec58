// The window frame of popup pages that host an application window.
#include "ButtonDrawSupport.h"

#include "model/core/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "support-libs/fggraphics/IFGAppCatalogue.h"

#include <filesystem>
#include <unistd.h>

using namespace ButtonDrawSupport;

namespace {

// The getters other than GetSupportFilesPath fail and leave their output untouched, so nothing
// drawn through this manager can come from project data; the one thing it supplies is the folder
// that holds the images.
class SupportDocManager : public CFGDocManager {
public:
    explicit SupportDocManager(std::string folder) : m_folder(std::move(folder)) {}
    HRESULT GetProperty(std::int32_t, VARIANT*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t) override
    {
        return E_FAIL;
    }
    HRESULT GetPanelTypeProperty(std::int32_t, VARIANT*, const std::string&) override { return E_FAIL; }
    HRESULT GetSubPageSetProperty(std::int32_t, std::int32_t, std::int32_t, VARIANT*) override { return E_FAIL; }
    HRESULT GetSubPageSetItemCount(std::int32_t, std::int32_t, VARIANT*) override { return E_FAIL; }
    HRESULT GetDynamicImageLocalFileName(std::int32_t, const std::string&, VARIANT*) override { return E_FAIL; }
    // The path ends in a slash, so a relative name such as Q8Apps/deco.png can be appended as it
    // is.
    HRESULT GetSupportFilesPath(VARIANT* out) override
    {
        *out = VARIANT::Bstr(m_folder + "/");
        return S_OK;
    }
    HRESULT GetEffectDefByNumber(std::int32_t, const GfEffectDefinition**) override { return E_FAIL; }

private:
    std::string m_folder;
};

class FakeAppCatalogue : public IFGAppCatalogue {
public:
    // Hands out a pointer into the map. Map nodes stay put when other entries are added, so the
    // pointer holds until that type's own entry is erased; a type without an entry gives null.
    const FGAppWindowFrame* GetWindowFrame(std::int32_t type) const override
    {
        const auto it = frames.find(type);
        return it == frames.end() ? nullptr : &it->second;
    }
    // Knows the single id that Popup stores in item 0x224. For other ids file is left untouched;
    // on success it gets a bare name, whose image SetUp writes to the Q8Apps folder.
    bool GetIconImage(const std::string& id, std::string* file) const override
    {
        if (id != "Browser") return false;
        *file = "icon.png";
        return true;
    }
    std::map<std::int32_t, FGAppWindowFrame> frames;
};

void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

// Adds to DrawFixture what an application window needs: a support folder with images, a panel
// access that can find it, and a catalogue with a frame for window types 0 to 6. Tests may change
// m_catalogue freely, since gtest builds a new fixture object for each test.
class AppWindowFrameTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        std::filesystem::create_directory(m_support.File("Q8Apps"));
        SolidPng(m_support, "Q8Apps/icon.png", 4, 4, 255, 0, 0);
        // The same green image exists here and in frames, so frames/../deco.png leads to a real
        // file, and a blank result for that name means it was refused, not that the image was
        // missing.
        SolidPng(m_support, "Q8Apps/deco.png", 3, 2, 0, 255, 0);
        std::filesystem::create_directory(m_support.File("Q8Apps/frames"));
        SolidPng(m_support, "Q8Apps/frames/deco.png", 3, 2, 0, 255, 0);
        // The blue image lies in a second scratch folder and is reached from Q8Apps through
        // link.png, so a blue pixel in a popup shows that the link was followed out of the support
        // folder.
        SolidPng(m_outside, "evil.png", 3, 2, 0, 0, 255);
        ASSERT_EQ(::symlink(m_outside.File("evil.png").c_str(), m_support.File("Q8Apps/link.png").c_str()), 0);
        m_docs = std::make_unique<SupportDocManager>(m_support.Path());
        // The m_access of the base fixture has no document manager, so popups get an access of
        // their own, built on m_docs. Both use the same image and border caches.
        m_appAccess = std::make_unique<CPanelAccess>(m_docs.get(), 1);
        m_appAccess->m_imageCache = &m_images;
        m_appAccess->m_borderCache = &m_borders;
        for (int type = 0; type <= 6; ++type) {
            FGAppWindowFrame frame;
            frame.type = type;
            // The two widths differ so that a probe can tell which side carries the free edge.
            frame.edgeWidth = 2;
            frame.freeEdgeWidth = 6;
            m_catalogue.frames[type] = frame;
        }
        // The catalogue is registered as a raw pointer outside the fixture, so TearDown has to
        // withdraw it before m_catalogue is destroyed.
        SetRenderAppCatalogue(&m_catalogue);
    }
    void TearDown() override
    {
        SetRenderAppCatalogue(nullptr);
        DrawFixture::TearDown();
    }
    // A popup page at (10, 10), 60 x 40, popup type and window type given.
    std::unique_ptr<CFGPopupPage> Popup(int popupType, int windowType)
    {
        auto popup = std::make_unique<CFGPopupPage>(1, 1, 502, nullptr);
        popup->SetPanelAccess(m_appAccess.get());
        popup->SetBorderCache(&m_borders);
        popup->SetRect(CFGRect::FromSize(10, 10, 60, 40));
        // The model is a root 0x200 with one element 0x201, whose children are the popup type
        // 0x204, the window type 0x223, the application id 0x224 and one state 0x401. The tree is
        // complete before it is loaded.
        CQ7DataModelItem root(0x200);
        auto* element = new CQ7DataModelItem(0x201);
        Add(*element, 0x204, VARIANT::I2(static_cast<std::int16_t>(popupType)));
        Add(*element, 0x223, VARIANT::I2(static_cast<std::int16_t>(windowType)));
        Add(*element, 0x224, VARIANT::Bstr("Browser"));
        auto* state = new CQ7DataModelItem(0x401);
        Add(*state, kPropStateNumber, VARIANT::I4(1));
        // Mid grey is neither dark nor white, so the state's own fill can be told from a frame and
        // from the fill of an application window.
        Add(*state, kPropStateFillColor, VARIANT::Bstr("#808080"));
        element->AddChild(state);
        root.AddChild(element);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(popup->LoadFromDataModel(&root), S_OK);
        return popup;
    }
    // Dark: a frame pixel; light: the white fill of an application window.
    bool Dark(int x, int y) const { return Pixel(x, y).r < 40 && Pixel(x, y).g < 40; }

    ImageFileFixtures::ScratchFolder m_support, m_outside;
    std::unique_ptr<SupportDocManager> m_docs;
    std::unique_ptr<CPanelAccess> m_appAccess;
    FakeAppCatalogue m_catalogue;
};

}  // namespace

TEST_F(AppWindowFrameTest, EdgesPerWindowType)
{
    // Edge widths left, right, top, bottom (2 the edge, 6 the free edge).
    struct Row {
        int type;
        int left, right, top, bottom;
    };
    const std::vector<Row> rows = {
        {0, 2, 2, 2, 6}, {1, 2, 2, 2, 6}, {2, 2, 2, 2, 6}, {3, 2, 6, 2, 2},
        {4, 6, 2, 2, 2}, {5, 2, 2, 2, 6}, {6, 2, 2, 6, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        Clear();
        auto popup = Popup(3, row.type);
        ASSERT_EQ(popup->Draw(0), S_OK);
        // Probes clear of the icon in the middle.
        const int l = 10, t = 10, r = 69, b = 49, my = 20, mx = 20;
        // Each side gets two probes, the last frame pixel and the first fill pixel, so a width
        // wrong by one in either direction fails. For type 3 the right width is 6: column 69 - 6 +
        // 1 = 64 must be dark and column 63 light.
        EXPECT_TRUE(Dark(l + row.left - 1, my));
        EXPECT_FALSE(Dark(l + row.left, my));
        EXPECT_TRUE(Dark(r - row.right + 1, my));
        EXPECT_FALSE(Dark(r - row.right, my));
        EXPECT_TRUE(Dark(mx, t + row.top - 1));
        EXPECT_FALSE(Dark(mx, t + row.top));
        EXPECT_TRUE(Dark(mx, b - row.bottom + 1));
        EXPECT_FALSE(Dark(mx, b - row.bottom));
        // The fill is opaque white whatever the state says (drawn just off white).
        EXPECT_EQ(Pixel(mx, 40 - 10), (Rgb{254, 254, 254}));
    }
}

TEST_F(AppWindowFrameTest, IconSitsInsideTheEdgesPerDockType)
{
    struct Row {
        int type;
        int x, yFromBottom;  // computed with W 60, H 40, e 2, t 6, icon 4 x 4
    };
    const std::vector<Row> rows = {
        {3, (60 - 6 - 2) / 2 - 2 + 2, (40 - 4) / 2 - 2 + 2},
        {4, (60 - 6 - 2) / 2 - 2 + 6, (40 - 4) / 2 - 2 + 2},
        {6, (60 - 4) / 2 - 2 + 2, (40 - 6 - 2) / 2 - 2 + 2},
        {0, (60 - 4) / 2 - 2 + 2, (40 - 6 - 2) / 2 - 2 + 6},
        {5, (60 - 4) / 2 - 2 + 2, (40 - 6 - 2) / 2 - 2 + 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        Clear();
        auto popup = Popup(3, row.type);
        popup->Draw(0);
        // For type 0 the icon's bottom is 16 - 2 + 6 = 20 above the popup's bottom, so its top row
        // is 10 + 40 - 20 - 4 = 26. It fills rows 26 to 29, the middle of the fill rows 12 to 43.
        const int top = 10 + 40 - row.yFromBottom - 4;  // surface row of the icon's top
        const Rgb red{255, 0, 0};
        EXPECT_EQ(Pixel(10 + row.x, top), red);
        EXPECT_EQ(Pixel(10 + row.x + 3, top + 3), red);
        EXPECT_NE(Pixel(10 + row.x - 1, top), red);
        EXPECT_NE(Pixel(10 + row.x + 4, top + 3), red);
        EXPECT_NE(Pixel(10 + row.x, top - 1), red);
    }
}

// A name that leaves Q8Apps through a link, a parent step or a leading slash must draw nothing,
// even if it leads back in, while a plain sub-folder is accepted.
TEST_F(AppWindowFrameTest, DecorationsByPlacementAndConfinedNames)
{
    struct Row {
        const char* name;
        int frameType;
        std::string frameName;
        // The numbers are a margin, a position counted from one and a placement: 0 from the left,
        // 1 from the right, 2 from the top, 3 from the bottom, 4 centred along the free edge. With
        // margin 1 and position 2 from the right, the 3 wide image starts at 60 - 2 * (1 + 3) =
        // 52.
        FGAppWindowDecoration entry;
        int x, yFromBottom;  // expected place of the 3 x 2 image; x -1: not drawn
    };
    const std::vector<Row> rows = {
        {"left", 0, "", {"deco.png", 1, 2, 0}, 1 + 1 * (1 + 3), 1},
        {"right", 0, "", {"deco.png", 1, 2, 1}, 60 - 2 * (1 + 3), 1},
        {"from top", 4, "", {"deco.png", 1, 1, 2}, 1, 40 - 1 * (1 + 2)},
        {"from bottom", 4, "", {"deco.png", 2, 3, 3}, 2, 2 + (2 + 2) * 2},
        {"centred across", 6, "", {"deco.png", 3, 0, 4}, 60 / 2 - 1, 40 + 3 - 6},
        {"centred along", 3, "DockLeftFixedNonmove", {"deco.png", 3, 0, 4}, 60 + 3 - 6, 40 / 2 - 1},
        {"outside link", 0, "", {"link.png", 1, 2, 0}, -1, 0},
        {"parent path", 0, "", {"../deco.png", 1, 2, 0}, -1, 0},
        {"sub-folder", 0, "", {"frames/deco.png", 1, 2, 0}, 1 + 1 * (1 + 3), 1},
        {"out and back in", 0, "", {"frames/../deco.png", 1, 2, 0}, -1, 0},
        {"absolute", 0, "", {"/deco.png", 1, 2, 0}, -1, 0},
        {"missing", 0, "", {"none.png", 1, 2, 0}, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        FGAppWindowFrame& frame = m_catalogue.frames[row.frameType];
        frame.name = row.frameName;
        // Assigning replaces the list, so an entry from an earlier row with the same frame type is
        // not drawn again.
        frame.decorations = {row.entry};
        frame.edgeWidth = 0;
        frame.freeEdgeWidth = 6;
        m_catalogue.frames[row.frameType].type = row.frameType;
        auto popup = Popup(3, row.frameType);
        popup->Draw(0);
        const Rgb green{0, 255, 0}, blue{0, 0, 255};
        int greens = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 70; ++x) {
                greens += Pixel(x, y) == green;
                EXPECT_NE(Pixel(x, y), blue);
            }
        if (row.x < 0) {
            EXPECT_EQ(greens, 0);
            continue;
        }
        // Six green pixels are the whole 3 x 2 image, drawn once and not cut; the two corner
        // probes then fix its place.
        EXPECT_EQ(greens, 6);
        const int top = 10 + 40 - row.yFromBottom - 2;
        EXPECT_EQ(Pixel(10 + row.x, top), green);
        EXPECT_EQ(Pixel(10 + row.x + 2, top + 1), green);
    }
}

TEST_F(AppWindowFrameTest, NoFrameWithoutCatalogueOrApplication)
{
    SetRenderAppCatalogue(nullptr);
    auto app = Popup(3, 0);
    app->Draw(0);
    // The bare background (10, 20, 30) would also count as dark, so a light pixel here proves both
    // that there is no frame and that the popup filled its outermost column.
    EXPECT_FALSE(Dark(10, 30));
    SetRenderAppCatalogue(&m_catalogue);
    Clear();
    auto plain = Popup(1, 0);
    plain->Draw(0);
    EXPECT_FALSE(Dark(10, 30));
    EXPECT_EQ(Pixel(40, 30), (Rgb{0x80, 0x80, 0x80}));
    // A type the catalogue has no frame for.
    m_catalogue.frames.erase(2);
    Clear();
    auto unknown = Popup(3, 2);
    unknown->Draw(0);
    EXPECT_FALSE(Dark(10, 30));
}

TEST_F(AppWindowFrameTest, HostingPopupsDrawAPlainFillAndOnlyTheFirstImage)
{
    SolidPng(m_project, "a.png", 4, 4, 255, 0, 0);
    SolidPng(m_project, "b.png", 4, 4, 0, 0, 255);
    for (const int popupType : {3, 1}) {
        SCOPED_TRACE(popupType);
        Clear();
        auto popup = Popup(popupType, 0);
        popup->SetProjectFolder(m_project.Path());
        CFGButtonState* state = popup->GetCurrentState();
        ASSERT_NE(state, nullptr);
        std::int32_t changed = 0;
        // A linear gradient from red to blue, and two images side by side.
        state->SetProperty(kPropStateFillType, VARIANT::I2(1), &changed);
        // The offsets count from the popup's corner, not from inside its frame: this image covers
        // columns 30 to 33 and rows 20 to 23 of the surface, and the probe reads one pixel in.
        AddBitmap(*state, "a.png", 0, 20, 10);
        AddBitmap(*state, "b.png", 0, 30, 10);
        popup->Draw(0);
        const bool hosting = popupType == 3;
        EXPECT_EQ(Pixel(10 + 21, 10 + 11), (Rgb{255, 0, 0}));
        // Comparing with !hosting checks both directions: the second image must be absent for
        // popup type 3 and present for type 1.
        EXPECT_EQ(Pixel(10 + 31, 10 + 11) == (Rgb{0, 0, 255}), !hosting);
        // The plain fill is one colour all over; a gradient is not.
        EXPECT_EQ(Pixel(10 + 8, 10 + 20) == Pixel(10 + 50, 10 + 20), hosting);
    }
}
