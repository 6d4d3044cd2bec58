// The list view's sample: synthetic child items, the parts and the drawing.
#include "ButtonDrawSupport.h"

#include "model/core/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CFGListViewChild.h"

#include <algorithm>
#include <filesystem>

using namespace ButtonDrawSupport;
using namespace FGGraphics;

namespace {

using S = CFGButtonState;

// Narrows to 16 bits so that plain int literals can be used for properties stored as VT_I2; values
// outside the int16 range would not survive.
VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

class ListViewDrawTest : public DrawFixture {
protected:
    // Makes a list view button and sets the five properties that shape its rows. The components
    // value selects the parts of an item: in these tests 1 shows the image alone, 2 shows text
    // without an image, and 7 yields all four children. The component value goes in as a 32-bit
    // integer, while the heights and the column count are 16-bit.
    std::unique_ptr<CFGButton> ListView(int l, int t, int w, int h, int itemHeight, int columns, int components,
                                        bool filter, int filterHeight)
    {
        auto button = MakeButton(l, t, w, h, CFGButton::TypeListView);
        std::int32_t redraw = 0;
        const VARIANT ih = I2(itemHeight), c = I2(columns), comp = VARIANT::I4(components), f = VARIANT::Bool(filter),
                      fh = I2(filterHeight);
        // EXPECT is used here because ASSERT returns without a value and so does not compile in a
        // function that returns a pointer.
        EXPECT_EQ(button->SetProperty(0x365, &ih, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x366, &c, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x364, &comp, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x36A, &f, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x36B, &fh, &redraw), S_OK);
        return button;
    }
};

// Lists the child ids in stored order, so comparing the result checks the order of the properties
// as well as their presence.
std::vector<std::int32_t> Ids(const CQ7DataModelItem& item)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) ids.push_back(item.ChildAt(i)->PropertyId());
    return ids;
}

}  // namespace

