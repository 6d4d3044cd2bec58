#include "support-libs/fggraphics/CGfFontCache.h"

#include "support-libs/fggraphics/GfEngineLock.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include <cctype>
#include <cstdio>
#include <new>

namespace FGGraphics {

namespace {

// A plain pointer, not destroyed by the process's exit: the cache's
// destructor needs the font engine and the named-mutex table, whose own
// static lifetimes may already have ended then. releaseInstance deletes it.
CGfFontCache* g_cache = nullptr;
std::int32_t g_counter = 0;
std::int32_t g_liveCaches = 0;

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CGfFontCache* CGfFontCache::getInstance()
{
    if (!g_cache) g_cache = new (std::nothrow) CGfFontCache();
    return g_cache;
}

void CGfFontCache::releaseInstance()
{
    CGfFontCache* cache = g_cache;
    g_cache = nullptr;
    delete cache;
}

CGfFontCache::CGfFontCache()
{
    ++g_liveCaches;
}

CGfFontCache::~CGfFontCache()
{
    m_fonts.clear();
    m_ids.clear();
    // Numbers start again from 1 once no cache is left. Until then they stay
    // unique: another cache still has fonts of its own under them.
    if (--g_liveCaches > 0) return;
    g_counter = 0;
    // Glyphs filed under the old numbers must not be taken for the fonts a
    // later cache numbers the same.
    if (GfFontEngine* engine = GfFontEngine::getInstance()) {
        GfEngineLock lock(GfEngineMutex::Library);
        engine->glyphCache().clear();
    }
}

std::string CGfFontCache::FontKey(const std::string& fontFilePath, std::int32_t size)
{
    char number[16];
    std::snprintf(number, sizeof number, "[%02d]", static_cast<int>(size));
    return Lower(fontFilePath + number);
}

std::int32_t CGfFontCache::GetFontId(const std::string& fontFilePath, std::int32_t size)
{
    const std::string key = FontKey(fontFilePath, size);
    auto found = m_ids.find(key);
    if (found != m_ids.end()) return found->second;
    const std::int32_t id = ++g_counter;
    m_ids.emplace(key, id);
    return id;
}

HRESULT CGfFontCache::GetFont(const std::string& fontFilePath, std::int32_t size, GfFont** out)
{
    if (fontFilePath.empty() || !out) return E_INVALIDARG;
    auto& sizes = m_fonts[Lower(fontFilePath)];
    auto found = sizes.find(size);
    if (found != sizes.end()) {
        *out = found->second.get();
        return S_OK;
    }
    std::unique_ptr<GfFont> font(new (std::nothrow) GfFont(GetFontId(fontFilePath, size)));
    if (!font) return E_OUTOFMEMORY;
    // An instance whose face cannot be opened is kept like any other: it
    // draws nothing.
    font->setFontFile(fontFilePath);
    font->setFontSize(size);
    *out = font.get();
    sizes.emplace(size, std::move(font));
    return S_OK;
}

}  // namespace FGGraphics
