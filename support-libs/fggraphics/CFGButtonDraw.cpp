// The button compositor: the picture is built layer by layer in two private
// buffers (colour and alpha, rows bottom-up) and then put onto the current
// surface of the surface kit within its clip limits.
#include "support-libs/fggraphics/CFGButton.h"

#include "model/core/PropertyDictionary.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButtonParts.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support-libs/fggraphics/FGUtility.h"
#include "support-libs/fggraphics/IFGButtonView.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTraceFile = "FGButton";

// The rows of a picture being composed that reach the surface (bottom-up,
// half-open runs), when the surface samples only some: the big layers (the
// fill and the images) are drawn only there. Every layer works row by row,
// so the rows drawn come out as they would with all rows drawn; the others
// keep what the buffers held (the compositor's reused buffers are always
// initialised) and are never put onto the surface. Keyed by the picture's
// colour buffer, so that a picture composed meanwhile does not take them.
struct PictureRows {
    const unsigned char* colour = nullptr;
    const unsigned char* alpha = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
};
PictureRows* g_pictureRows = nullptr;  // guarded by the render mutex

const PictureRows* RowsOf(const unsigned char* colour)
{
    return g_pictureRows != nullptr && g_pictureRows->colour == colour ? g_pictureRows : nullptr;
}

const PictureRows* RowsOfAlpha(const unsigned char* alpha)
{
    return g_pictureRows != nullptr && g_pictureRows->alpha == alpha ? g_pictureRows : nullptr;
}

// A plain solid fill that is the picture's first layer waits until the next
// layer: when that is an opaque image covering the whole picture, every
// byte the fill would write is overwritten by the image, and the fill is
// left out. Keyed by the picture's colour buffer like the rows.
struct DeferredFill {
    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    FGSize size{};
    bool pending = false;
    unsigned char blue = 0, green = 0, red = 0, opacity = 0;
};
DeferredFill* g_deferredFill = nullptr;  // guarded by the render mutex

DeferredFill* DeferredFillOf(const unsigned char* colour)
{
    return g_deferredFill != nullptr && g_deferredFill->colour == colour ? g_deferredFill : nullptr;
}

// Writes a solid colour and alpha into a picture (in the rows that reach
// the surface).
void WriteSolidFill(unsigned char* colour, unsigned char* alpha, FGSize size, const unsigned char px[3],
                    unsigned char a)
{
    const std::size_t w = static_cast<std::size_t>(size.width);
    std::vector<unsigned char> pattern;
    if (px[0] != px[1] || px[1] != px[2]) {
        pattern.resize(3 * w);
        CFGSurfaceKit::FillPixelTriples(pattern.data(), w, px[0], px[1], px[2]);
    }
    const auto fillRows = [&](std::int32_t from, std::int32_t to) {
        const std::size_t first = static_cast<std::size_t>(from), count = static_cast<std::size_t>(to - from);
        if (pattern.empty()) {
            std::memset(colour + 3 * w * first, px[0], 3 * w * count);
        } else {
            for (std::size_t y = first; y < first + count; ++y)
                std::memcpy(colour + 3 * w * y, pattern.data(), 3 * w);
        }
        std::memset(alpha + w * first, a, w * count);
    };
    if (const PictureRows* rows = RowsOf(colour)) {
        for (const auto& run : rows->runs)
            fillRows(run.first, run.second);
    } else {
        fillRows(0, size.height);
    }
}

void SpoilStageOf(const unsigned char* colour);

// Writes a waiting fill, unless 'covered' (the layer that follows replaces
// every pixel of the picture).
void SettleFill(const unsigned char* colour, bool covered)
{
    DeferredFill* fill = DeferredFillOf(colour);
    if (fill == nullptr || !fill->pending)
        return;
    fill->pending = false;
    if (!covered) {
        // A fill written before the image is laid down (two fill layers)
        // overwrites what the kept image left in the buffers.
        SpoilStageOf(colour);
        const unsigned char px[3] = {fill->blue, fill->green, fill->red};
        WriteSolidFill(fill->colour, fill->alpha, fill->size, px, fill->opacity);
    }
}

// The compositor's buffers, kept from one picture to the next of the same
// size (drawing holds the render mutex). A picture composed while they are
// in use gets buffers of its own; very large ones are not kept.
//
// A picture whose first layer is an opaque image over all of it (its fill
// left out, as the image replaces every byte) holds that image's pixels
// under the later layers. The buffers remember which image was laid down,
// and where the layers after it wrote (noted by the blends, cut-outs and
// glyph rows that wrote them). The next picture that lays down the same
// image the same way puts the image back in those places only: every
// other byte it would write is the same already.
struct ImageStage {
    const CImageDef* image = nullptr;
    std::uint64_t serial = 0;  // the image's load: a file read again is another
    const unsigned char* pixels = nullptr;
    std::int32_t imageWidth = 0, imageHeight = 0;
    std::int64_t x = 0, fromBottom = 0;
    const unsigned char* colour = nullptr;  // the picture buffers and size
    std::int32_t width = 0, height = 0;
    bool everyRow = true;
    std::vector<RowRun> runs;  // else the rows drawn
    bool operator==(const ImageStage&) const = default;
};

struct ScratchPicture {
    FGButtonParts::Picture picture;
    bool inUse = false;
    // Valid only while stageKept: the last drawing ended with the stage under
    // its later layers, and every place they wrote is in 'damage'.
    ImageStage stage;
    bool stageKept = false;
    std::vector<PictureDamageRect> damage;
};

// The stage of the drawing in hand into the kept buffers (guarded by the
// render mutex; keyed by the picture's colour buffer like the rows).
struct StageInHand {
    const unsigned char* colour = nullptr;
    ScratchPicture* scratch = nullptr;
    bool reusable = false;  // the buffers held a kept stage when the drawing began
    bool laid = false;      // the stage is down; later writes are noted
    bool spoiled = false;   // something may have written that is not noted
    PictureDamage outer;
};
StageInHand* g_stageInHand = nullptr;

StageInHand* StageInHandOf(const unsigned char* colour)
{
    return g_stageInHand != nullptr && g_stageInHand->colour == colour ? g_stageInHand : nullptr;
}

void SpoilStageOf(const unsigned char* colour)
{
    if (StageInHand* stage = StageInHandOf(colour))
        stage->spoiled = true;
}
constexpr std::int64_t kScratchMaxPixels = std::int64_t{2048} * 2048;

ScratchPicture& Scratch()
{
    static ScratchPicture scratch;
    return scratch;
}

// One tile of a border piece as TileBorder places it.
struct BorderTile {
    std::int32_t piece, left, top, right, bottom, x, y;
};

