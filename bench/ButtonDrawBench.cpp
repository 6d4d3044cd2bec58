// Button drawing against QPainter's raster engine, in interleaved rounds of
// the whole process's processor time (QPainter draws on a thread pool):
//   - our side: 200 buttons drawn into a 1920 x 1080 surface of the surface
//     kit; 150 with border pieces (tinted), a gradient fill and a bitmap with
//     alpha, 50 with a tintmask over a gradient fill and a bitmap; linear,
//     radial and sweep gradients in turn; every button with a centred label
//     in DejaVu Sans (the paragraph drawer). Warm: the gradients are cached
//     in the states and the labels' lines in the line cache after the first
//     draw. Cold: every state cache and the line cache emptied first, as on
//     the first draw of a page.
//   - QPainter: the same rectangles on a 1920 x 1080 QImage (RGB32): linear,
//     radial and conical gradient fills, the same border pieces tiled with
//     drawImage (tinted once beforehand), the bitmap blit, the tintmask as
//     a layer masked with DestinationIn, and the labels with drawText.
//   - one memcpy of the surface's bytes, the physical limit.
// Printed: the median times, the cold ratio (goal <= 1.0 x QPainter), the
// warm ratio (goal <= 1.0 x QPainter), and the memcpy.
#include "bench/BenchBorderScene.h"
#include "bench/BenchRounds.h"
#include "bench/BenchTextScene.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfLineCache.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageCache.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QConicalGradient>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 20, kRows = 10, kButtonW = 90, kButtonH = 100;
using bench::kCorner;
using bench::kEdge;
using bench::Rgba;