TEST_F(ListViewDrawTest, SyntheticItemsCopyTheListState)
{
    auto list = ListView(0, 0, 100, 60, 20, 1, 7, false, 0);
    // The two fonts, the two sizes and the opacity all differ from one another, so a value copied
    // from the wrong property shows up below.
    CFGButtonState* state =
        AddState(*list, 1,
                 {{kPropStateFillColor, VARIANT::Bstr("#102030")}, {kPropStateTextColor, VARIANT::Bstr("#A0B0C0D0")},
                  {kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf")}, {kPropStateFontSize, I2(11)},
                  {kPropStateSecondaryFont, VARIANT::Bstr("DejaVuSerif.ttf")}, {kPropStateSecondaryFontSize, I2(9)},
                  {kPropStateOverallOpacity, I2(200)}});
    // The first argument picks the part to build: 1 the row background, 2 the image, 3 the primary
    // text and 4 the secondary text. The 5 ends up as the number in "Primary Text 5".
    auto item = BuildListItemData(3, CFGRect(5, 6, 44, 25), *state, 5, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PropertyId(), 769);
    EXPECT_EQ(Ids(*item), (std::vector<std::int32_t>{0x304, 0x30B, 0x30A, 0x30D, 0x30C, 1025}));
    // Rectangle edges are inclusive, so the height is 25 - 6 + 1 = 20 and the width 44 - 5 + 1 =
    // 40.
    EXPECT_EQ(item->ChildAt(3)->Value().iVal(), 20);  // height
    EXPECT_EQ(item->ChildAt(4)->Value().iVal(), 40);  // width
    const CQ7DataModelItem* s = item->FindChild(1025);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Ids(*s), (std::vector<std::int32_t>{kPropStateNumber, kPropStateBorderName, kPropStateBorderColor, kPropStateFillType,
                                                  kPropStateFillColor, kPropStateOverallOpacity, kPropStateFont, kPropStateFontSize,
                                                  kPropStateTextColor, kPropStateText, kPropStateTextEffect,
                                                  kPropStateTextEffectColor}));
    EXPECT_EQ(s->FindChild(kPropStateText)->Value().bstrVal(), "Primary Text 5");
    EXPECT_EQ(s->FindChild(kPropStateFont)->Value().bstrVal(), "DejaVuSans.ttf");
    // A text part takes the list's font and text colour but not its fill or its opacity of 200. It
    // is transparent and fully opaque in itself, so the row behind it shows through.
    EXPECT_EQ(s->FindChild(kPropStateFillColor)->Value().bstrVal(), "Transparent");
    EXPECT_EQ(s->FindChild(kPropStateTextColor)->Value().bstrVal(), "#A0B0C0D0");
    EXPECT_EQ(s->FindChild(kPropStateOverallOpacity)->Value().iVal(), 255);

    // Part 4 reads the secondary font, and its text carries no item number.
    auto second = BuildListItemData(4, CFGRect(5, 6, 44, 25), *state, 5, 1);
    EXPECT_EQ(second->FindChild(1025)->FindChild(kPropStateFont)->Value().bstrVal(), "DejaVuSerif.ttf");
    EXPECT_EQ(second->FindChild(1025)->FindChild(kPropStateText)->Value().bstrVal(), "Secondary Text");
    // The row background is the part that takes over the list's fill and opacity. A colour given
    // without alpha comes back with FF appended.
    auto row = BuildListItemData(1, CFGRect(5, 6, 44, 25), *state, 5, 1);
    EXPECT_EQ(row->FindChild(1025)->FindChild(kPropStateFillColor)->Value().bstrVal(), "#102030FF");
    EXPECT_EQ(row->FindChild(1025)->FindChild(kPropStateOverallOpacity)->Value().iVal(), 200);
    // The image part has a bitmap entry naming a placeholder picture and a fill of its own,
    // independent of the list's colour.
    auto image = BuildListItemData(2, CFGRect(5, 6, 44, 25), *state, 3, 1);
    const CQ7DataModelItem* bitmaps = image->FindChild(1025)->FindChild(1049);
    ASSERT_NE(bitmaps, nullptr);
    EXPECT_EQ(bitmaps->FindChild(kPropBitmapBitmap)->Value().bstrVal(), "__defListImg.png");
    EXPECT_EQ(bitmaps->FindChild(kPropBitmapJustification)->Value().iVal(), 10);
    EXPECT_EQ(image->FindChild(1025)->FindChild(kPropStateFillColor)->Value().bstrVal(), "#C67171ff");
    // An unknown part number gives null rather than an empty item.
    EXPECT_EQ(BuildListItemData(9, CFGRect(5, 6, 44, 25), *state, 3, 1), nullptr);

    // The search box uses the same part numbers, with 3 for its text and 2 for the magnifier,
    // which is a tint mask instead of a bitmap.
    auto search = BuildSearchItemData(3, CFGRect(0, 0, 99, 19), *state);
    EXPECT_EQ(search->FindChild(1025)->FindChild(kPropStateText)->Value().bstrVal(), "Search");
    EXPECT_EQ(search->FindChild(1025)->FindChild(kPropStateTextJustification)->Value().iVal(), 4);
    auto mask = BuildSearchItemData(2, CFGRect(0, 0, 19, 19), *state);
    EXPECT_EQ(mask->FindChild(1025)->FindChild(kPropStateTintmaskImage)->Value().bstrVal(), "__defFindMask.png");
}