// The tiles of a border around a W x H picture, with the whole tiles that
// follow one another along an edge joined into one: a strip of 'count'
// copies of the piece side by side (across) or one above the other.
// Drawing a strip is drawing its tiles, as the tiles never overlap; it saves
// a call per tile row.
struct BorderRun {
    BorderTile tile;  // the first tile across, the lowest one down
    std::int32_t count = 1;
    bool across = false;
};

std::vector<BorderRun> BorderRuns(const FGButtonParts::BorderPieces& pieces, std::int32_t W, std::int32_t H)
{
    std::vector<BorderRun> runs;
    runs.reserve(16);
    const auto whole = [&](const BorderTile& tile) {
        const auto& piece = pieces[static_cast<std::size_t>(tile.piece)];
        return tile.left == 0 && tile.top == 0 && tile.right == piece.width && tile.bottom == piece.height;
    };
    FGButtonParts::TileBorder(pieces, W, H,
                              [&](std::int32_t i, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                                  std::int32_t x, std::int32_t y) {
                                  const BorderTile tile{i, l, t, r, b, x, y};
                                  if (!runs.empty() && runs.back().tile.piece == i && whole(tile)
                                      && whole(runs.back().tile)) {
                                      BorderRun& last = runs.back();
                                      const auto& piece = pieces[static_cast<std::size_t>(i)];
                                      const std::int64_t nextAcross =
                                          static_cast<std::int64_t>(last.tile.x) + std::int64_t{last.count} * piece.width;
                                      const std::int64_t nextDown = static_cast<std::int64_t>(last.tile.y) - piece.height;
                                      if ((last.count == 1 || last.across) && y == last.tile.y && x == nextAcross) {
                                          last.across = true;
                                          ++last.count;
                                          return;
                                      }
                                      if ((last.count == 1 || !last.across) && x == last.tile.x && y == nextDown) {
                                          last.across = false;
                                          last.tile.y = y;
                                          ++last.count;
                                          return;
                                      }
                                  }
                                  runs.push_back({tile, 1, false});
                              });
    return runs;
}

// 'count' copies of a bottom-up buffer of w x h pixels of 'bytes' bytes each,
// side by side or one above the other (identical pieces, so their order
// does not matter). Null when there is no buffer or no memory.
std::vector<unsigned char> RepeatPiece(const unsigned char* buffer, std::int32_t w, std::int32_t h, std::size_t bytes,
                                       std::int32_t count, bool across)
{
    std::vector<unsigned char> out;
    if (buffer == nullptr)
        return out;
    const std::size_t row = static_cast<std::size_t>(w) * bytes;
    out.resize(row * static_cast<std::size_t>(h) * static_cast<std::size_t>(count));
    unsigned char* to = out.data();
    if (across) {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t k = 0; k < count; ++k, to += row)
                std::memcpy(to, buffer + row * static_cast<std::size_t>(y), row);
    } else {
        for (std::int32_t k = 0; k < count; ++k, to += row * static_cast<std::size_t>(h))
            std::memcpy(to, buffer, row * static_cast<std::size_t>(h));
    }
    return out;
}

// The same for a 1-bit mask whose rows start on whole bytes.
std::vector<unsigned char> RepeatMask(const unsigned char* mask, std::int32_t w, std::int32_t h, std::int32_t count,
                                      bool across)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(w) + 7) / 8;
    if (!across)
        return RepeatPiece(mask, static_cast<std::int32_t>(rowBytes), h, 1, count, false);
    std::vector<unsigned char> out;
    if (mask == nullptr)
        return out;
    const std::size_t width = static_cast<std::size_t>(w) * static_cast<std::size_t>(count);
    const std::size_t outRow = (width + 7) / 8;
    out.assign(outRow * static_cast<std::size_t>(h), 0);
    for (std::int32_t y = 0; y < h; ++y) {
        const unsigned char* from = mask + rowBytes * static_cast<std::size_t>(y);
        unsigned char* to = out.data() + outRow * static_cast<std::size_t>(y);
        if (w % 8 == 0) {
            // Whole bytes: the row's bytes repeated.
            for (std::int32_t k = 0; k < count; ++k)
                std::memcpy(to + rowBytes * static_cast<std::size_t>(k), from, rowBytes);
            continue;
        }
        for (std::size_t bit = 0; bit < width; ++bit) {
            const std::size_t source = bit % static_cast<std::size_t>(w);
            if (from[source >> 3] & (0x80 >> (source & 7)))
                to[bit >> 3] = static_cast<unsigned char>(to[bit >> 3] | (0x80 >> (bit & 7)));
        }
    }
    return out;
}

// What a border layer was prepared from: the pieces' buffers, sizes and
// bytes, the tint and the picture size. Every state of a button mostly has
// the same, so the prepared layer is kept while the next one matches.
struct BorderKey {
    std::vector<const unsigned char*> buffers;
    std::vector<std::int32_t> numbers;
    std::vector<unsigned char> bytes;

    // Starts a key again; the storage is kept for the next draw.
    void Restart(std::initializer_list<std::int32_t> first)
    {
        buffers.clear();
        numbers.assign(first);
        bytes.clear();
    }
    void AddPiece(const FGButtonParts::PieceView& piece, std::size_t bytesPerRow)
    {
        buffers.push_back(piece.buffer);
        numbers.push_back(piece.width);
        numbers.push_back(piece.height);
        if (piece.buffer != nullptr && piece.width > 0 && piece.height > 0)
            bytes.insert(bytes.end(), piece.buffer, piece.buffer + bytesPerRow * static_cast<std::size_t>(piece.height));
    }
    bool operator==(const BorderKey&) const = default;
};

// One blend or cut-out of a prepared border layer: a source (a piece, its
// tinted copy or a strip of copies) and the rectangle of it that is placed.
struct PreparedTile {
    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    std::int32_t width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
};

struct PreparedBorder {
    bool valid = false;
    std::uint64_t version = 0;  // another for each preparation
    // Of the cut-out: the colour border preparation whose opaque tiles were
    // checked against it, and whether they cover every pixel it cuts.
    std::uint64_t checkedAgainst = 0;
    bool covered = false;
    BorderKey key;
    BorderKey next;  // the key of the draw in hand, reused from draw to draw
    std::vector<PreparedTile> tiles;
    std::vector<std::vector<unsigned char>> owned;  // tinted pieces and strips

    unsigned char* Own(std::vector<unsigned char>&& bytes)
    {
        owned.push_back(std::move(bytes));
        return owned.back().data();
    }
};

