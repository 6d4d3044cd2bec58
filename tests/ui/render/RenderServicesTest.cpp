// The renderer's process-wide services as the program's start-up sets them
// up over a document manager that read the shipped support files: the
// definition caches hold the system graphics with their piece files in the
// renderer's order, the engine reads the model through the document
// manager, fonts come from the document manager's catalogue, palette-index
// colours from its panels; everything is released again, and a second
// set-up leaves the first one's services alone.
#include "ui/render/CRenderServices.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/IFGFontCatalogue.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, and the set-up depends on it: the
// support path is written to the store by the initialiser of a bool member, which stands after the
// store and before the manager. Moving that member below the manager would build the manager over
// settings that do not yet name the support files. Destruction runs the other way, so the manager
// goes before the host, controller and store it was given.
class RenderServicesTest : public ::testing::Test {
protected:
    RenderServicesTest()
    {
        // The manager gets its file host before it is told to load, so the host is in place when
        // the system files are read.
        manager.SetSystemFileHost(&host);
        manager.LoadSystemFiles();
    }
    // The services receive pointers to the fixture's caches and do not own them. Each test keeps
    // its services in a local variable, so they are gone before the caches are destroyed.
    CRenderServices::Caches Caches() { return {&borders, &cursors, &sliders}; }
    static CSystemFontInfo Font(const std::string& fullName, const std::string& fileName)
    {
        // The path is made up and no such file has to exist, since the tests look these records up
        // by name and never open them.
        CSystemFontInfo record;
        record.family = record.fullName = fullName;
        record.fileName = fileName;
        record.path = "/fonts/" + fileName;
        return record;
    }

    // The slash is joined to the macro as adjacent string literals, so the macro has to expand to
    // a quoted string.
    const std::string support = RVL_SHIPPED_SUPPORT_FILES "/";
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    // The support files are found where the settings name them.
    const bool supportNamed =
        store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support) == S_OK;
    CTransportController controller;
    CSystemFileHost host{controller};
    CQ7DocManager manager{store};
    CBorderCache borders;
    CFGCursorCache cursors;
    CFGSliderCache sliders;
};

std::string Text(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string("<none>"); }

}  // namespace