TEST_F(ListViewDrawTest, ItemChildrenAndTheirStates)
{
    auto list = ListView(0, 0, 100, 60, 20, 1, 7, false, 0);
    CFGButtonState* state = AddState(*list, 1, {{kPropStateBorderName, VARIANT::Bstr("Frame")}});
    // The list's border name reaches the row background with one column, and is left empty with
    // two.
    for (const auto& [columns, border] : std::vector<std::pair<int, std::string>>{{1, "Frame"}, {2, ""}}) {
        SCOPED_TRACE(columns);
        CFGListViewItem item(nullptr, list.get(), "", m_access.get(), &m_borders, 7, 30, 0, 1, columns, 3);
        ASSERT_EQ(item.Build(1, 1, state, CFGRect(1, 41, 99, 61)), S_OK);
        std::vector<std::int32_t> ids;
        for (const auto& [id, child] : item.Children()) ids.push_back(id);
        // Child ids count up from the 30 passed to the constructor: 31 row background, 32 image,
        // 33 primary text, 34 secondary text. The lookups below depend on this numbering.
        EXPECT_EQ(ids, (std::vector<std::int32_t>{31, 32, 33, 34}));
        CFGButtonState* row = nullptr;
        ASSERT_EQ(item.Children().at(31)->GetState(1, &row), S_OK);
        EXPECT_EQ(row->BorderName(), border);
        CFGButtonState* image = nullptr;
        ASSERT_EQ(item.Children().at(32)->GetState(1, &image), S_OK);
        // The parsed colour holds alpha in the top byte, while the text form "#C67171ff" has it
        // last.
        EXPECT_EQ(image->FillColor(), 0xFFC67171u);
    }
    // A last argument of 0 is rejected by Build, and drawing afterwards returns S_FALSE, meaning
    // nothing was drawn, rather than an error.
    CFGListViewItem none(nullptr, list.get(), "", m_access.get(), &m_borders, 7, 30, 0, 1, 1, 0);
    EXPECT_EQ(none.Build(1, 1, state, CFGRect(1, 1, 99, 21)), E_INVALIDARG);
    EXPECT_EQ(none.DrawChildren(), S_FALSE);
    // Without panel access Build refuses as well, though every other argument is usable.
    CFGListViewItem noAccess(nullptr, list.get(), "", nullptr, &m_borders, 7, 30, 0, 1, 1, 1);
    EXPECT_EQ(noAccess.Build(1, 1, state, CFGRect(1, 1, 99, 21)), E_INVALIDARG);

    // The overlay carries the list view's address codes.
    std::int32_t redraw = 0;
    const VARIANT port = VARIANT::I4(2), code = VARIANT::I4(31);
    list->SetProperty(0x32A, &port, &redraw);
    list->SetProperty(0x32B, &code, &redraw);
    CFGListViewOverlay overlay(nullptr, list.get(), "", m_access.get(), &m_borders);
    ASSERT_EQ(overlay.Build(1, 1, state, CFGRect(0, 0, 99, 59)), S_OK);
    // The overlay's single child has id 1. Its fourth label joins port and code with a colon, so 2
    // and 31 read "2:31".
    EXPECT_EQ(overlay.Children().at(1)->InfoLabels()[3], "2:31");
}