// Whether the alpha plane of a w x h piece is 255 throughout the part of
// [left, right) x [top, bottom) inside it: then the tile blends as an opaque
// one (each of its pixels replaces the destination's), without the plane.
bool OpaqueIn(const unsigned char* alpha, std::int32_t w, std::int32_t h, std::int32_t left, std::int32_t top,
              std::int32_t right, std::int32_t bottom)
{
    if (alpha == nullptr)
        return true;
    const std::int32_t x0 = std::max(left, 0), x1 = std::min(right, w);
    const std::int32_t y0 = std::max(top, 0), y1 = std::min(bottom, h);
    for (std::int32_t y = y0; y < y1; ++y) {
        const unsigned char* row = alpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        if (x0 < x1 && !std::all_of(row + x0, row + x1, [](unsigned char a) { return a == 255; }))
            return false;
    }
    return true;
}

std::uint64_t NextPreparation()
{
    static std::uint64_t count = 0;  // guarded by the render mutex
    return ++count;
}

// Whether every pixel a cut-out's tiles cut in a W x H picture lies under an
// opaque tile of the colour border: each of those replaces the pixel's
// colour and alpha whatever they were, so the cut changes nothing.
bool CutCoveredByOpaqueTiles(const PreparedBorder& cut, const PreparedBorder& colour, std::int32_t W, std::int32_t H)
{
    std::vector<unsigned char> opaque(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
    // Destination pixel (X, Y) of a tile takes its pixel (X - x + left, Y - y + top).
    const auto each = [&](const PreparedTile& t, auto&& visit) {
        const std::int64_t x0 = std::max<std::int64_t>(std::max(t.left, 0) + std::int64_t{t.x} - t.left, 0);
        const std::int64_t y0 = std::max<std::int64_t>(std::max(t.top, 0) + std::int64_t{t.y} - t.top, 0);
        const std::int64_t x1 = std::min<std::int64_t>(std::min(t.right, t.width) + std::int64_t{t.x} - t.left, W);
        const std::int64_t y1 = std::min<std::int64_t>(std::min(t.bottom, t.height) + std::int64_t{t.y} - t.top, H);
        for (std::int64_t Y = y0; Y < y1; ++Y)
            for (std::int64_t X = x0; X < x1; ++X)
                if (!visit(X, Y, X - t.x + t.left, Y - t.y + t.top))
                    return false;
        return true;
    };
    for (const PreparedTile& t : colour.tiles)
        if (t.colour != nullptr && t.alpha == nullptr)
            each(t, [&](std::int64_t X, std::int64_t Y, std::int64_t, std::int64_t) {
                opaque[static_cast<std::size_t>(Y * W + X)] = 1;
                return true;
            });
    for (const PreparedTile& t : cut.tiles) {
        if (t.colour == nullptr)
            continue;
        const std::size_t rowBytes = (static_cast<std::size_t>(std::max(t.width, 0)) + 7) / 8;
        const bool all = each(t, [&](std::int64_t X, std::int64_t Y, std::int64_t sx, std::int64_t sy) {
            const unsigned char bits = t.colour[static_cast<std::size_t>(sy) * rowBytes + static_cast<std::size_t>(sx >> 3)];
            return (bits & (0x80 >> (sx & 7))) == 0 || opaque[static_cast<std::size_t>(Y * W + X)] != 0;
        });
        if (!all)
            return false;
    }
    return true;
}

// A cut-out waits for the colour border drawn right after it, which leaves
// it out when its opaque tiles cover every pixel it cuts (guarded by the
// render mutex; keyed by the picture's alpha plane).
struct DeferredCut {
    unsigned char* alpha = nullptr;
    FGSize size{};
    const std::vector<RowRun>* runs = nullptr;
    bool pending = false;
};
DeferredCut g_deferredCut;

// Guarded by the render mutex.
PreparedBorder& PreparedColourBorder()
{
    static PreparedBorder kept;
    return kept;
}

PreparedBorder& PreparedCutOut()
{
    static PreparedBorder kept;
    return kept;
}

// Draws the cut-out the border pieces left waiting, unless the colour
// border's prepared tiles (null: none) cover every pixel it cuts.
void SettleBorderCut(const PreparedBorder* colourBorder)
{
    if (!g_deferredCut.pending)
        return;
    g_deferredCut.pending = false;
    PreparedBorder& cut = PreparedCutOut();
    if (colourBorder != nullptr) {
        // Checked once for each pair of preparations.
        if (cut.checkedAgainst != colourBorder->version) {
            cut.covered = CutCoveredByOpaqueTiles(cut, *colourBorder, g_deferredCut.size.width, g_deferredCut.size.height);
            cut.checkedAgainst = colourBorder->version;
        }
        if (cut.covered)
            return;
    }
    for (const PreparedTile& t : cut.tiles)
        CutOutByMaskRectRows(t.colour, t.width, t.height, g_deferredCut.alpha, g_deferredCut.size.width,
                             g_deferredCut.size.height, t.left, t.top, t.right, t.bottom, t.x, t.y, g_deferredCut.runs);
}

}  // namespace

