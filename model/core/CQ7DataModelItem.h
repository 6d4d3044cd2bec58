// The one exchange form of model data: a property id with a value and an
// ordered list of child items. An item owns its whole subtree.
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

class CQ7DataModelItem {
public:
    explicit CQ7DataModelItem(std::int32_t propertyId = 0);
    // Sets the value through SetValue; a value that cannot be coerced leaves
    // the item empty. The caller's VARIANT may be converted in place.
    CQ7DataModelItem(std::int32_t propertyId, VARIANT* value);
    // Deep copy: id, value, flag word, second value and every child; the copy
    // has no parent and its cursors stand before the first child.
    CQ7DataModelItem(const CQ7DataModelItem& other);
    CQ7DataModelItem& operator=(const CQ7DataModelItem&) = delete;
    virtual ~CQ7DataModelItem();

    // Items are made and freed by the hundred thousand while members are
    // read and written: they come from blocks of their own size kept per
    // thread instead of the general heap.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    // Takes ownership of the child. E_INVALIDARG for an item that already has
    // a parent, and for this item or one of its ancestors.
    HRESULT AddChild(CQ7DataModelItem* child);
    // 1 when the item is not a child. With deleteChild false the child is
    // only detached and ownership returns to the caller.
    HRESULT RemoveChild(CQ7DataModelItem* child, bool deleteChild);
    void RemoveAllChildren(bool deleteChildren);

    void ResetChildIterator() { m_cursor = -1; }
    CQ7DataModelItem* GetNextChild();

    // Depth-first, pre-order search from root; 1 when nothing matches. Moves
    // the child cursors of the items it walks.
    static HRESULT FindItem(CQ7DataModelItem* root, std::int32_t propertyId, CQ7DataModelItem** out);

    HRESULT GetPropertyID(std::int32_t* out) const;
    HRESULT SetPropertyID(std::int32_t id);
    HRESULT GetValue(VARIANT* out) const;
    HRESULT SetValue(VARIANT* value);
    // SetValue that takes the value over instead of copying it.
    HRESULT TakeValue(VARIANT&& value);
    HRESULT GetSecondValue(VARIANT* out) const;
    HRESULT SetSecondValue(const VARIANT& value);
    HRESULT GetFlags(std::int32_t* out) const;
    HRESULT SetFlags(std::int32_t flags);
    HRESULT HasChildren(VARIANT_BOOL* out) const;
    HRESULT GetChildCount(std::int32_t* out) const;
    HRESULT GetParent(CQ7DataModelItem** out) const;

    // Direct reads for hot paths (no copy).
    std::int32_t PropertyId() const { return m_propertyId; }
    const VARIANT& Value() const { return m_value; }
    const VARIANT& SecondValue() const { return m_secondValue; }
    std::int32_t Flags() const { return m_flags; }
    CQ7DataModelItem* Parent() const { return m_parent; }
    std::int32_t ChildCount() const { return static_cast<std::int32_t>(m_children.size()); }
    CQ7DataModelItem* ChildAt(std::int32_t index) const;
    // The first direct child with the property id; null when none has it.
    CQ7DataModelItem* FindChild(std::int32_t propertyId) const;
    // Room for so many children in all, so that adding them one by one does
    // not grow the list again and again (throws when there is no memory).
    void ReserveChildren(std::int32_t count) { m_children.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u); }
    std::int32_t Cursor() const { return m_cursor; }

private:
    std::int32_t m_propertyId = 0;
    VARIANT m_value;
    std::int32_t m_flags = 0;
    VARIANT m_secondValue;
    VARIANT_BOOL m_hasChildren = VARIANT_FALSE;
    CQ7DataModelItem* m_parent = nullptr;
    std::vector<CQ7DataModelItem*> m_children;  // owned
    std::int32_t m_cursor = -1;
};