TEST_F(ListViewDrawTest, RowsInStatesOneAndTwoClippedToTheList)
{
    // The list sits at (10,10), so each pixel below is written as 10 plus its position inside the
    // list.
    auto list = ListView(10, 10, 100, 50, 20, 1, 2, false, 0);
    AddState(*list, 1, {{kPropStateFillColor, VARIANT::Bstr("#204060")}}, false);
    AddState(*list, 2, {{kPropStateFillColor, VARIANT::Bstr("#608040")}}, false);
    ASSERT_EQ(list->Draw(0), S_OK);
    const Rgb one{0x20, 0x40, 0x60}, two{0x60, 0x80, 0x40};
    // Items 1 (1,1)-(99,21), 2 (1,21)-(99,41), 3 (1,41)-(99,61) in list coordinates.
    EXPECT_EQ(Pixel(10 + 50, 10 + 10), one);
    EXPECT_EQ(Pixel(10 + 50, 10 + 30), two);
    EXPECT_EQ(Pixel(10 + 50, 10 + 45), one);
    // The list is 50 pixels high, so its last line is 49. Position 52 is inside item 3's rectangle
    // but outside the list, and must stay untouched.
    EXPECT_EQ(Pixel(10 + 50, 10 + 52), kBackground);  // item 3 cut at the list's bottom
    EXPECT_EQ(Pixel(10, 10), one);                    // the background
    EXPECT_EQ(list->DisplayedState(), 1);
    // The clip is restored.
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Drawing narrows a clip on the shared surface kit. If it were left narrowed, whatever is
    // drawn next would be cut to this list's area.
    CFGSurfaceKit::Instance().GetClip(&minX, &maxX, &minY, &maxY);
    EXPECT_EQ(maxX, kSurfaceWidth - 1);
    EXPECT_EQ(maxY, kSurfaceHeight - 1);

    // No room for a row below the search box: only the background.
    Clear();
    auto filtered = ListView(10, 10, 100, 25, 20, 1, 2, true, 30);
    AddState(*filtered, 1, {{kPropStateFillColor, VARIANT::Bstr("#204060")}}, false);
    AddState(*filtered, 2, {{kPropStateFillColor, VARIANT::Bstr("#608040")}}, false);
    // The 30-pixel search box is taller than the 25-pixel list. The call reports failure, but the
    // background has been painted by then, as the next pixel shows.
    EXPECT_EQ(filtered->Draw(0), E_FAIL);
    EXPECT_EQ(Pixel(60, 20), one);

    auto missing = ListView(10, 10, 100, 25, 20, 1, 2, false, 0);
    // Only state 1 exists here, and rows need state 2 as well, so drawing the list view fails.
    AddState(*missing, 1, {});
    EXPECT_EQ(missing->DrawListView(0), E_FAIL);
}

namespace {

// A document manager that only knows the support folder.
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
    // The one query that succeeds. The others return E_FAIL, so a picture can only be found
    // through the support folder.
    HRESULT GetSupportFilesPath(VARIANT* out) override
    {
        *out = VARIANT::Bstr(m_folder);
        return S_OK;
    }
    HRESULT GetEffectDefByNumber(std::int32_t, const GfEffectDefinition**) override { return E_FAIL; }

private:
    std::string m_folder;
};

// Panel access that notes every image it hands out.
class NotingAccess : public CPanelAccess {
public:
    using CPanelAccess::CPanelAccess;
    // Records the path only if the caller's pointer is non-null after the call. The test for null
    // comes first because out itself may be null.
    HRESULT GetImage(const std::string& fullPath, CImageDef** out) override
    {
        const HRESULT hr = CPanelAccess::GetImage(fullPath, out);
        if (out != nullptr && *out != nullptr)
            loaded.push_back(fullPath);
        return hr;
    }
    std::vector<std::string> loaded;
};

// Runs the list view drawing with panel access that reads pictures from a scratch support folder
// and remembers which ones it loaded.
class ListViewImageTest : public ListViewDrawTest {
protected:
    // Panel access whose support folder is m_support, with the fixture's caches.
    void UseSupportFolder()
    {
        auto access = std::make_unique<NotingAccess>(&m_docs, 1);
        access->SetInstallFolder(m_install.Path());
        access->m_imageCache = &m_images;
        access->m_borderCache = &m_borders;
        access->m_sliderCache = &m_sliders;
        access->m_cursorCache = &m_cursors;
        // The raw pointer is taken before ownership moves to m_access, because the local
        // unique_ptr is empty afterwards. It stays valid until m_access is replaced, which the
        // next call to this method does.
        m_noting = access.get();
        m_access = std::move(access);
    }
    std::string Graphics() const { return m_support.Path() + "/__system/graphics"; }

    // Must stay declared before m_docs, whose initialiser reads the folder's path; members are
    // constructed in declaration order.
    ImageFileFixtures::ScratchFolder m_support;
    SupportDocManager m_docs{m_support.Path()};
    NotingAccess* m_noting = nullptr;
};

}  // namespace

