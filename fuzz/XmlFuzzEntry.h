// The XML parse under fuzzing: the bytes are parsed as a member, and in
// outline, which must agree; a tree that comes out is formatted and parsed
// again until it survives a format and parse unchanged. Shared by the libFuzzer target and the
// test that drives it without libFuzzer.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "storage/xml/CXmlTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace XmlFuzz {

// The transport the fuzz entries parse with, made once with the property
// dictionary it needs.
inline CXmlTransport& Transport()
{
    static const bool ready = [] {
        InitializePropertyDictionary();
        return true;
    }();
    (void)ready;
    static CXmlTransport transport;
    return transport;
}

// The bytes parsed as a member; null when the transport refuses them.
inline std::unique_ptr<CQ7DataModelItem> Parse(const std::uint8_t* data, std::size_t size, HRESULT* result = nullptr)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    const HRESULT hr = Transport().ParseBytes(reinterpret_cast<const char*>(data), size, &tree, nullptr);
    if (result) *result = hr;
    if (hr != S_OK) return nullptr;
    return tree;
}

// The outline of the bytes (items of the first two levels) is refused or
// taken as the whole text is, with the same document element.
inline bool OutlineAgrees(const std::uint8_t* data, std::size_t size, HRESULT whole, const CQ7DataModelItem* tree)
{
    std::unique_ptr<CQ7DataModelItem> outline;
    const HRESULT hr = Transport().ParseOutline(reinterpret_cast<const char*>(data), size, 2, &outline);
    if (hr != whole) return false;
    if (outline && tree && outline->PropertyId() != tree->PropertyId()) return false;
    return true;
}

inline bool SameTree(const CQ7DataModelItem& a, const CQ7DataModelItem& b)
{
    if (a.PropertyId() != b.PropertyId() || a.Value() != b.Value() || a.ChildCount() != b.ChildCount())
        return false;
    for (std::int32_t i = 0; i < a.ChildCount(); ++i) {
        if (!SameTree(*a.ChildAt(i), *b.ChildAt(i))) return false;
    }
    return true;
}

// Formats a tree and parses the text again; null when either step fails.
inline std::unique_ptr<CQ7DataModelItem> Cycle(CXmlTransport& transport, CQ7DataModelItem* tree)
{
    VARIANT text;
    if (transport.FormatText(&text, tree, nullptr) != S_OK) return nullptr;
    std::unique_ptr<CQ7DataModelItem> back;
    if (transport.ParseText(text, &back, nullptr) != S_OK) return nullptr;
    return back;
}

// Items read under an element that has no row of its own join the nearest
// item above; where the dictionary has no row for that (parent, id) pair the
// writer cannot name them, so such items fall away over the next cycles. A
// tree must therefore settle within a few cycles and then stay unchanged.
constexpr int kMaxCycles = 12;

// 0 when the input was refused or settled; -1 when a tree that formatted once
// could not be formatted or read again, or never settled.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    CXmlTransport& transport = Transport();
    HRESULT whole = S_OK;
    std::unique_ptr<CQ7DataModelItem> tree = Parse(data, size, &whole);
    if (!OutlineAgrees(data, size, whole, tree.get())) return -1;
    if (!tree) return 0;
    {
        VARIANT text;
        if (transport.FormatText(&text, tree.get(), nullptr) != S_OK) return 0;  // e.g. two document elements
    }
    for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
        const CQ7DataModelItem before(*tree);  // writing adds flag items to the tree
        std::unique_ptr<CQ7DataModelItem> next = Cycle(transport, tree.get());
        if (!next) return -1;
        if (SameTree(before, *next)) return 0;
        tree = std::move(next);
    }
    return -1;
}

}  // namespace XmlFuzz
