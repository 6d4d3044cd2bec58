// What the button drawing tests share: a surface of the kit to draw on, the
// panel resources (image cache, border, slider and cursor caches filled from
// definitions made in the test), solid-colour image files and pixel reads.
#pragma once

#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ButtonDrawSupport {

// Alpha is not part of the comparison, so tests judge the colour on the surface alone.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// gtest finds this operator through the namespace of Rgb and prints a mismatch as (r,g,b) instead
// of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A model definition with a name, text insets and piece files.
class TestDefinition : public CFGModelDefinition {
public:
    TestDefinition(std::string name, std::vector<std::string> files, std::array<int, 4> insets = {0, 0, 0, 0})
        : m_name(std::move(name)), m_files(std::move(files)), m_insets(insets)
    {
    }
    HRESULT GetName(VARIANT* out) const override
    {
        *out = VARIANT::Bstr(m_name);
        return S_OK;
    }
    // The side is used directly as an index, so it must be one of the four insets.
    HRESULT GetTextInset(ETextInset side, VARIANT* out) const override
    {
        *out = VARIANT::I4(m_insets[static_cast<std::size_t>(side)]);
        return S_OK;
    }
    // An index past the list is an error and leaves out untouched, while an empty name inside the
    // list succeeds. A definition can thus have a piece without a file.
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_files.size())
            return E_INVALIDARG;
        *out = VARIANT::Bstr(m_files[static_cast<std::size_t>(index)]);
        return S_OK;
    }

private:
    std::string m_name;
    std::vector<std::string> m_files;
    std::array<int, 4> m_insets;
};

class TestSource : public CFGDefinitionSource {
public:
    HRESULT GetBorderDefs(DefinitionList& out) override { return Copy(borders, out); }
    HRESULT GetCursorDefs(DefinitionList& out) override { return Copy(cursors, out); }
    HRESULT GetSliderDefs(DefinitionList& out) override { return Copy(sliders, out); }
    std::vector<TestDefinition> borders, cursors, sliders;

private:
    // Each definition is copied into an object of its own, so the receiver does not point into the
    // vectors, whose elements move when a test appends more. What is appended after a load stays
    // unseen until the next one.
    static HRESULT Copy(const std::vector<TestDefinition>& from, DefinitionList& out)
    {
        out.clear();
        for (const auto& d : from)
            out.push_back(std::make_unique<TestDefinition>(d));
        return S_OK;
    }
};

// One solid RGBA file.
inline std::string SolidPng(const ImageFileFixtures::ScratchFolder& folder, const std::string& name, int w, int h,
                            int r, int g, int b, int a = 255)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)});
    const std::string path = folder.File(name);
    // A failed write is recorded as a test failure, but the path is still returned and the test
    // runs on.
    EXPECT_TRUE(ImageFileFixtures::WritePng(path, w, h, 4, pixels));
    return path;
}

// A surface of the kit, selected and filled with a background colour, and
// the panel resources a button draws with.
class DrawFixture : public ::testing::Test {
protected:
    static constexpr int kSurfaceWidth = 160;
    static constexpr int kSurfaceHeight = 120;
    // Must equal the colour that SetUp passes to MakeColor, as tests compare untouched pixels with
    // it.
    const Rgb kBackground{10, 20, 30};

    void SetUp() override
    {
        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        m_handle = kit.AllocSurface(kSurfaceWidth, kSurfaceHeight);
        ASSERT_GE(m_handle, 0);
        ASSERT_EQ(kit.SelectSurface(m_handle), S_OK);
        // The colour stays set in the kit, and Clear relies on it: it fills again without choosing
        // a colour.
        kit.SetColor(CFGSurfaceKit::MakeColor(10, 20, 30));
        kit.FillSurface();
        m_access = std::make_unique<CPanelAccess>(nullptr, 1);
        m_access->SetInstallFolder(m_install.Path());
        // The access gets plain pointers to the fixture's caches. They are declared before
        // m_access, so they are destroyed after it.
        m_access->m_imageCache = &m_images;
        m_access->m_borderCache = &m_borders;
        m_access->m_sliderCache = &m_sliders;
        m_access->m_cursorCache = &m_cursors;
    }
    void TearDown() override
    {
        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        // The kit is a single instance that outlives the test, so the selection is given up before
        // the surface behind it is freed.
        kit.ReleaseSelection();
        kit.FreeSurface(m_handle);
    }