namespace FGButtonParts {

bool PictureSizeAllowed(std::int64_t width, std::int64_t height, int line)
{
    if (width >= 1 && height >= 1 && width * height <= CFGButton::kMaxPicturePixels)
        return true;
    if (width >= 1 && height >= 1) {
        TraceMessage("%s(%i) : ", kTraceFile, line);
        TraceMessage("ERROR: Picture of %lld x %lld pixels is too large to draw\n", static_cast<long long>(width),
                     static_cast<long long>(height));
    }
    return false;
}

void Picture::Free() noexcept
{
    FreeImageBuffer(&colour);
    FreeImageBuffer(&alpha);
    width = height = 0;
}

bool Picture::Allocate(std::int32_t w, std::int32_t h, std::int32_t colourFill, std::int32_t alphaFill)
{
    Free();
    if (!PictureSizeAllowed(w, h, __LINE__))
        return false;
    if (FAILED(AllocImageBuffer(&colour, w, h, 24, colourFill)) || FAILED(AllocImageBuffer(&alpha, w, h, 8, alphaFill))) {
        Free();
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Picture::Resample(const unsigned char* sourceColour, const unsigned char* sourceAlpha, std::int32_t sw,
                       std::int32_t sh, std::int32_t w, std::int32_t h)
{
    Free();
    if (sourceColour == nullptr || sw < 1 || sh < 1 || !PictureSizeAllowed(w, h, __LINE__))
        return false;
    if (FAILED(AllocImageBuffer(&colour, w, h, 24, -1))) {
        Free();
        return false;
    }
    if (FAILED(CFGSurfaceKit::ResampleImage(sourceColour, sw, sh, colour, w, h))) {
        Free();
        return false;
    }
    if (sourceAlpha != nullptr) {
        if (FAILED(AllocImageBuffer(&alpha, w, h, 8, -1))
            || FAILED(CFGSurfaceKit::ResamplePlane(sourceAlpha, sw, sh, alpha, w, h))) {
            Free();
            return false;
        }
    }
    width = w;
    height = h;
    return true;
}

}  // namespace FGButtonParts

using FGButtonParts::Picture;

std::uint32_t CFGButton::FillForm(std::uint32_t colour) noexcept
{
    const std::uint32_t rgb = colour & 0x00FFFFFFu;
    if (rgb == 0)
        return (colour & 0xFF000000u) | 0x010101u;
    if (rgb == 0x00FFFFFFu)
        return (colour & 0xFF000000u) | 0xFEFEFEu;
    return colour;
}

std::uint32_t CFGButton::TintForm(std::uint32_t colour) noexcept
{
    const std::uint32_t rgb = FillForm(colour) & 0x00FFFFFFu;
    const std::uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    return (blue << 16) | (green << 8) | red;
}

CBorderDef* CFGButton::FindBorder(const CFGButtonState* state) const
{
    if (state == nullptr || state->BorderName().empty())
        return nullptr;
    CBorderDef* border = nullptr;
    if (m_borderCache != nullptr)
        m_borderCache->GetBorder(state->BorderName(), &border);
    else if (m_panelAccess != nullptr)
        m_panelAccess->GetBorder(state->BorderName(), &border);
    if (border != nullptr && !border->IsLoaded())
        border->Load();
    return border;
}

CBorderDef::Insets CFGButton::BorderInsetsOf(const CFGButtonState* state) const
{
    CBorderDef::Insets insets;
    if (const CBorderDef* border = FindBorder(state))
        border->GetTextInsets(&insets);
    return insets;
}

// ---- entry points ----

void CFGButton::NormaliseTextInputStates()
{
    CFGButtonState* first = nullptr;
    CFGButtonState* second = nullptr;
    GetState(1, &first);
    GetState(2, &second);
    if (first && second)
        second->CopyTextFrom(*first);
    if (first)
        first->NormaliseForTextInput();
    if (second)
        second->NormaliseForTextInput();
}

HRESULT CFGButton::Draw(std::int32_t showInfo)
{
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    HRESULT hr = S_OK;
    switch (m_type) {
    case TypeBarGraph:
        DrawBarGraph(showInfo);
        break;
    case TypeListView:
        hr = DrawListView(showInfo);
        break;
    case TypeTextInput:
        NormaliseTextInputStates();
        hr = DrawButton(showInfo);
        break;
    default:
        hr = DrawButton(showInfo);
        break;
    }
    m_dirty = 0;
    return hr;
}

HRESULT CFGButton::DrawAt(const CFGRect& rect, std::int32_t showInfo)
{
    const CFGRect kept(left, top, right, bottom);
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    const HRESULT hr = Draw(showInfo);
    left = kept.left;
    top = kept.top;
    right = kept.right;
    bottom = kept.bottom;
    return hr;
}

namespace {

// The tintmask image of a state, scaled and placed for the button.
struct Tintmask {
    const unsigned char* colour = nullptr;
    const unsigned char* alpha = nullptr;
    std::int32_t width = 0, height = 0;
    std::int32_t x = 0, y = 0;  // y counted from the bottom
    Picture scaled;
    bool inUse = false;
};

}  // namespace

HRESULT CFGButton::DrawButton(std::int32_t showInfo)
{
    // The kit and the compositor's kept buffers are shared by every drawing.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    const CFGRect keptRect(left, top, right, bottom);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    m_dirty = 1;
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();

    const std::int64_t width = Width(), height = Height();
    const POINT origin = ToViewPoint(POINT{left, top});
    const CFGRect view(origin.x, origin.y, static_cast<std::int32_t>(std::min<std::int64_t>(origin.x + width - 1, INT32_MAX)),
                       static_cast<std::int32_t>(std::min<std::int64_t>(origin.y + height - 1, INT32_MAX)));
    std::int32_t minX = 0, maxX = -1, minY = 0, maxY = -1;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    const CFGRect clip(minX, minY, maxX, maxY);
    CFGRect part;
    Picture own;
    ScratchPicture& scratch = Scratch();
    const bool visible = width * height > 0 && minX <= maxX && minY <= maxY && part.Intersect(view, clip);
    CFGButtonState* state = visible ? GetCurrentState() : nullptr;
    std::vector<std::int32_t> order;
    if (state != nullptr && (FAILED(ParseDrawOrderText(state->DrawOrder(), &order)) || order.empty()))
        order = {1, 2, 3, 4, 5};
    // A picture whose first layer is the fill needs no clearing: the fill
    // writes every byte of it.
    const bool fillFirst = state != nullptr && order.front() == 1;
    // Rows of the kept buffers still lent to the surface are settled before
    // the buffers change.
    CFGSurface* const onto = kit.GetSurface(kit.CurrentSurface());
    if (onto != nullptr && !scratch.inUse && scratch.picture.colour != nullptr)
        onto->SettleRowsLentFrom(scratch.picture.colour, static_cast<std::size_t>(scratch.picture.width)
                                                             * static_cast<std::size_t>(scratch.picture.height) * 3);
    const bool scratchFits = visible && !scratch.inUse && width * height <= kScratchMaxPixels;
    const bool kept = scratchFits && scratch.picture.width == width && scratch.picture.height == height;
    bool ready = false;
    Picture* pictureBuffers = &own;
    if (kept) {
        pictureBuffers = &scratch.picture;
        ready = true;
    } else if (scratchFits) {
        pictureBuffers = &scratch.picture;
        ready = scratch.picture.Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0, 0);
    } else if (visible) {
        ready = own.Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0, 0);
    }
    PictureRows rows;
    PictureRows* const outerRows = g_pictureRows;
    std::vector<bool> rowsRead;
    PictureRowsRead outerRowsRead;
    bool rowsReadSet = false;
    DeferredFill deferred;
    DeferredFill* const outerFill = g_deferredFill;
    StageInHand stage;
    StageInHand* const outerStage = g_stageInHand;
    // Should a layer throw, the drawing's records are taken down again
    // (they point at this frame): a later drawing must not find them.
    struct Restore {
        PictureRows* rows;
        DeferredFill* fill;
        StageInHand* stageInHand;
        StageInHand& stage;
        const bool& rowsReadSet;
        PictureRowsRead& rowsRead;
        ScratchPicture& scratch;
        Picture* const& buffers;
        bool active = true;
        // What the drawing's end takes down.
        void Undo()
        {
            if (stage.laid)
                ExchangePictureDamage(stage.outer);
            g_pictureRows = rows;
            g_deferredFill = fill;
            g_stageInHand = stageInHand;
            if (rowsReadSet)
                ExchangePictureRowsRead(rowsRead);
            if (buffers == &scratch.picture)
                scratch.inUse = false;
        }
        ~Restore()
        {
            if (!active)
                return;
            g_deferredCut = {};  // a border's cut-out left waiting
            if (buffers == &scratch.picture)
                scratch.stageKept = false;
            Undo();
        }
    } restore{outerRows, outerFill, outerStage, stage, rowsReadSet, outerRowsRead, scratch, pictureBuffers};
    if (ready) {
        const bool useScratch = pictureBuffers == &scratch.picture;
        if (useScratch)
            scratch.inUse = true;
        // Picture row r lands on surface row view.bottom - r.
        const CFGSurface* target = kit.GetSurface(kit.CurrentSurface());
        if (target != nullptr && useScratch) {
            rows.colour = pictureBuffers->colour;
            rows.alpha = pictureBuffers->alpha;
            for (std::int32_t r = 0; r < pictureBuffers->height;) {
                const auto sampled = [&](std::int32_t row) {
                    const std::int64_t y = static_cast<std::int64_t>(view.bottom) - row;
                    return y >= INT32_MIN && target->IsRowSampled(static_cast<std::int32_t>(y));
                };
                if (!sampled(r)) {
                    ++r;
                    continue;
                }
                const std::int32_t from = r;
                while (r < pictureBuffers->height && sampled(r))
                    ++r;
                rows.runs.emplace_back(from, r);
            }
            if (rows.runs.size() == 1 && rows.runs.front() == std::make_pair(0, pictureBuffers->height))
                rows.runs.clear();  // every row
            if (!rows.runs.empty()) {
                g_pictureRows = &rows;
                rowsRead.assign(static_cast<std::size_t>(pictureBuffers->height), false);
                for (const auto& run : rows.runs)
                    std::fill(rowsRead.begin() + run.first, rowsRead.begin() + run.second, true);
                outerRowsRead = ExchangePictureRowsRead(
                    {pictureBuffers->colour, 3 * static_cast<std::size_t>(pictureBuffers->width),
                     static_cast<std::size_t>(pictureBuffers->height), &rowsRead});
                rowsReadSet = true;
            }
        }
        // Reused buffers are cleared where the fill will not write.
        if (kept && !fillFirst) {
            const std::size_t w = static_cast<std::size_t>(pictureBuffers->width);
            const auto clear = [&](std::int32_t from, std::int32_t to) {
                std::memset(pictureBuffers->colour + 3 * w * static_cast<std::size_t>(from), 0,
                            3 * w * static_cast<std::size_t>(to - from));
                std::memset(pictureBuffers->alpha + w * static_cast<std::size_t>(from), 0,
                            w * static_cast<std::size_t>(to - from));
            };
            if (g_pictureRows == &rows) {
                for (const auto& run : rows.runs)
                    clear(run.first, run.second);
            } else {
                clear(0, pictureBuffers->height);
            }
        }
        deferred.colour = pictureBuffers->colour;
        g_deferredFill = &deferred;
        if (useScratch) {
            // Whatever this drawing writes, the kept stage holds only if it
            // lays it down again.
            stage.reusable = kept && scratch.stageKept && fillFirst;
            scratch.stageKept = false;
            if (fillFirst && state != nullptr) {
                stage.colour = pictureBuffers->colour;
                stage.scratch = &scratch;
                g_stageInHand = &stage;
            }
        }
    }
    Picture& picture = *pictureBuffers;
    if (ready) {
        const FGSize size{picture.width, picture.height};
        if (state != nullptr) {
            Tintmask tint;
            if (m_type != TypeTextInput && m_type != TypeVirtualPC && m_type != TypeAnnotation
                && (m_buttonId >= 1 || m_pageId >= 502) && state->BorderName().empty()
                && !state->TintmaskImage().empty() && m_panelAccess != nullptr) {
                std::int32_t kind = 0;
                const std::string path = m_panelAccess->ResolveImagePath(m_projectFolder, state->TintmaskImage(), &kind);
                CImageDef* image = nullptr;
                m_panelAccess->GetImage(path, &image);
                unsigned char* c = nullptr;
                unsigned char* a = nullptr;
                std::int32_t iw = 0, ih = 0;
                if (image != nullptr && SUCCEEDED(image->GetPixels(&c, &a, &iw, &ih)) && c != nullptr && iw > 0
                    && ih > 0) {
                    tint.colour = c;
                    tint.alpha = a;
                    tint.width = iw;
                    tint.height = ih;
                    tint.inUse = true;
                    if (state->ScaleSetupImages() > 0 && (iw > size.width || ih > size.height)) {
                        std::int64_t nw = size.width, nh = size.height;
                        const double sx = static_cast<double>(size.width) / iw;
                        const double sy = static_cast<double>(size.height) / ih;
                        if (sy > sx)
                            nh = static_cast<std::int64_t>(ih * sx + 0.5);
                        else
                            nw = static_cast<std::int64_t>(iw * sy + 0.5);
                        const std::int32_t stretch = state->StretchSetupImages();
                        if (stretch == 1 || stretch == 3)
                            nw = std::max<std::int64_t>(nw, size.width);
                        if (stretch == 2 || stretch == 3)
                            nh = std::max<std::int64_t>(nh, size.height);
                        if (nw >= 1 && nh >= 1 && nw <= INT32_MAX && nh <= INT32_MAX
                            && tint.scaled.Resample(c, a, iw, ih, static_cast<std::int32_t>(nw),
                                                    static_cast<std::int32_t>(nh))) {
                            tint.colour = tint.scaled.colour;
                            tint.alpha = tint.scaled.alpha;
                            tint.width = tint.scaled.width;
                            tint.height = tint.scaled.height;
                        } else {
                            tint.inUse = false;
                        }
                    }
                    tint.x = size.width / 2 - tint.width / 2;
                    const std::int32_t fromTop = size.height / 2 - tint.height / 2;
                    tint.y = size.height - tint.height - fromTop;
                }
            }

            const std::int32_t blend = order.front() != 1 ? 1 : 0;
            for (const std::int32_t layer : order) {
                // Only the text and the border layers note where they write.
                if (stage.laid && layer != 3 && layer != 4 && layer != 5)
                    stage.spoiled = true;
                if (layer != 2)
                    SettleFill(picture.colour, false);
                switch (layer) {
                case 1:
                    DrawFill(state, picture.colour, picture.alpha, size, tint.inUse ? tint.colour : nullptr,
                             FGSize{tint.width, tint.height}, tint.x, tint.y, blend);
                    break;
                case 2:
                    DrawBitmap(state, picture.colour, picture.alpha, size);
                    break;
                case 4:
                    DrawText(state, picture.colour, picture.alpha, size);
                    break;
                case 5:
                    if (!tint.inUse) {
                        DrawBorderPieces(state, picture.alpha, size);
                        DrawBorder(state, picture.colour, picture.alpha, size);
                        SettleBorderCut(nullptr);
                    }
                    break;
                default:
                    break;
                }
            }
            SettleFill(picture.colour, false);
            if (tint.inUse && tint.alpha != nullptr)
                ScaleAlphaByChannel(tint.alpha, tint.width, tint.height, 3, picture.alpha, size.width, size.height,
                                    tint.x, tint.y);
            if (m_type == TypeJoystick)
                DrawSliderCursor(state, picture.colour, picture.alpha, size);
            else if (m_type == TypeBarGraph)
                DrawSlider(state, picture.colour, picture.alpha, size);
            else if (m_type == TypeSubPageView)
                DrawSubPageView(state, picture.colour, picture.alpha, size);
            // The steps below write without noting where.
            if (tint.inUse || m_type == TypeJoystick || m_type == TypeBarGraph || m_type == TypeSubPageView
                || state->OverallOpacity() < 255 || IsPopupMember())
                stage.spoiled = true;
            ApplyOpacity(state, picture.alpha, size);
        }
        if (showInfo || GetAppWindowInfo(nullptr, nullptr, nullptr))
            stage.spoiled = true;
        DrawAppWindowFrame(size, picture.colour, picture.alpha);
        if (showInfo)
            DrawInfoOverlay(picture.colour, picture.alpha, size);
        if (stage.laid) {
            ExchangePictureDamage(stage.outer);
            stage.laid = false;
            scratch.stageKept = !stage.spoiled;
        }

        // Only the kept buffers outlive this drawing: rows of others are
        // never lent to the surface.
        const bool takesRows = onto != nullptr && onto->TakesLentPictureRows();
        const bool lendable = pictureBuffers == &scratch.picture && part.left == view.left && part.top == view.top
            && part.right == view.right && part.bottom == view.bottom;
        if (takesRows && !lendable)
            onto->SetTakesLentPictureRows(false);
        if (part.left == view.left && part.top == view.top && part.right == view.right && part.bottom == view.bottom) {
            kit.MoveTo(view.left, view.bottom);
            kit.DisplayImageAlpha(picture.colour, picture.alpha, size.width, size.height);
        } else {
            unsigned char* colour = nullptr;
            unsigned char* alpha = nullptr;
            const std::int32_t cw = part.right - part.left + 1, ch = part.bottom - part.top + 1;
            const std::int32_t ox = part.left - view.left, oy = part.top - view.top;
            if (SUCCEEDED(CopyImageRect(&colour, picture.colour, ox, oy, size.width, size.height, cw, ch, 24))
                && SUCCEEDED(CopyImageRect(&alpha, picture.alpha, ox, oy, size.width, size.height, cw, ch, 8))) {
                kit.MoveTo(part.left, part.bottom);
                kit.DisplayImageAlpha(colour, alpha, cw, ch);
            }
            FreeImageBuffer(&colour);
            FreeImageBuffer(&alpha);
        }
        if (takesRows)
            onto->SetTakesLentPictureRows(true);
        DrawSelection();
    }
    restore.active = false;
    restore.Undo();
    left = keptRect.left;
    top = keptRect.top;
    right = keptRect.right;
    bottom = keptRect.bottom;
    return S_OK;
}