QImage ToQImage(const Rgba& image)
{
    QImage q(image.w, image.h, QImage::Format_ARGB32);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            const std::uint8_t* p = &image.pixels[static_cast<std::size_t>(4 * (y * image.w + x))];
            q.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    return q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::string Label(int i)
{
    return "Button " + std::to_string(i + 1);
}

struct Scene {
    std::string folder;
    // The page view the buttons are drawn for: the paragraph drawer (text
    // rendering kind 1, that of the panel types of today).
    bench::KindView view{1};
    std::unique_ptr<bench::CDejaVuSansFonts> fonts;
    QFont font;
    CImageCache images;
    CBorderCache borders;
    std::unique_ptr<bench::BorderSource> source;
    std::unique_ptr<CPanelAccess> access;
    std::vector<std::unique_ptr<CFGButton>> buttons;
    std::int32_t surface = -1;
    // QPainter side.
    QImage target{kWidth, kHeight, QImage::Format_RGB32};
    QImage pieces[8];
    QImage bitmap, mask;
    std::vector<int> kinds;  // 0 border, 1 tintmask
    std::vector<int> fills;  // 1 radial, 2 sweep, 3 linear
    std::vector<std::uint8_t> frame, copy;
};

Scene& TheScene()
{
    static Scene* scene = [] {
        auto* s = new Scene;
        char pattern[] = "/tmp/rvl-bench-buttons-XXXXXX";
        s->folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        const std::string f = s->folder + "/";
        const std::vector<std::string> files =
            bench::WriteBorderPieces(f, [&](int i, const Rgba& colour, const Rgba& alpha) {
                // The QPainter piece: the colour tinted once (mask 128 toward
                // the border colour), with the alpha file's transparency.
                const int w = colour.w, h = colour.h;
                QImage q(w, h, QImage::Format_ARGB32);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const std::uint8_t* c = &colour.pixels[static_cast<std::size_t>(4 * (y * w + x))];
                        const int a = alpha.pixels[static_cast<std::size_t>(4 * (y * w + x) + 1)];
                        const auto mix = [](int p, int t) { return (p * 128 + t * 127) / 255; };
                        q.setPixel(x, y, qRgba(mix(c[0], 0x30), mix(c[1], 0x60), mix(c[2], 0x90), a));
                    }
                s->pieces[i] = q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            });
        const Rgba bitmap = bench::BenchBitmap();
        const Rgba mask = bench::BenchMask();
        bench::WritePng(f + "bitmap.png", bitmap, 4);
        bench::WritePng(f + "mask.png", mask, 4);
        s->bitmap = ToQImage(bitmap);
        // The mask as QPainter uses it: its red channel times its alpha.
        QImage qm(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                qm.setPixel(x, y, qRgba(0, 0, 0, (4 * x) * (255 - 2 * y) / 255));
        s->mask = qm.convertToFormat(QImage::Format_ARGB32_Premultiplied);

        s->source = std::make_unique<bench::BorderSource>(files);
        s->borders.LoadDefinitions(s->source.get());
        s->access = std::make_unique<CPanelAccess>(nullptr, 1);
        s->access->SetInstallFolder(s->folder);
        s->access->m_imageCache = &s->images;
        s->access->m_borderCache = &s->borders;
        s->fonts = std::make_unique<bench::CDejaVuSansFonts>();
        const int fontId = QFontDatabase::addApplicationFont(FontTest::kDejaVuSans);
        s->font = QFont(fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId).value(0) : QString("DejaVu Sans"));
        // 12 points at 96 dots per inch, as the font engine sizes its faces.
        s->font.setPixelSize(16);

        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        s->surface = kit.AllocSurface(kWidth, kHeight);
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int col = i % kColumns, row = i / kColumns;
            auto button = std::make_unique<CFGButton>(1, 1, i + 1, &s->view);
            *static_cast<CFGRect*>(button.get()) = CFGRect::FromSize(col * 96, row * 108, kButtonW, kButtonH);
            button->SetPanelAccess(s->access.get());
            button->SetBorderCache(&s->borders);
            button->SetProjectFolder(s->folder);
            const int kind = i % 4 == 3 ? 1 : 0;
            const int fill = 1 + i % 3;
            auto state = std::make_unique<CFGButtonState>(1);
            std::int32_t changed = 0;
            auto colours = SafeArrayCreateVector(VT_BSTR, 0, 3);
            colours->At(0) = VARIANT::Bstr("#FF204080");
            colours->At(1) = VARIANT::Bstr("#80C02080");
            colours->At(2) = VARIANT::Bstr("#2040FFFF");
            state->SetProperty(0x409, VARIANT::I2(static_cast<std::int16_t>(fill)), &changed);
            state->SetProperty(0x40B, VARIANT::Array(std::move(*colours)), &changed);
            state->SetProperty(0x40D, VARIANT::I2(60), &changed);
            state->SetProperty(0x40E, VARIANT::I2(50), &changed);
            state->SetProperty(0x40F, VARIANT::I2(50), &changed);
            state->SetProperty(0x408, VARIANT::Bstr("#306090"), &changed);
            state->SetProperty(kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"), &changed);
            state->SetProperty(kPropStateFontSize, VARIANT::I2(12), &changed);
            state->SetProperty(kPropStateText, VARIANT::Bstr(Label(i)), &changed);
            state->SetProperty(kPropStateTextJustification, VARIANT::I2(5), &changed);
            state->SetProperty(kPropStateTextColor, VARIANT::Bstr("#FFFFFF"), &changed);
            if (kind == 0)
                state->SetProperty(0x406, VARIANT::Bstr("bench"), &changed);
            else
                state->SetProperty(0x407, VARIANT::Bstr("mask.png"), &changed);
            state->SetBitmapEntryProperty(0, 1, 0x501, VARIANT::Bstr("bitmap.png"), &changed);
            button->AddState(std::move(state), 1);
            button->SetDisplayState(1);
            s->buttons.push_back(std::move(button));
            s->kinds.push_back(kind);
            s->fills.push_back(fill);
        }
        s->frame.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, 7);
        s->copy.assign(s->frame.size(), 0);
        return s;
    }();
    return *scene;
}

void DrawOurs(Scene& s, bool cold)
{
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    kit.SelectSurface(s.surface);
    kit.SetClip(0, kWidth - 1, 0, kHeight - 1);
    if (cold)
        GfLineCache::Instance().Clear();
    for (auto& button : s.buttons) {
        if (cold)
            button->DropStateCaches();
        button->Draw(0);
    }
}

QBrush GradientBrush(int fill, const QRect& r)
{
    const QColor stops[3] = {QColor(0xFF, 0x20, 0x40, 0x80), QColor(0x80, 0xC0, 0x20, 0x80), QColor(0x20, 0x40, 0xFF, 0xFF)};
    const auto setStops = [&](QGradient& g) {
        g.setColorAt(0.0, stops[0]);
        g.setColorAt(0.5, stops[1]);
        g.setColorAt(1.0, stops[2]);
    };
    if (fill == 1) {
        QRadialGradient g(r.center(), 60);
        setStops(g);
        return QBrush(g);
    }
    if (fill == 2) {
        QConicalGradient g(r.center(), 90);
        setStops(g);
        return QBrush(g);
    }
    QLinearGradient g(r.topLeft(), r.topRight());
    setStops(g);
    return QBrush(g);
}

