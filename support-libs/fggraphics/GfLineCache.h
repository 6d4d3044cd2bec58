// The lines the paragraph drawer laid out for a text, kept for the next
// drawing of the same text: a page redraw draws every unchanged button text
// again, and shaping, bidi ordering and line breaking cost as much as
// blending its glyphs. An entry is found by the font's layout serial (which
// changes whenever a font gets another face or size), the wrap width and the
// text; the least recently used entries go first. Safe to use from any
// thread.
#pragma once

#include "support-libs/fggraphics/GfParagraphLayout.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GfLineCache {
public:
    using Lines = std::vector<std::unique_ptr<GfParagraphLayout::Line>>;

    static constexpr std::size_t kMaxEntries = 256;
    // Longer texts are laid out each time.
    static constexpr std::size_t kMaxTextLength = 16384;

    // The process's cache (never destroyed, so that drawings at exit find it).
    static GfLineCache& Instance();

    static std::string Key(std::uint64_t fontSerial, std::int32_t width, std::u16string_view text);

    // Null when the key is not held.
    std::shared_ptr<const Lines> Find(const std::string& key);
    void Store(std::string key, std::shared_ptr<const Lines> lines);
    void Clear();
    std::size_t Size();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const Lines> lines;
    };
    std::mutex m_mutex;
    std::list<Entry> m_order;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
};