// ---- layers ----

void CFGButton::DrawFill(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size,
                         const unsigned char* tint, FGSize tintSize, std::int32_t tintX, std::int32_t tintY,
                         std::int32_t blend)
{
    if (state == nullptr || colour == nullptr || alpha == nullptr || size.width < 1 || size.height < 1)
        return;
    const std::uint32_t fill = FillForm(state->FillColor());
    const bool bars = state->VideoFill() != 0 || m_type == TypeVideo;
    const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    const std::int32_t rgb = static_cast<std::int32_t>(fill & 0x00FFFFFFu);
    const std::int32_t a = static_cast<std::int32_t>(fill >> 24);

    // A plain solid fill that replaces the picture is written in place (in
    // the rows that reach the surface), or waits for the next layer.
    if (!blend && state->FillType() == 0 && !bars && tint == nullptr) {
        const unsigned char px[3] = {static_cast<unsigned char>(rgb & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                                     static_cast<unsigned char>((rgb >> 16) & 0xFF)};
        if (DeferredFill* fill = DeferredFillOf(colour)) {
            fill->alpha = alpha;
            fill->size = size;
            fill->blue = px[0];
            fill->green = px[1];
            fill->red = px[2];
            fill->opacity = static_cast<unsigned char>(a);
            fill->pending = true;
            return;
        }
        WriteSolidFill(colour, alpha, size, px, static_cast<unsigned char>(a));
        return;
    }

    Picture fillPicture;
    if (!fillPicture.Allocate(size.width, size.height, rgb, a)) {
        // The picture stays clear, as a picture without a fill starts.
        if (!blend) {
            std::memset(colour, 0, pixels * 3);
            std::memset(alpha, 0, pixels);
        }
        return;
    }
    // A popup page hosting an application window is filled plainly.
    if (state->FillType() != 0 && !GetAppWindowInfo(nullptr, nullptr, nullptr))
        DrawGradient(state, size, fillPicture.colour, fillPicture.alpha);
    if (bars) {
        static const unsigned char kBars[7][3] = {
            {191, 191, 191}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 255}, {0, 0, 255}, {255, 0, 0},
        };  // blue, green, red
        const std::int32_t d = size.width / 7;
        const std::int32_t quarter = size.height / 4;
        for (std::int32_t y = 0; y < size.height; ++y) {
            unsigned char* row = fillPicture.colour + static_cast<std::size_t>(y) * size.width * 3;
            for (std::int32_t x = 0; x < size.width; ++x) {
                const unsigned char* px;
                static const unsigned char kDark[3] = {1, 1, 1}, kLight[3] = {254, 254, 254};
                if (y >= quarter) {
                    std::int32_t bar = x <= d ? 0 : 1 + (d > 0 ? (x - d - 1) / d : 6);
                    px = kBars[std::min(bar, 6)];
                } else {
                    const std::int32_t firstDark = 4 * d / 3, light = 5 * d / 4;
                    px = x <= firstDark ? kDark : (x <= firstDark + light ? kLight : kDark);
                }
                std::memcpy(row + 3 * x, px, 3);
            }
        }
        std::memset(fillPicture.alpha, 255, pixels);
    }
    if (tint != nullptr)
        ScaleAlphaByChannel(tint, tintSize.width, tintSize.height, 2, fillPicture.alpha, size.width, size.height, tintX,
                            tintY);
    if (blend) {
        BlendImage(fillPicture.colour, fillPicture.alpha, size.width, size.height, colour, alpha, size.width,
                   size.height, 0, 0, 1);
    } else {
        std::memcpy(colour, fillPicture.colour, pixels * 3);
        std::memcpy(alpha, fillPicture.alpha, pixels);
    }
}

