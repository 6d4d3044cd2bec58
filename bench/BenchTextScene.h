// What the drawing benchmarks with text share: DejaVu Sans as the one
// installed font, set up as the renderer's fonts the way the program's
// start-up sets them up, and a page view that answers a text rendering kind.
#pragma once

#include "bench/BenchRenderServices.h"
#include "support-libs/fggraphics/IFGButtonView.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <cstdint>

namespace bench {

// The renderer's services over a document manager whose installed fonts
// are DejaVu Sans ("DejaVuSans.ttf") alone, for as long as the object lives.
class CDejaVuSansFonts : public CBenchRenderServices {
public:
    CDejaVuSansFonts()
        : CBenchRenderServices({CBenchRenderServices::Font("DejaVu Sans", "DejaVuSans.ttf", FontTest::kDejaVuSans)})
    {
    }
};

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
