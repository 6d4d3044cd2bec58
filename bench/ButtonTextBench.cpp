// A 2,000-character multi-line button text laid out and drawn through
// CFGButton::DrawText (word wrap, both text rendering kinds), against the
// same text drawn directly and by QPainter::drawText on a QImage (Qt's
// raster engine, used in the benchmarks only), in interleaved rounds of
// processor time (of the whole process: Qt may draw on threads of its own):
//   - "kind 1, laid out": kind 1 with the line cache emptied before each
//     drawing, so that it lays the text out as a first drawing does;
//   - "direct": ICU bidi levels, hb_shape and ICU line breaks called
//     directly, glyphs rendered by FreeType once and kept, blended onto a
//     24-bit canvas (TextBenchCommon.h); goal: kind 1 laid out at most 1.5
//     times the direct path;
//   - "kind 1": kind 1 redrawing the same text, which finds its lines in the
//     line cache as a page redraw does; goal: at most 1.0 times QPainter;
//   - "kind 0": the glyph-run drawer, reported beside.
#include "BenchRounds.h"
#include "BenchTextScene.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfLineCache.h"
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

struct ButtonPath {
    bench::KindView view;
    CFGButton button;
    CFGButtonState* state = nullptr;
    std::vector<std::uint8_t> colour = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight);
    explicit ButtonPath(int kind) : view(kind), button(1, 1, 1, &view)
    {
        *static_cast<CFGRect*>(&button) = CFGRect::FromSize(0, 0, kWidth, kHeight);
        auto s = std::make_unique<CFGButtonState>(1);
        std::int32_t changed = 0;
        s->SetProperty(kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"), &changed);
        s->SetProperty(kPropStateFontSize, VARIANT::I2(kSize), &changed);
        s->SetProperty(kPropStateText, VARIANT::Bstr(TextCodec::Utf16ToCp1252(Text())), &changed);
        s->SetProperty(kPropStateTextJustification, VARIANT::I2(1), &changed);
        s->SetProperty(kPropStateTextColor, VARIANT::Bstr("#FFFFFF"), &changed);
        s->SetProperty(kPropStateWordWrap, VARIANT::Bool(true), &changed);
        state = s.get();
        button.AddState(std::move(s), 1);
        button.SetDisplayState(1);
    }
    void draw()
    {
        std::fill(colour.begin(), colour.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 255);
        button.DrawText(state, colour.data(), alpha.data(), FGSize{kWidth, kHeight});
        benchmark::DoNotOptimize(colour.data());
    }
};

struct Painter {
    Painter()
    {
        const int fontId = QFontDatabase::addApplicationFont(FontTest::kDejaVuSans);
        font = QFont(fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId).value(0) : QString("DejaVu Sans"));
        // 12 points at 96 dots per inch, as the font engine sizes its faces.
        font.setPixelSize(kSize * 96 / 72);
    }
    void draw()
    {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    QFont font;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    const QString text = QString::fromUtf16(Text().data(), static_cast<qsizetype>(Text().size()));
};

struct Scene {
    Scene()
    {
        if (!direct.open()) std::abort();
    }
    Direct direct;
    ButtonPath kind1{1}, kind0{0};
    Painter painter;
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

void BM_ButtonKind1(benchmark::State& state)
{
    for (auto _ : state) TheScene().kind1.draw();
}
void BM_ButtonKind1LaidOut(benchmark::State& state)
{
    for (auto _ : state) {
        GfLineCache::Instance().Clear();
        TheScene().kind1.draw();
    }
}
void BM_ButtonKind0(benchmark::State& state)
{
    for (auto _ : state) TheScene().kind0.draw();
}
void BM_Direct(benchmark::State& state)
{
    for (auto _ : state) TheScene().direct.draw(Text());
}
void BM_QPainter(benchmark::State& state)
{
    for (auto _ : state) TheScene().painter.draw();
}

}  // namespace

BENCHMARK(BM_ButtonKind1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonKind1LaidOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonKind0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fonts for QPainter need a GUI application; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    const bench::CDejaVuSansFonts fonts;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Scene& s = TheScene();
    // Each sample is the mean of a few drawings in a row.
    auto timed = [](auto&& pass) {
        return [pass]() mutable {
            const auto start = CBenchProcessClock::now();
            for (int i = 0; i < 3; ++i) pass();
            return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count() / 3;
        };
    };
    CBenchRounds rounds;
    const std::size_t laidOut = rounds.AddSide("kind 1, laid out", timed([&] {
        GfLineCache::Instance().Clear();
        s.kind1.draw();
    }));
    const std::size_t direct = rounds.AddSide("direct", timed([&] { s.direct.draw(Text()); }));
    const std::size_t kind1 = rounds.AddSide("kind 1", timed([&] { s.kind1.draw(); }));
    const std::size_t painter = rounds.AddSide("QPainter", timed([&] { s.painter.draw(); }));
    const std::size_t kind0 = rounds.AddSide("kind 0", timed([&] { s.kind0.draw(); }));
    rounds.Run(15);
    std::printf("\n%zu characters at %d pt, %d px wide, word wrap; median ms of %zu rounds:\n", Text().size(), kSize,
                kWidth, rounds.Rounds());
    for (std::size_t side : {laidOut, direct, kind1, painter, kind0}) rounds.PrintSide(side, "ms");
    rounds.PrintRatioAtMost(laidOut, direct, 1.5);
    rounds.PrintRatioAtMost(kind1, painter, 1.0);
    rounds.PrintRatio(kind0, direct);
    rounds.PrintRatio(kind0, painter);
    FGGraphics::CGfFontCache::releaseInstance();
    return 0;
}