void CFGButton::DrawBitmap(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (state == nullptr || colour == nullptr || alpha == nullptr)
        return;
    const CBorderDef::Insets insets = BorderInsetsOf(state);
    m_borderInsets = CFGRect(insets.left, insets.top, insets.right, insets.bottom);
    if (m_panelAccess == nullptr)
        return;

    std::vector<CFGButtonState::BitmapEntry> entries;
    const bool virtualPC = m_type == TypeVirtualPC;
    if (virtualPC) {
        CFGButtonState::BitmapEntry entry;
        entry.fileName = "virtualPC.png";
        entries.push_back(entry);
    } else {
        entries = state->BitmapEntries();
        // Under an application window's frame only the first image shows.
        if (entries.size() > 1 && GetAppWindowInfo(nullptr, nullptr, nullptr))
            entries.resize(1);
    }
    for (const auto& entry : entries) {
        if (entry.fileName.empty())
            continue;
        std::int32_t kind = 0;
        const std::string path = virtualPC ? m_panelAccess->GetProgramResourcePath(entry.fileName)
                                           : m_panelAccess->ResolveImagePath(m_projectFolder, entry.fileName, &kind);
        CImageDef* image = nullptr;
        m_panelAccess->GetImage(path, &image);
        unsigned char* c = nullptr;
        unsigned char* a = nullptr;
        std::int32_t w = 0, h = 0;
        if (image == nullptr || FAILED(image->GetPixels(&c, &a, &w, &h)) || c == nullptr || w < 1 || h < 1)
            continue;
        const unsigned char* const imagePixels = c;
        const std::int64_t W = size.width, H = size.height;
        const std::int64_t l = insets.left, t = insets.top, r = insets.right, b = insets.bottom;
        std::int64_t x = entry.offsetX, y = entry.offsetY;
        Picture scaled;
        switch (entry.justification) {
        case 1: x = l; y = t; break;
        case 2: x = W / 2 - w / 2; y = t; break;
        case 3: x = W - r - w; y = t; break;
        case 4: x = l; y = H / 2 - h / 2; break;
        case 5: x = W / 2 - w / 2; y = H / 2 - h / 2; break;
        case 6: x = W - r - w; y = H / 2 - h / 2; break;
        case 7: x = l; y = H - b - h; break;
        case 8: x = W / 2 - w / 2; y = H - b - h; break;
        case 9: x = W - r - w; y = H - b - h; break;
        case 10:
            if (kind == CPanelAccess::DynamicPlaceholder)
                break;
            if (!scaled.Resample(c, a, w, h, size.width, size.height))
                continue;
            c = scaled.colour;
            a = scaled.alpha;
            w = scaled.width;
            h = scaled.height;
            x = 0;
            y = 0;
            break;
        default:
            break;
        }
        const std::int64_t fromBottom = H - h - y;
        // Positions far outside the picture draw nothing (and stay in range).
        if (x <= -w || x >= W || fromBottom <= -h || fromBottom >= H)
            continue;
        // The first image drawn settles a waiting fill: an opaque one over
        // the whole picture replaces all of it.
        const bool covers = a == nullptr && x <= 0 && fromBottom <= 0 && x + w >= W && fromBottom + h >= H;
        const DeferredFill* fill = DeferredFillOf(colour);
        const bool first = fill != nullptr && fill->pending;
        SettleFill(colour, covers);
        // Only the picture rows that reach the surface.
        const PictureRows* rows = RowsOf(colour);
        const std::vector<RowRun>* runs = rows != nullptr ? &rows->runs : nullptr;
        StageInHand* stage = StageInHandOf(colour);
        if (stage != nullptr && (stage->laid || !covers || !first || c != imagePixels))
            stage->spoiled = true;
        if (stage == nullptr || stage->spoiled) {
            BlendImageRectRows(c, a, w, h, colour, alpha, size.width, size.height, 0, 0, w, h, static_cast<int>(x),
                               static_cast<int>(fromBottom), 1, runs);
            continue;
        }
        ScratchPicture& kept = *stage->scratch;
        ImageStage now{image, image->LoadSerial(), c, w, h, x, fromBottom, colour, size.width, size.height,
                       runs == nullptr, runs != nullptr ? *runs : std::vector<RowRun>()};
        if (stage->reusable && kept.stage == now) {
            // The image back where the last picture's later layers wrote,
            // as the opaque blend above writes it: its bytes and alpha 255.
            const std::size_t pw = static_cast<std::size_t>(size.width);
            for (const PictureDamageRect& r : kept.damage) {
                const auto put = [&](std::int64_t from, std::int64_t to) {
                    const auto n = static_cast<std::size_t>(r.x1 - r.x0);
                    for (std::int64_t y = from; y < to; ++y) {
                        const std::size_t at = static_cast<std::size_t>(y) * pw + static_cast<std::size_t>(r.x0);
                        const std::size_t src = static_cast<std::size_t>(y - fromBottom) * static_cast<std::size_t>(w)
                            + static_cast<std::size_t>(r.x0 - x);
                        std::memcpy(colour + 3 * at, c + 3 * src, 3 * n);
                        std::memset(alpha + at, 255, n);
                    }
                };
                ForRowsInRuns(r.y0, r.y1, runs, put);
            }
        } else {
            BlendImageRectRows(c, a, w, h, colour, alpha, size.width, size.height, 0, 0, w, h, static_cast<int>(x),
                               static_cast<int>(fromBottom), 1, runs);
            kept.stage = std::move(now);
        }
        kept.damage.clear();
        stage->laid = true;
        stage->outer = ExchangePictureDamage({colour, alpha, size.width, size.height, &kept.damage});
    }
}

