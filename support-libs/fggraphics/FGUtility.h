// The renderer's picture buffers and the operations every drawing step uses.
//
// Buffers are plain heap blocks owned by whoever asked for them (freed with
// FreeImageBuffer); sizes travel separately as width and height in pixels.
//   colour buffer  3 bytes per pixel blue, green, red; rows of width × 3 bytes
//   alpha plane    1 byte per pixel; 0 transparent, 255 opaque
//   one-bit mask   1 bit per pixel, most significant bit first; rows of
//                  ceil(width / 8) bytes; bits past the width are 0
// Rows are stored bottom-up: the first row in memory is the picture's bottom
// row, and every row coordinate below is a row index in that memory order.
//
// Pure black is kept for "nothing": the loader stores black pixels as
// (1, 1, 1), and a partly transparent blend that comes out black is stored as
// (1, 1, 1), one that comes out white as (254, 254, 254).
#pragma once

#include "platform/ResultCodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Loads an image file into a new colour buffer and, when the file has an alpha
// channel, a new alpha plane (otherwise *alpha is left as it is).
// E_INVALIDARG for a null width, height or colour pointer; S_OK with nothing
// loaded for an empty path; E_FAIL when the file cannot be loaded.
HRESULT LoadImageFileToBuffer(const std::string& path, unsigned char** pixels, unsigned char** alpha,
                              int* width, int* height);

// Loads a mask file into a new one-bit mask (white pixels are 1 bits) and,
// when the file has an alpha channel, a new alpha plane. Same argument rules;
// E_FAIL with width and height 0 when nothing could be loaded.
HRESULT LoadMaskFileToBuffer(const std::string& path, unsigned char** mask, unsigned char** alpha,
                             int* width, int* height);

// Allocates a zeroed buffer of 1, 8, 16, 24 or 32 bits per pixel and, unless
// fill is -1, fills it: 8-bit buffers with the fill's low byte, 24-bit ones
// with (fill & 0xFF, fill >> 8 & 0xFF, fill >> 16 & 0xFF) per pixel, 32-bit
// ones with those and fill >> 24; 1 and 16-bit buffers stay zero. *buffer must
// be null on entry (otherwise it is set to null and E_FAIL returned).
HRESULT AllocImageBuffer(unsigned char** buffer, int width, int height, int bitsPerPixel, int fill);

// Frees a buffer and sets the pointer to null; a null address does nothing.
void FreeImageBuffer(unsigned char** buffer);

// Copies a width × height rectangle whose top-left corner is (x, y), counted
// from the picture's top, out of a 24, 8 or 1-bit buffer into a new buffer.
HRESULT CopyImageRect(unsigned char** out, const unsigned char* source, int x, int y, int sourceWidth,
                      int sourceHeight, int width, int height, int bitsPerPixel);

// Alpha compositing of a source (alpha plane optional: null is opaque) onto a
// destination at (x, y). Right and bottom are exclusive. With intoDestination
// 0 the result goes into the source buffers instead (which then need an alpha
// plane). Null source colour, destination colour or destination alpha, or an
// empty clip, do nothing.
void BlendImage(unsigned char* sourceColour, unsigned char* sourceAlpha, int width, int height,
                unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int x, int y,
                int intoDestination);
void BlendImageRect(unsigned char* sourceColour, unsigned char* sourceAlpha, int sourceWidth, int sourceHeight,
                    unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int left,
                    int top, int right, int bottom, int x, int y, int intoDestination);
// Destination rows as half-open runs [first, second), ascending and apart:
// the row forms below touch only the destination rows inside the runs (a
// null list: every row, an empty one: none), as the plain forms called once
// per run would.
using RowRun = std::pair<std::int32_t, std::int32_t>;
void BlendImageRectRows(unsigned char* sourceColour, unsigned char* sourceAlpha, int sourceWidth, int sourceHeight,
                        unsigned char* destColour, unsigned char* destAlpha, int destWidth, int destHeight, int left,
                        int top, int right, int bottom, int x, int y, int intoDestination,
                        const std::vector<RowRun>* runs);
// Calls rows(from, to) for the parts of rows [y0, y1) inside the runs (all
// of them without runs), in ascending order.
template <typename F>
void ForRowsInRuns(std::int64_t y0, std::int64_t y1, const std::vector<RowRun>* runs, F&& rows)
{
    if (runs == nullptr) {
        rows(y0, y1);
        return;
    }
    const auto end = runs->end();
    auto run = std::lower_bound(runs->begin(), end, y0, [](const RowRun& r, std::int64_t y) { return r.second <= y; });
    for (; run != end && run->first < y1; ++run) {
        const std::int64_t from = std::max<std::int64_t>(run->first, y0);
        const std::int64_t to = std::min<std::int64_t>(run->second, y1);
        if (from < to)
            rows(from, to);
    }
}