TEST_F(RenderServicesTest, TheCachesHoldTheSystemGraphicsWithTheirPieceFiles)
{
    std::vector<CQ7BorderDef> modelBorders;
    ASSERT_EQ(manager.GetBorderDefs(&modelBorders), S_OK);
    // The loop below would pass without checking anything if the support files had not been found,
    // so a minimum number of borders is required first.
    ASSERT_GE(modelBorders.size(), 3u);
    // Constructing the services is what fills the caches; the fixture's border cache is compared
    // with the model right after it.
    CRenderServices services(&manager, Caches());
    EXPECT_EQ(borders.GetCount(), modelBorders.size());

    // Each border's sixteen files, image then alpha file per piece.
    using Getter = HRESULT (CQ7BorderDef::*)(VARIANT*, std::int32_t) const;
    // Every piece is paired with the model's own image and alpha getters, so two pieces stored in
    // each other's place show up as a mismatch under the piece number.
    const std::pair<CBorderDef::EPiece, std::pair<Getter, Getter>> borderPieces[] = {
        {CBorderDef::TopLeft, {&CQ7BorderDef::GetTopLeftFile, &CQ7BorderDef::GetTopLeftAlphaFile}},
        {CBorderDef::TopRight, {&CQ7BorderDef::GetTopRightFile, &CQ7BorderDef::GetTopRightAlphaFile}},
        {CBorderDef::BottomLeft, {&CQ7BorderDef::GetBottomLeftFile, &CQ7BorderDef::GetBottomLeftAlphaFile}},
        {CBorderDef::BottomRight, {&CQ7BorderDef::GetBottomRightFile, &CQ7BorderDef::GetBottomRightAlphaFile}},
        {CBorderDef::Top, {&CQ7BorderDef::GetTopFile, &CQ7BorderDef::GetTopAlphaFile}},
        {CBorderDef::Left, {&CQ7BorderDef::GetLeftFile, &CQ7BorderDef::GetLeftAlphaFile}},
        {CBorderDef::Bottom, {&CQ7BorderDef::GetBottomFile, &CQ7BorderDef::GetBottomAlphaFile}},
        {CBorderDef::Right, {&CQ7BorderDef::GetRightFile, &CQ7BorderDef::GetRightAlphaFile}},
    };
    for (const CQ7BorderDef& model : modelBorders) {
        VARIANT name;
        model.GetName(&name, 0);
        SCOPED_TRACE(Text(name));
        CBorderDef* border = nullptr;
        ASSERT_EQ(borders.GetBorder(Text(name), &border), S_OK);
        for (const auto& [piece, getters] : borderPieces) {
            VARIANT image, alpha;
            (model.*getters.first)(&image, 0);
            (model.*getters.second)(&alpha, 0);
            // The border keeps its files in one flat sequence, two per piece: a piece with the
            // value 3 has its image at 6 and its alpha file at 7. Changing the enum values
            // therefore changes which file a piece gets.
            EXPECT_EQ(border->GetFileName(2 * piece), Text(image)) << piece;
            EXPECT_EQ(border->GetFileName(2 * piece + 1), Text(alpha)) << piece;
        }
        VARIANT left, top, right, bottom;
        model.GetTextLeft(&left, 0), model.GetTextTop(&top, 0), model.GetTextRight(&right, 0);
        model.GetTextBottom(&bottom, 0);
        CBorderDef::Insets insets;
        ASSERT_EQ(border->GetTextInsets(&insets), S_OK);
        // Each side is compared with its own getter, so sides passed on in the wrong order are
        // noticed wherever their values differ.
        EXPECT_EQ(insets.left, left.lVal());
        EXPECT_EQ(insets.top, top.lVal());
        EXPECT_EQ(insets.right, right.lVal());
        EXPECT_EQ(insets.bottom, bottom.lVal());
    }

    // The slider's six pieces under their own names.
    const CQ7SliderDef* modelSlider = nullptr;
    ASSERT_EQ(manager.FindSliderDef("Ball", &modelSlider), S_OK);
    CFGSliderDef* slider = nullptr;
    ASSERT_EQ(sliders.GetSlider("Ball", &slider), S_OK);
    using SliderGetter = HRESULT (CQ7SliderDef::*)(VARIANT*, std::int32_t) const;
    // Unlike the border, the slider is asked by piece, with separate calls for image and alpha
    // file, so no index is worked out here.
    const std::pair<CFGSliderDef::EPiece, std::pair<SliderGetter, SliderGetter>> sliderPieces[] = {
        {CFGSliderDef::H, {&CQ7SliderDef::GetHFile, &CQ7SliderDef::GetHAlphaFile}},
        {CFGSliderDef::V, {&CQ7SliderDef::GetVFile, &CQ7SliderDef::GetVAlphaFile}},
        {CFGSliderDef::T, {&CQ7SliderDef::GetTopFile, &CQ7SliderDef::GetTopAlphaFile}},
        {CFGSliderDef::L, {&CQ7SliderDef::GetLeftFile, &CQ7SliderDef::GetLeftAlphaFile}},
        {CFGSliderDef::B, {&CQ7SliderDef::GetBottomFile, &CQ7SliderDef::GetBottomAlphaFile}},
        {CFGSliderDef::R, {&CQ7SliderDef::GetRightFile, &CQ7SliderDef::GetRightAlphaFile}},
    };
    for (const auto& [piece, getters] : sliderPieces) {
        SCOPED_TRACE(piece);
        VARIANT image, alpha;
        (modelSlider->*getters.first)(&image, 0);
        (modelSlider->*getters.second)(&alpha, 0);
        EXPECT_EQ(slider->GetImageFile(piece), Text(image));
        EXPECT_EQ(slider->GetAlphaFile(piece), Text(alpha));
    }
    // The cursor's image and alpha file; its pieces load.
    const CQ7CursorDef* modelCursor = nullptr;
    ASSERT_EQ(manager.FindCursorDef("Arrow", &modelCursor), S_OK);
    CFGCursorDef* cursor = nullptr;
    ASSERT_EQ(cursors.GetCursor("Arrow", &cursor), S_OK);
    VARIANT image, alpha;
    modelCursor->GetImageFile(&image, 0);
    modelCursor->GetAlphaFile(&alpha, 0);
    EXPECT_EQ(cursor->GetImageFile(), Text(image));
    EXPECT_EQ(cursor->GetAlphaFile(), Text(alpha));
}