TEST_F(ListViewImageTest, ItemImagePlaceholderDrawsTheSupportFolderPicture)
{
    // One column of image-only items; item 1's row is (1,1)-(99,21) in list
    // coordinates and its image square (46,7)-(55,15), centred in the row.
    const Rgb placeholderFill{0x8F, 0xBC, 0x8F}, picture{250, 10, 10};
    struct Row {
        const char* what;
        bool shipped;
        Rgb expected;
    };
    const std::vector<Row> rows = {
        {"support folder has the picture", true, picture},
        {"no picture: only the placeholder's fill", false, placeholderFill},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Clear();
        // Each case starts without the system folder, so a picture shipped by an earlier case
        // can't remain on disk.
        std::filesystem::remove_all(m_support.Path() + "/__system");
        if (row.shipped) {
            std::filesystem::create_directories(Graphics());
            // The picture is created in the scratch root and then moved, under the name the image
            // part asks for, into the graphics folder.
            const std::string made = SolidPng(m_support, "pic.png", 8, 8, picture.r, picture.g, picture.b);
            std::filesystem::rename(made, Graphics() + "/__defListImg.png");
        }
        // Needed because the cache is keyed by path: without it the second case would still get
        // the picture loaded by the first, although the file is gone.
        m_images.Clear();
        UseSupportFolder();
        auto list = ListView(10, 10, 100, 50, 20, 1, 1, false, 0);
        AddState(*list, 1, {{kPropStateFillColor, VARIANT::Bstr("#204060")}}, false);
        AddState(*list, 2, {{kPropStateFillColor, VARIANT::Bstr("#608040")}}, false);
        ASSERT_EQ(list->Draw(0), S_OK);
        // List position (50,11) lies inside the image square (46,7)-(55,15). Position (20,11)
        // below is in the same row but left of the square, so it shows the state 1 fill.
        EXPECT_EQ(Pixel(10 + 50, 10 + 11), row.expected);
        EXPECT_EQ(Pixel(10 + 20, 10 + 11), (Rgb{0x20, 0x40, 0x60}));  // the row beside the image
    }
}

TEST_F(ListViewImageTest, SearchBoxMagnifierMaskAndOverlay)
{
    std::filesystem::create_directories(Graphics());
    const std::string made = SolidPng(m_support, "mask.png", 8, 8, 255, 255, 255);
    std::filesystem::rename(made, Graphics() + "/__defFindMask.png");
    UseSupportFolder();
    // A clear list fill lets the search box's white ground show; the search
    // box is (0,0)-(99,30) in list coordinates, the rows start below it.
    auto list = ListView(10, 10, 100, 80, 20, 1, 2, true, 30);
    // The last two digits are the alpha, so 00 makes this fill fully clear; without them, as in
    // state 2, the colour is opaque.
    AddState(*list, 1, {{kPropStateFillColor, VARIANT::Bstr("#20406000")}}, false);
    AddState(*list, 2, {{kPropStateFillColor, VARIANT::Bstr("#608040")}}, false);
    ASSERT_EQ(list->Draw(0), S_OK);
    const Rgb white{254, 254, 254};  // "#FFFFFFff" in the fill form
    EXPECT_EQ(Pixel(10 + 80, 10 + 15), white);        // the search box, right of its text
    // The rows begin at 31 under the 30-pixel search box: row 1 covers 31 to 51 and row 2 covers
    // 51 to 71, so 40 and 60 fall in different rows.
    EXPECT_EQ(Pixel(10 + 80, 10 + 40), kBackground);  // row 1 in the clear state 1
    EXPECT_EQ(Pixel(10 + 80, 10 + 60), (Rgb{0x60, 0x80, 0x40}));  // row 2
    // The magnifier's mask came from the support folder's system graphics.
    const std::string mask = Graphics() + "/__defFindMask.png";
    // The pixels checked above avoid the magnifier, so this is the proof that its mask was found.
    // A failed lookup would leave no entry in the list.
    EXPECT_NE(std::find(m_noting->loaded.begin(), m_noting->loaded.end(), mask), m_noting->loaded.end());

    // The information overlay over the whole list is a clear box: away from
    // its corner labels the list shows through unchanged.
    Clear();
    // Passing 1 draws the information overlay as well, and the three probes must match those of
    // the plain drawing.
    ASSERT_EQ(list->Draw(1), S_OK);
    EXPECT_EQ(Pixel(10 + 80, 10 + 15), white);
    EXPECT_EQ(Pixel(10 + 80, 10 + 40), kBackground);
    EXPECT_EQ(Pixel(10 + 80, 10 + 60), (Rgb{0x60, 0x80, 0x40}));
}