// The rows of a picture buffer that are read afterwards, while a picture is
// composed for a surface that samples only some (per thread): row blends of
// BlendColourRow into the picture's other rows are left out. 'read' holds one
// entry per buffer row (bottom-up); an empty record means every row is read.
struct PictureRowsRead {
    const unsigned char* colour = nullptr;
    std::size_t rowBytes = 0;
    std::size_t rows = 0;
    const std::vector<bool>* read = nullptr;
};
// Sets this thread's record and answers the one it replaces.
PictureRowsRead ExchangePictureRowsRead(const PictureRowsRead& next);

// The places written into one picture while a record is set (per thread):
// every blend, cut-out, glyph and alpha scaling into the recorded
// colour buffer or alpha plane notes the rectangle it may have touched
// (columns [x0, x1), rows [y0, y1) in the buffer's bottom-up order), so that
// an earlier state of the picture can be put back in those places only.
// Neighbouring notes are joined; many of them become their bounding box.
struct PictureDamageRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PictureDamage {
    const unsigned char* colour = nullptr;
    const unsigned char* alpha = nullptr;
    std::int32_t width = 0, height = 0;
    std::vector<PictureDamageRect>* rects = nullptr;
};
// Sets this thread's record and answers the one it replaces.
PictureDamage ExchangePictureDamage(const PictureDamage& next);
// Notes a rectangle written into a picture when it is the recorded one. The
// blends, cut-outs and alpha scalings note themselves; a caller of
// BlendColourRow notes the rectangle of its rows (one note, not one a row).
void NotePictureDamage(const unsigned char* colour, const unsigned char* alpha, std::int32_t x0, std::int32_t y0,
                       std::int32_t x1, std::int32_t y1);

// One row of a single colour (blue, green, red) composited into the
// destination through a coverage row used as the source alpha: the same
// results as BlendImage with a source of that colour throughout.
void BlendColourRow(const unsigned char* colour, const unsigned char* coverage, unsigned char* destColour,
                    unsigned char* destAlpha, std::size_t count);
// The same with each coverage value first mapped through a 256-entry scale
// (none: as it is).
void BlendColourRow(const unsigned char* colour, const unsigned char* coverage, const unsigned char* scale,
                    unsigned char* destColour, unsigned char* destAlpha, std::size_t count);

// As BlendImage(Rect) into the destination, with the source first mixed with a
// tint colour (0x00BBGGRR) through a tint mask: 255 keeps the picture, 0 gives
// the tint colour. Without a tint mask the picture is composited as it is.
void TintBlendImage(unsigned char* sourceColour, unsigned char* sourceAlpha, const unsigned char* tintMask,
                    int width, int height, unsigned char* destColour, unsigned char* destAlpha, int destWidth,
                    int destHeight, unsigned int tintColour, int x, int y);
// The source of such a tinted blend on its own: a new buffer (*out, null on
// entry) of the picture mixed with the tint colour through the mask.
HRESULT TintPiece(const unsigned char* sourceColour, const unsigned char* tintMask, int width, int height,
                  unsigned int tintColour, unsigned char** out);
void TintBlendImageRect(unsigned char* sourceColour, unsigned char* sourceAlpha, const unsigned char* tintMask,
                        int sourceWidth, int sourceHeight, unsigned char* destColour, unsigned char* destAlpha,
                        int destWidth, int destHeight, int left, int top, int right, int bottom,
                        unsigned int tintColour, int x, int y);

// Sets every destination byte under a 1 bit of the mask (placed at (x, y)) to 0.
void CutOutByMask(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest, int destWidth,
                  int destHeight, int x, int y);
void CutOutByMaskRect(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest,
                      int destWidth, int destHeight, int left, int top, int right, int bottom, int x, int y);
void CutOutByMaskRectRows(const unsigned char* mask, int maskWidth, int maskHeight, unsigned char* dest,
                          int destWidth, int destHeight, int left, int top, int right, int bottom, int x, int y,
                          const std::vector<RowRun>* runs);

// Attenuates a destination alpha plane by one channel of a source placed at
// (x, y): channel 3 reads an 8-bit plane, 0, 1, 2 the blue, green or red byte
// of a colour buffer. v = 0 clears the alpha, v below 254 scales it to
// (alpha × v) >> 8, 254 and 255 leave it.
void ScaleAlphaByChannel(const unsigned char* source, int sourceWidth, int sourceHeight, int channel,
                         unsigned char* destAlpha, int destWidth, int destHeight, int x, int y);
void ScaleAlphaByChannelRect(const unsigned char* source, int sourceWidth, int sourceHeight, int channel,
                             unsigned char* destAlpha, int destWidth, int destHeight, int left, int top, int right,
                             int bottom, int x, int y);
