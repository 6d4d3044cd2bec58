// Small helpers of the clipboard copies, cuts and pastes: the item ids of a
// clipboard tree, the tree as XML text and back through the text transport,
// children of an item, and the texts of the model clipboard formats.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/ElementItems.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class ITextTransport;

namespace ClipboardTrees {

// The registered clipboard format of a model format kind; 0 when it has none.
std::uint32_t FormatOf(std::int32_t kind);

// The text of a model format on the clipboard, read within its block; false
// when the clipboard cannot be opened. An absent or unusable block gives an
// empty text.
bool ReadClipboardText(std::int32_t kind, std::string* text);

// The tree as XML text. E_FAIL without a transport or when the transport
// gives no text; the transport's failure code otherwise.
HRESULT FormatTree(ITextTransport* transport, CQ7DataModelItem* tree, std::string* text);

// The tree of an XML text. E_FAIL without a transport or when the transport
// gives no tree; the transport's result otherwise.
HRESULT ParseTree(ITextTransport* transport, const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree);

// The child at the index; null for a null item or an index out of range.
const CQ7DataModelItem* ChildOf(const CQ7DataModelItem* item, std::int32_t index);

// The first child with the id; null when there is none (or no item).
const CQ7DataModelItem* FindChild(const CQ7DataModelItem* item, std::int32_t id);

// Adds a child with the id and a copy of the value; false when it cannot be
// made or added.
bool AddValueChild(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value);

}  // namespace ClipboardTrees