void CFGButton::DrawBorderPieces(CFGButtonState* state, unsigned char* alpha, FGSize size)
{
    if (state == nullptr || alpha == nullptr)
        return;
    CBorderDef* border = FindBorder(state);
    if (border == nullptr)
        return;
    m_minWidth = m_minHeight = GetDefaultBorderSize();
    FGButtonParts::BorderPieces pieces;
    FGButtonParts::TakeBorderPieces(*border, EFGPieceBuffer::CutOutMask, &pieces);
    PreparedBorder& prepared = PreparedCutOut();
    BorderKey& key = prepared.next;
    key.Restart({size.width, size.height});
    for (const auto& piece : pieces)
        key.AddPiece(piece, (static_cast<std::size_t>(std::max(piece.width, 0)) + 7) / 8);
    if (!prepared.valid || !(prepared.key == key)) {
        prepared.valid = false;
        prepared.tiles.clear();
        prepared.owned.clear();
        // A piece whose mask cuts nothing is left out.
        for (auto& piece : pieces) {
            if (piece.buffer == nullptr)
                continue;
            const std::size_t bytes = (static_cast<std::size_t>(std::max(piece.width, 0)) + 7) / 8
                * static_cast<std::size_t>(std::max(piece.height, 0));
            if (std::all_of(piece.buffer, piece.buffer + bytes, [](unsigned char b) { return b == 0; }))
                piece.buffer = nullptr;
        }
        for (const BorderRun& run : BorderRuns(pieces, size.width, size.height)) {
            const BorderTile& t = run.tile;
            const auto& p = pieces[static_cast<std::size_t>(t.piece)];
            if (run.count == 1) {
                prepared.tiles.push_back({p.buffer, nullptr, p.width, p.height, t.left, t.top, t.right, t.bottom, t.x, t.y});
                continue;
            }
            std::vector<unsigned char> strip = RepeatMask(p.buffer, p.width, p.height, run.count, run.across);
            const std::int32_t w = run.across ? p.width * run.count : p.width;
            const std::int32_t h = run.across ? p.height : p.height * run.count;
            if (!strip.empty())
                prepared.tiles.push_back({prepared.Own(std::move(strip)), nullptr, w, h, 0, 0, w, h, t.x, t.y});
        }
        std::swap(prepared.key, prepared.next);
        prepared.valid = true;
        prepared.version = NextPreparation();
        prepared.checkedAgainst = 0;
    }
    const PictureRows* rows = RowsOfAlpha(alpha);
    g_deferredCut = {alpha, size, rows != nullptr ? &rows->runs : nullptr, true};
}

