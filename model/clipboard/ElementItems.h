// Small helpers of the element readers and writers of pages, popup pages,
// buttons and states: the ids of the items that frame their trees, making
// an item with a value and handing a child to its parent.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace ElementItems {

// A new item with the id and the value; null when it cannot be made.
inline std::unique_ptr<CQ7DataModelItem> MakeItem(std::int32_t id, VARIANT value)
{
    std::unique_ptr<CQ7DataModelItem> item(new (std::nothrow) CQ7DataModelItem(id));
    if (!item) return nullptr;
    item->TakeValue(std::move(value));
    return item;
}

// The value an item made by MakeItem holds: coerced to the property's type,
// empty when it cannot be.
inline void AsItemHolds(std::int32_t id, VARIANT* value)
{
    if (value->vt() == VT_EMPTY || value->vt() == VT_NULL) return;
    if (CoercePropertyValue(id, value) < 0) *value = VARIANT();
}

// Adds a child; false (and the child freed) when it cannot be added.
inline bool Adopt(CQ7DataModelItem* parent, std::unique_ptr<CQ7DataModelItem> child)
{
    if (!child) return false;
    if (parent->AddChild(child.get()) != S_OK) return false;
    child.release();
    return true;
}

}  // namespace ElementItems