TEST_F(RenderServicesTest, TheProcessWideServicesComeAndGoWithTheSetUp)
{
    // These pointers belong to the whole process. They have to be null at the start, or services
    // left over from elsewhere would make the checks below meaningless, so the test stops here if
    // they are not.
    ASSERT_EQ(GetRenderDocManager(), nullptr);
    ASSERT_EQ(GetRenderFontCatalogue(), nullptr);
    ASSERT_EQ(GetPaletteColorSource(), nullptr);
    // Arial is left out on purpose for the substitute check below; Liberation Sans is the record
    // that has to stand in for it.
    manager.AddSystemFonts({Font("DejaVu Sans", "DejaVuSans.ttf"), Font("Liberation Sans", "LiberationSans-Regular.ttf")});
    {
        // The block sets the lifetime of the services: its closing brace runs the destructor, and
        // the three null checks after it depend on that.
        CRenderServices services(&manager, Caches());
        ASSERT_NE(services.RenderDocuments(), nullptr);
        EXPECT_EQ(GetRenderDocManager(), services.RenderDocuments());
        EXPECT_EQ(GetRenderFontCatalogue(), services.FontCatalogue());
        // The addresses are compared, so the colour source has to be the manager's own object and
        // not a copy of it.
        EXPECT_EQ(GetPaletteColorSource(), &manager.GetPaletteColors());

        // Fonts: the document manager's catalogue by file name (letter case
        // ignored) and by full name, with the substitute of a missing family.
        IFGFontCatalogue* fonts = GetRenderFontCatalogue();
        const CSystemFontInfo* sans = fonts->FindFontByFileName("dejavusans.ttf");
        ASSERT_NE(sans, nullptr);
        EXPECT_EQ(sans->fullName, "DejaVu Sans");
        EXPECT_EQ(fonts->FindFontByFileName("Missing.ttf"), nullptr);
        // A full name that is not in the catalogue can still give a record, here Liberation Sans
        // for Arial, while the unknown file name above gives null. A caller that needs the exact
        // font must compare the record's name with the one it asked for.
        const CSystemFontInfo* arial = fonts->FindFontByFullName("Arial");
        ASSERT_NE(arial, nullptr);
        EXPECT_EQ(arial->fullName, "Liberation Sans");
        std::string file;
        EXPECT_NE(fonts->FindPanelFontFile(1, "Missing.ttf", &file), S_OK);  // no such panel
        EXPECT_EQ(fonts->FindPanelFontFile(1, "Missing.ttf", nullptr), E_INVALIDARG);

        // A second set-up while the first holds the services leaves them.
        CBorderCache otherBorders;
        {
            // Cursor and slider cache may be null. The second set-up still fills the border cache
            // it was given, but it has no render documents of its own because the process-wide
            // place is taken.
            CRenderServices second(&manager, CRenderServices::Caches{&otherBorders, nullptr, nullptr});
            EXPECT_EQ(second.RenderDocuments(), nullptr);
            EXPECT_EQ(GetRenderDocManager(), services.RenderDocuments());
            EXPECT_EQ(GetRenderFontCatalogue(), services.FontCatalogue());
            EXPECT_EQ(otherBorders.GetCount(), borders.GetCount());
        }
        // Asked again after the second object is destroyed: its destructor must not clear pointers
        // that the first one set.
        EXPECT_EQ(GetRenderDocManager(), services.RenderDocuments());
        EXPECT_EQ(GetRenderFontCatalogue(), services.FontCatalogue());
        EXPECT_EQ(GetPaletteColorSource(), &manager.GetPaletteColors());
    }
    EXPECT_EQ(GetRenderDocManager(), nullptr);
    EXPECT_EQ(GetRenderFontCatalogue(), nullptr);
    EXPECT_EQ(GetPaletteColorSource(), nullptr);

    // Without a document manager nothing is set up.
    CRenderServices none(nullptr, Caches());
    EXPECT_EQ(none.RenderDocuments(), nullptr);
    EXPECT_EQ(GetRenderDocManager(), nullptr);
    EXPECT_EQ(GetRenderFontCatalogue(), nullptr);
}
