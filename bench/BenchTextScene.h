// What the drawing benchmarks with text share: DejaVu Sans as the one font
// of a catalogue made for the run and set as the renderer's, and a page view
// that answers a text rendering kind.
#pragma once

#include "support-libs/fggraphics/CFGFontCatalogue.h"
#include "support-libs/fggraphics/IFGButtonView.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <cstdint>

namespace bench {

// Files DejaVu Sans ("DejaVuSans.ttf") in the catalogue and makes it the
// renderer's catalogue.
inline void UseDejaVuSans(CFGFontCatalogue& catalogue)
{
    CSystemFontInfo record;
    record.family = record.fullName = "DejaVu Sans";
    record.fileName = "DejaVuSans.ttf";
    record.path = FontTest::kDejaVuSans;
    catalogue.AddFonts({record});
    SetRenderFontCatalogue(&catalogue);
}

// A page view without offsets, pages or popups that draws texts of one
// kind (1: the paragraph drawer, 0: the glyph-run drawer).
class KindView : public IFGButtonView {
public:
    explicit KindView(std::int32_t kind) : m_kind(kind) {}
    POINT PageToView(POINT p) const override { return p; }
    POINT ViewToPage(POINT p) const override { return p; }
    std::int32_t GetShownPageId() const override { return 1; }
    CFGButton* GetPageButton() const override { return nullptr; }
    CFGButton* FindPopupPage(std::int32_t) const override { return nullptr; }
    bool GetTextRenderingType(std::int32_t* out) const override
    {
        *out = m_kind;
        return true;
    }

private:
    std::int32_t m_kind;
};

}  // namespace bench
