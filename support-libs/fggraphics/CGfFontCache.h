// The process-wide cache of font instances: one GfFont per font file and
// size, never evicted while the program runs, each with a font number that
// stays the same for the life of the cache (the glyph cache files glyphs by
// it). Keys are case-insensitive. Numbers start again from 1 only once no
// cache is left, and the glyphs filed under them are dropped then. No lock
// of its own: text drawing, its only user, runs under the render mutex.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/GfFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace FGGraphics {

class CGfFontCache {
public:
    // The single cache, made on first call; null when it cannot be made.
    static CGfFontCache* getInstance();
    // Deletes the single cache (at shutdown, before the font engine: the
    // instances close their faces in the engine's font library). Without
    // a call the cache is left alone at process exit.
    static void releaseInstance();

    CGfFontCache();
    ~CGfFontCache();
    CGfFontCache(const CGfFontCache&) = delete;
    CGfFontCache& operator=(const CGfFontCache&) = delete;

    // The instance of the file at the size, made on first request; also an
    // instance whose face cannot be opened is kept. E_INVALIDARG for an
    // empty path or a null out pointer.
    HRESULT GetFont(const std::string& fontFilePath, std::int32_t size, GfFont** out);
    // The number of the (file, size) pair: 1, 2, ... in order of first use.
    std::int32_t GetFontId(const std::string& fontFilePath, std::int32_t size);

    // The key of a font number: "path[size]" lower-cased, the size written
    // with at least two digits.
    static std::string FontKey(const std::string& fontFilePath, std::int32_t size);

private:
    std::map<std::string, std::map<std::int32_t, std::unique_ptr<GfFont>>> m_fonts;
    std::map<std::string, std::int32_t> m_ids;
};

}  // namespace FGGraphics