TEST_F(ListViewDrawTest, RedrawingFollowsEveryChangeOfTheList)
{
    auto list = ListView(10, 10, 100, 50, 20, 1, 2, false, 0);
    // The pointer is kept so that the state can be changed later without going through the list.
    CFGButtonState* one = AddState(*list, 1, {{kPropStateFillColor, VARIANT::Bstr("#204060")}}, false);
    AddState(*list, 2, {{kPropStateFillColor, VARIANT::Bstr("#608040")}}, false);
    ASSERT_EQ(list->Draw(0), S_OK);
    Clear();
    // The second drawing must give the same rows as the first. Each later step changes one thing
    // and draws again, so a row kept from an earlier drawing would show the old colour or
    // position.
    ASSERT_EQ(list->Draw(0), S_OK);  // drawn again unchanged
    EXPECT_EQ(Pixel(10 + 50, 10 + 10), (Rgb{0x20, 0x40, 0x60}));
    EXPECT_EQ(Pixel(10 + 50, 10 + 30), (Rgb{0x60, 0x80, 0x40}));

    // A state changed directly: the rows take the new fill.
    std::int32_t changed = 0;
    // The change is made on the state object, so the list gets no call of its own and must still
    // pick up the new fill when it next draws.
    one->SetProperty(kPropStateFillColor, VARIANT::Bstr("#A01020"), &changed);
    Clear();
    ASSERT_EQ(list->Draw(0), S_OK);
    EXPECT_EQ(Pixel(10 + 50, 10 + 10), (Rgb{0xA0, 0x10, 0x20}));

    // A taller item height moves the second row down.
    std::int32_t redraw = 0;
    const VARIANT height = I2(30);
    ASSERT_EQ(list->SetProperty(0x365, &height, &redraw), S_OK);
    Clear();
    ASSERT_EQ(list->Draw(0), S_OK);
    // Position 25 was in row 2 while rows were 20 high (21 to 41) and is now in row 1. Position 40
    // belongs to row 2 both before and after.
    EXPECT_EQ(Pixel(10 + 50, 10 + 25), (Rgb{0xA0, 0x10, 0x20}));  // row 1 now (1,1)-(99,31)
    EXPECT_EQ(Pixel(10 + 50, 10 + 40), (Rgb{0x60, 0x80, 0x40}));

    // Moved: the rows follow the list.
    *static_cast<CFGRect*>(list.get()) = CFGRect::FromSize(40, 40, 100, 50);
    Clear();
    // The rectangle was assigned through the CFGRect base, again without a property call, so the
    // item rectangles must be derived afresh from the new position.
    ASSERT_EQ(list->Draw(0), S_OK);
    EXPECT_EQ(Pixel(40 + 50, 40 + 40), (Rgb{0x60, 0x80, 0x40}));
    // (15,50) was inside the old area, which ran from 10 to 109 across and 10 to 59 down, and is
    // left of the new one, which starts at 40.
    EXPECT_EQ(Pixel(10 + 5, 10 + 40), kBackground);  // where the list was
}