    // Fills the caches from the definitions given so far.
    void LoadDefinitions()
    {
        m_borders.LoadDefinitions(&m_source);
        m_sliders.LoadDefinitions(&m_source);
        m_cursors.LoadDefinitions(&m_source);
    }

    // Sets the rectangle by assigning to the CFGRect base alone, which leaves the rest of the
    // button as constructed. Bitmap names given to its states refer to files in m_project.
    std::unique_ptr<CFGButton> MakeButton(int l, int t, int w, int h, int type = 0, int buttonId = 1,
                                          int pageId = 1, IFGButtonView* view = nullptr)
    {
        auto button = std::make_unique<CFGButton>(1, pageId, buttonId, view);
        *static_cast<CFGRect*>(button.get()) = CFGRect::FromSize(l, t, w, h);
        std::int32_t redraw = 0;
        const VARIANT typeValue = VARIANT::I2(static_cast<std::int16_t>(type));
        button->SetProperty(0x304, &typeValue, &redraw);
        button->SetPanelAccess(m_access.get());
        button->SetBorderCache(&m_borders);
        button->SetProjectFolder(m_project.Path());
        return button;
    }

    // A state filed and displayed, with (id, value) properties.
    CFGButtonState* AddState(CFGButton& button, int number, const std::vector<std::pair<int, VARIANT>>& properties,
                             bool display = true)
    {
        auto state = std::make_unique<CFGButtonState>(1);
        // Taken before the state is moved into the button. The button owns the state from then on,
        // so the returned pointer is good only while the button keeps it.
        CFGButtonState* raw = state.get();
        // Properties are set before the state is filed, so it is complete when the button first
        // gets it.
        for (const auto& [id, value] : properties) {
            std::int32_t changed = 0;
            raw->SetProperty(id, value, &changed);
        }
        button.AddState(std::move(state), number);
        if (display)
            button.SetDisplayState(number);
        return raw;
    }
    static void AddBitmap(CFGButtonState& state, const std::string& name, int justification, int x = 0, int y = 0)
    {
        std::int32_t changed = 0;
        // Entry 0 with the second argument 1 appends a new entry. Entries count from one, so the
        // new entry's number is the list size read afterwards: 1 for the first bitmap, 2 for the
        // second.
        state.SetBitmapEntryProperty(0, 1, 0x501, VARIANT::Bstr(name), &changed);
        const auto index = static_cast<std::int32_t>(state.BitmapEntries().size());
        state.SetBitmapEntryProperty(index, 0, 0x503, VARIANT::I2(static_cast<std::int16_t>(justification)), &changed);
        state.SetBitmapEntryProperty(index, 0, 0x504, VARIANT::I2(static_cast<std::int16_t>(x)), &changed);
        state.SetBitmapEntryProperty(index, 0, 0x505, VARIANT::I2(static_cast<std::int16_t>(y)), &changed);
    }

    Rgb Pixel(int x, int y) const
    {
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped. A
        // value ending in 0A141E reads as (10, 20, 30).
        const std::uint32_t p = CFGSurfaceKit::Instance().GetSurface(m_handle)->GetPixel(x, y);
        return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    void Clear()
    {
        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        // Clip limits are inclusive, hence the - 1. Resetting them keeps a clip set earlier in the
        // test from carrying over to the next drawing.
        kit.SetClip(0, kSurfaceWidth - 1, 0, kSurfaceHeight - 1);
        kit.FillSurface();
    }

    // Three separate folders: bitmaps of states go in m_project, images of definitions in
    // m_pieces, and m_install is the install folder of the access.
    ImageFileFixtures::ScratchFolder m_project, m_install, m_pieces;
    CImageCache m_images;
    CBorderCache m_borders;
    CFGSliderCache m_sliders;
    CFGCursorCache m_cursors;
    TestSource m_source;
    std::unique_ptr<CPanelAccess> m_access;
    // SetUp accepts handles from 0 up, so -1 means that no surface has been allocated.
    std::int32_t m_handle = -1;
};

}  // namespace ButtonDrawSupport