void DrawTiles(QPainter& p, const QImage& piece, int x0, int y0, int length, bool horizontal)
{
    const int step = horizontal ? piece.width() : piece.height();
    for (int at = 0; at < length; at += step) {
        const int rest = std::min(step, length - at);
        if (horizontal)
            p.drawImage(QPoint(x0 + at, y0), piece, QRect(0, 0, rest, piece.height()));
        else
            p.drawImage(QPoint(x0, y0 + at), piece, QRect(0, piece.height() - rest, piece.width(), rest));
    }
}

void DrawQPainter(Scene& s)
{
    QPainter p(&s.target);
    p.setFont(s.font);
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        const CFGButton& b = *s.buttons[i];
        const QRect r(b.left, b.top, kButtonW, kButtonH);
        const QPoint bitmapAt(r.left() + (kButtonW - 32) / 2, r.top() + (kButtonH - 32) / 2);
        if (s.kinds[i] == 1) {
            QImage layer(kButtonW, kButtonH, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            QPainter lp(&layer);
            lp.fillRect(QRect(0, 0, kButtonW, kButtonH), GradientBrush(s.fills[i], QRect(0, 0, kButtonW, kButtonH)));
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.drawImage(QPoint((kButtonW - 64) / 2, (kButtonH - 64) / 2), s.mask);
            lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
            lp.drawImage(bitmapAt - r.topLeft(), s.bitmap);
            lp.end();
            p.drawImage(r.topLeft(), layer);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(Label(static_cast<int>(i))));
            continue;
        }
        p.fillRect(r, GradientBrush(s.fills[i], r));
        p.drawImage(bitmapAt, s.bitmap);
        const int L = r.left(), T = r.top(), R = r.left() + kButtonW, B = r.top() + kButtonH;
        p.drawImage(QPoint(L, T), s.pieces[0]);
        DrawTiles(p, s.pieces[4], L + kCorner, T, kButtonW - 2 * kCorner, true);
        p.drawImage(QPoint(R - kCorner, T), s.pieces[1]);
        DrawTiles(p, s.pieces[7], R - kEdge, T + kCorner, kButtonH - 2 * kCorner, false);
        p.drawImage(QPoint(R - kCorner, B - kCorner), s.pieces[3]);
        DrawTiles(p, s.pieces[6], L + kCorner, B - kEdge, kButtonW - 2 * kCorner, true);
        p.drawImage(QPoint(L, B - kCorner), s.pieces[2]);
        DrawTiles(p, s.pieces[5], L, T + kCorner, kButtonH - 2 * kCorner, false);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::fromStdString(Label(static_cast<int>(i))));
    }
}

void BM_OursWarm(benchmark::State& state)
{
    Scene& s = TheScene();
    DrawOurs(s, false);
    for (auto _ : state)
        DrawOurs(s, false);
}
BENCHMARK(BM_OursWarm)->Unit(benchmark::kMillisecond);

void BM_OursCold(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state)
        DrawOurs(s, true);
}
BENCHMARK(BM_OursCold)->Unit(benchmark::kMillisecond);

void BM_QPainter(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state)
        DrawQPainter(s);
}
BENCHMARK(BM_QPainter)->Unit(benchmark::kMillisecond);

double Milliseconds(CBenchProcessClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts for QPainter need a GUI application; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    Scene& s = TheScene();
    const auto first = CBenchProcessClock::now();
    DrawOurs(s, false);  // images loaded, gradients computed, glyphs rendered
    const double firstDraw = Milliseconds(first);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CBenchRounds rounds;
    const auto timed = [](auto&& pass) {
        return [pass]() mutable {
            const auto start = CBenchProcessClock::now();
            pass();
            return Milliseconds(start);
        };
    };
    const std::size_t cold = rounds.AddSide("ours, cold", timed([&] { DrawOurs(s, true); }));
    const std::size_t warm = rounds.AddSide("ours, warm", timed([&] { DrawOurs(s, false); }));
    const std::size_t painter = rounds.AddSide("QPainter", timed([&] { DrawQPainter(s); }));
    const std::size_t copy = rounds.AddSide("memcpy of the frame", timed([&] {
        std::memcpy(s.copy.data(), s.frame.data(), s.frame.size());
        benchmark::ClobberMemory();
    }));
    rounds.Run(15);
    std::printf("\n200 buttons with gradients and labels on 1920 x 1080, median ms of %zu rounds of process time:\n",
                rounds.Rounds());
    for (std::size_t side : {cold, warm, painter, copy})
        rounds.PrintSide(side, "ms");
    std::printf("  ours, very first draw (files read)  %10.3f ms\n", firstDraw);
    rounds.PrintRatioAtMost(cold, painter, 1.0);
    rounds.PrintRatioAtMost(warm, painter, 1.0);
    rounds.PrintRatio(warm, copy);
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
    s.fonts.reset();
    return 0;
}
