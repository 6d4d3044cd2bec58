// A 2,000-character multi-line button text laid out and drawn through
// CFGButton::DrawText (word wrap, both text rendering kinds), against
// HarfBuzz shaping plus FreeType rasterising the same text directly and
// against QPainter::drawText of it on a QImage (Qt's raster engine, used in
// the benchmarks only). All four run one after another in every iteration
// (interleaved); each path's time per drawing and the ratios are printed:
//   button kind 1 / direct   (goal: at most 1.5)
//   button kind 1 / QPainter (goal: at most 1.0)
// Kind 1 redraws the same text and so finds its lines in the line cache, as
// a page redraw does; "kind 1, laid out" clears the cache before each
// drawing (outside the timing) and shows a first drawing.
#include "bench/BenchRenderServices.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfLineCache.h"
#include "support-libs/fggraphics/IFGButtonView.h"
#include "TextBenchCommon.h"

#include "platform/TextCodec.h"

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace TextBenchCommon;

class KindView : public IFGButtonView {
public:
    explicit KindView(int k) : kind(k) {}
    POINT PageToView(POINT p) const override { return p; }
    POINT ViewToPage(POINT p) const override { return p; }
    std::int32_t GetShownPageId() const override { return 1; }
    CFGButton* GetPageButton() const override { return nullptr; }
    CFGButton* FindPopupPage(std::int32_t) const override { return nullptr; }
    bool GetTextRenderingType(std::int32_t* out) const override
    {
        *out = kind;
        return true;
    }
    int kind;
};

struct ButtonPath {
    KindView view;
    CFGButton button;
    CFGButtonState* state = nullptr;
    explicit ButtonPath(int kind) : view(kind), button(1, 1, 1, &view)
    {
        *static_cast<CFGRect*>(&button) = CFGRect::FromSize(0, 0, kWidth, kHeight);
        auto s = std::make_unique<CFGButtonState>(1);
        std::int32_t changed = 0;
        s->SetProperty(CFGButtonState::PropFont, VARIANT::Bstr("DejaVuSans.ttf"), &changed);
        s->SetProperty(CFGButtonState::PropFontSize, VARIANT::I2(kSize), &changed);
        s->SetProperty(CFGButtonState::PropText, VARIANT::Bstr(TextCodec::Utf16ToCp1252(Text())), &changed);
        s->SetProperty(CFGButtonState::PropTextJustification, VARIANT::I2(1), &changed);
        s->SetProperty(CFGButtonState::PropTextColor, VARIANT::Bstr("#FFFFFF"), &changed);
        s->SetProperty(CFGButtonState::PropWordWrap, VARIANT::Bool(true), &changed);
        state = s.get();
        button.AddState(std::move(s), 1);
        button.SetDisplayState(1);
    }
};

double g_direct = 0, g_kind1 = 0, g_kind0 = 0, g_painter = 0, g_kind1Cold = 0;

void BM_ButtonText(benchmark::State& state)
{
    Direct direct;
    if (!direct.open()) {
        state.SkipWithError("cannot open DejaVu Sans");
        return;
    }
    // The fonts as the program finds them: DejaVu Sans installed.
    CBenchRenderServices render({CBenchRenderServices::Font("DejaVu Sans", "DejaVuSans.ttf", FontTest::kDejaVuSans)});
    ButtonPath kind1(1), kind0(0);

    const int fontId = QFontDatabase::addApplicationFont(FontTest::kDejaVuSans);
    QFont font(fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId).value(0) : QString("DejaVu Sans"));
    // 12 points at 96 dots per inch, as the font engine sizes its faces.
    font.setPixelSize(kSize * 96 / 72);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const QString qtext = QString::fromUtf16(Text().data(), static_cast<qsizetype>(Text().size()));

    std::vector<std::uint8_t> colour(static_cast<std::size_t>(kWidth) * kHeight * 3), alpha(static_cast<std::size_t>(kWidth) * kHeight);
    const FGSize size{kWidth, kHeight};
    using Clock = std::chrono::steady_clock;
    double directSeconds = 0, kind1Seconds = 0, kind0Seconds = 0, painterSeconds = 0, coldSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        direct.draw(Text());
        const auto t1 = Clock::now();
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 255);
        kind1.button.DrawText(kind1.state, colour.data(), alpha.data(), size);
        benchmark::DoNotOptimize(colour.data());
        const auto t2 = Clock::now();
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qtext);
        }
        benchmark::DoNotOptimize(image.constBits());
        const auto t3 = Clock::now();
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 255);
        kind0.button.DrawText(kind0.state, colour.data(), alpha.data(), size);
        benchmark::DoNotOptimize(colour.data());
        const auto t4 = Clock::now();
        GfLineCache::Instance().Clear();
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 255);
        const auto t5 = Clock::now();
        kind1.button.DrawText(kind1.state, colour.data(), alpha.data(), size);
        benchmark::DoNotOptimize(colour.data());
        coldSeconds += std::chrono::duration<double>(Clock::now() - t5).count();
        directSeconds += std::chrono::duration<double>(t1 - t0).count();
        kind1Seconds += std::chrono::duration<double>(t2 - t1).count();
        painterSeconds += std::chrono::duration<double>(t3 - t2).count();
        kind0Seconds += std::chrono::duration<double>(t4 - t3).count();
    }
    const double n = static_cast<double>(state.iterations());
    g_direct = directSeconds / n;
    g_kind1 = kind1Seconds / n;
    g_kind0 = kind0Seconds / n;
    g_painter = painterSeconds / n;
    g_kind1Cold = coldSeconds / n;
    state.counters["direct_ms"] = g_direct * 1e3;
    state.counters["button_kind1_ms"] = g_kind1 * 1e3;
    state.counters["button_kind0_ms"] = g_kind0 * 1e3;
    state.counters["qpainter_ms"] = g_painter * 1e3;
}

}  // namespace

BENCHMARK(BM_ButtonText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Fonts for QPainter need a GUI application; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FGGraphics::CGfFontCache::releaseInstance();
    if (g_direct > 0 && g_painter > 0) {
        std::printf("\n%zu characters at %d pt, %d px wide, word wrap\n", Text().size(), kSize, kWidth);
        std::printf("direct (HarfBuzz + FreeType)      %8.3f ms\n", g_direct * 1e3);
        std::printf("QPainter::drawText on a QImage    %8.3f ms\n", g_painter * 1e3);
        std::printf("CFGButton::DrawText, kind 1       %8.3f ms\n", g_kind1 * 1e3);
        std::printf("CFGButton::DrawText, kind 0       %8.3f ms\n", g_kind0 * 1e3);
        std::printf("kind 1, laid out (cache cleared)  %8.3f ms\n", g_kind1Cold * 1e3);
        const double r1 = g_kind1 / g_direct, r2 = g_kind1 / g_painter;
        std::printf("kind 1 / direct   = %.2fx (goal <= 1.50x): %s\n", r1, r1 <= 1.5 ? "met" : "MISSED");
        std::printf("kind 1 / QPainter = %.2fx (goal <= 1.00x): %s\n", r2, r2 <= 1.0 ? "met" : "MISSED");
        std::printf("kind 0 / direct   = %.2fx, kind 0 / QPainter = %.2fx\n", g_kind0 / g_direct, g_kind0 / g_painter);
        std::printf("kind 1 laid out / QPainter = %.2fx\n", g_kind1Cold / g_painter);
    }
    return 0;
}