void CFGButton::DrawBorder(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (state == nullptr || colour == nullptr || alpha == nullptr)
        return;
    CBorderDef* border = FindBorder(state);
    if (border == nullptr)
        return;
    CBorderDef::Insets insets;
    border->GetTextInsets(&insets);
    m_borderInsets = CFGRect(insets.left, insets.top, insets.right, insets.bottom);
    const unsigned int tint = TintForm(state->BorderColor());
    FGButtonParts::BorderPieces pieces, transparency, masks;
    FGButtonParts::TakeBorderPieces(*border, EFGPieceBuffer::Colour, &pieces);
    FGButtonParts::TakeBorderPieces(*border, EFGPieceBuffer::Transparency, &transparency);
    FGButtonParts::TakeBorderPieces(*border, EFGPieceBuffer::TintMask, &masks);
    PreparedBorder& prepared = PreparedColourBorder();
    BorderKey& key = prepared.next;
    key.Restart({size.width, size.height, static_cast<std::int32_t>(tint)});
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t w = static_cast<std::size_t>(std::max(pieces[k].width, 0));
        key.AddPiece(pieces[k], 3 * w);
        // The transparency and tint mask of a piece have its size.
        key.AddPiece({transparency[k].buffer, pieces[k].width, pieces[k].height}, w);
        key.AddPiece({masks[k].buffer, pieces[k].width, pieces[k].height}, w);
    }
    if (!prepared.valid || !(prepared.key == key)) {
        prepared.valid = false;
        prepared.tiles.clear();
        prepared.owned.clear();
        // Each piece is tinted once, however many tiles of it the edges take.
        std::array<unsigned char*, CBorderDef::PieceCount> tinted{};
        std::array<bool, CBorderDef::PieceCount> tintTried{};
        for (const BorderRun& run : BorderRuns(pieces, size.width, size.height)) {
            const BorderTile& t = run.tile;
            const auto k = static_cast<std::size_t>(t.piece);
            const std::int32_t pw = pieces[k].width, ph = pieces[k].height;
            unsigned char* source = pieces[k].buffer;
            if (masks[k].buffer != nullptr) {
                if (!tintTried[k]) {
                    tintTried[k] = true;
                    Picture mixed;
                    if (SUCCEEDED(TintPiece(pieces[k].buffer, masks[k].buffer, pw, ph, tint, &mixed.colour))
                        && mixed.colour != nullptr)
                        tinted[k] = prepared.Own(std::vector<unsigned char>(
                            mixed.colour, mixed.colour + 3 * static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph)));
                }
                source = tinted[k];
                if (source == nullptr)
                    continue;
            }
            // An opaque tile blends without its plane.
            unsigned char* const plane = OpaqueIn(transparency[k].buffer, pw, ph, t.left, t.top, t.right, t.bottom)
                ? nullptr
                : transparency[k].buffer;
            if (run.count == 1) {
                prepared.tiles.push_back({source, plane, pw, ph, t.left, t.top, t.right, t.bottom, t.x, t.y});
                continue;
            }
            std::vector<unsigned char> stripColour = RepeatPiece(source, pw, ph, 3, run.count, run.across);
            std::vector<unsigned char> stripAlpha = RepeatPiece(plane, pw, ph, 1, run.count, run.across);
            const std::int32_t w = run.across ? pw * run.count : pw;
            const std::int32_t h = run.across ? ph : ph * run.count;
            unsigned char* stripA = stripAlpha.empty() ? nullptr : prepared.Own(std::move(stripAlpha));
            prepared.tiles.push_back({prepared.Own(std::move(stripColour)), stripA, w, h, 0, 0, w, h, t.x, t.y});
        }
        std::swap(prepared.key, prepared.next);
        prepared.valid = true;
        prepared.version = NextPreparation();
    }
    // The cut-out waiting from the pieces is drawn first, unless these tiles
    // cover it.
    if (g_deferredCut.pending && g_deferredCut.alpha == alpha && g_deferredCut.size.width == size.width
        && g_deferredCut.size.height == size.height)
        SettleBorderCut(&prepared);
    SettleBorderCut(nullptr);
    const PictureRows* rows = RowsOf(colour);
    for (const PreparedTile& t : prepared.tiles)
        BlendImageRectRows(t.colour, t.alpha, t.width, t.height, colour, alpha, size.width, size.height, t.left, t.top,
                           t.right, t.bottom, t.x, t.y, 1, rows != nullptr ? &rows->runs : nullptr);
}

void CFGButton::ApplyOpacity(CFGButtonState* state, unsigned char* alpha, FGSize size)
{
    if (state == nullptr || alpha == nullptr || size.width < 1 || size.height < 1)
        return;
    const std::uint32_t o1 = static_cast<std::uint32_t>(state->OverallOpacity());
    std::uint32_t o2 = 255;
    if (IsPopupMember()) {
        CFGButton* popup = m_ownerView->GetShownPageId() == m_pageId ? m_ownerView->GetPageButton()
                                                                      : m_ownerView->FindPopupPage(m_pageId);
        CFGButtonState* first = nullptr;
        if (popup != nullptr && popup != this && popup->GetState(1, &first) == S_OK && first != nullptr)
            o2 = static_cast<std::uint32_t>(first->OverallOpacity());
    }
    if (o1 >= 255 && o2 >= 255)
        return;
    const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    if (o1 == 0 || o2 == 0) {
        std::memset(alpha, 0, pixels);
        return;
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t a = alpha[i];
        if (o1 < 255)
            a = (a * o1) >> 8;
        if (o2 < 255)
            a = (a * o2) >> 8;
        alpha[i] = static_cast<unsigned char>(a);
    }
}

