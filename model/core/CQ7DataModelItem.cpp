#include "model/core/CQ7DataModelItem.h"

#include "model/core/PropertyDictionary.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

namespace {

// A failed value copy leaves the destination as an error value; running out
// of memory is raised like every other allocation failure of a tree.
HRESULT CopyValue(VARIANT* dest, const VARIANT* src)
{
    HRESULT hr = VariantCopy(dest, src);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    return hr;
}

std::int32_t DictionaryFlags(std::int32_t id, bool* known)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(id, &d) == S_OK && d) {
        if (known) *known = true;
        return d->listed;
    }
    if (known) *known = false;
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;  // the sanitizer sees every item's own allocation
#else
constexpr bool kKeepBlocks = true;
#endif

// Item-sized blocks: a free list per thread, refilled a slab at a time.
// Slabs are never handed back, so a block freed on another thread than the
// one that made it simply joins that thread's list; the list of a thread
// that ends goes to a shared list that refills take from first, so threads
// that come and go do not each keep blocks of their own.
//
// A list is kept in bundles of at most a slab's worth: the open bundle that
// blocks are taken from and given to, and the full bundles behind it. A
// bundle changes hands whole, with no walk over its blocks (each one read
// would be a cache miss: the blocks lie all over memory once trees made on
// one thread are freed on another), and the block to be taken next is
// fetched into the cache while the item taken now is made.
struct FreeBlock {
    FreeBlock* next;
    // In the first block of a bundle behind the open one: the next bundle
    // and the number of blocks of this one.
    FreeBlock* nextBundle;
    std::size_t count;
};

std::mutex g_sharedBlocksLock;
FreeBlock* g_sharedBundles = nullptr;

constexpr std::size_t kPerBundle = 256;

struct FreeList {
    FreeBlock* head = nullptr;  // the open bundle
    std::size_t count = 0;      // its blocks
    FreeBlock* bundles = nullptr;
    FreeBlock* lastBundle = nullptr;
    FreeList() = default;
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;
    // The open bundle goes behind the others.
    void Seal() noexcept
    {
        if (!head) return;
        head->count = count;
        head->nextBundle = nullptr;
        if (lastBundle) lastBundle->nextBundle = head;
        else bundles = head;
        lastBundle = head;
        head = nullptr;
        count = 0;
    }
    ~FreeList()
    {
        Seal();
        if (!bundles) return;
        const std::lock_guard<std::mutex> lock(g_sharedBlocksLock);
        lastBundle->nextBundle = g_sharedBundles;
        g_sharedBundles = bundles;
        bundles = nullptr;
        lastBundle = nullptr;
    }
};

thread_local FreeList t_blocks;

class CItemBlocks {
public:
    static constexpr std::size_t kBlock = (sizeof(CQ7DataModelItem) + alignof(std::max_align_t) - 1) /
                                          alignof(std::max_align_t) * alignof(std::max_align_t);
    static_assert(kBlock >= sizeof(FreeBlock));

    static void* Take()
    {
        FreeList& list = t_blocks;
        if (!list.head) {
            if (list.bundles) {
                FreeBlock* bundle = list.bundles;
                list.bundles = bundle->nextBundle;
                if (!list.bundles) list.lastBundle = nullptr;
                list.head = bundle;
                list.count = bundle->count;
            } else {
                Refill(list);
            }
        }
        FreeBlock* block = list.head;
        if (block) {
            list.head = block->next;
            --list.count;
            if (list.head) __builtin_prefetch(list.head, 1);
        }
        return block;
    }
    static void Give(void* block) noexcept
    {
        FreeList& list = t_blocks;
        if (list.count == kPerBundle) list.Seal();
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = list.head;
        list.head = freed;
        ++list.count;
    }

private:
    static void Refill(FreeList& list)
    {
        {
            // One bundle at a time: threads that start side by side each
            // find blocks there, instead of the first taking them all and
            // the others making slabs that pile up once they end.
            const std::lock_guard<std::mutex> lock(g_sharedBlocksLock);
            if (FreeBlock* bundle = g_sharedBundles) {
                g_sharedBundles = bundle->nextBundle;
                list.head = bundle;
                list.count = bundle->count;
                return;
            }
        }
        auto* slab = static_cast<unsigned char*>(::operator new(kBlock * kPerBundle, std::nothrow));
        if (!slab) return;
        for (std::size_t i = kPerBundle; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * kBlock);
            block->next = list.head;
            list.head = block;
        }
        list.count = kPerBundle;
    }
};

}  // namespace

void* CQ7DataModelItem::operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}

void* CQ7DataModelItem::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (!kKeepBlocks || size != sizeof(CQ7DataModelItem)) return ::operator new(size, std::nothrow);
    return CItemBlocks::Take();
}

void CQ7DataModelItem::operator delete(void* block, std::size_t size) noexcept
{
    if (!block) return;
    if (!kKeepBlocks || size != sizeof(CQ7DataModelItem)) {
        ::operator delete(block);
        return;
    }
    CItemBlocks::Give(block);
}

void CQ7DataModelItem::operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block, sizeof(CQ7DataModelItem));
}

CQ7DataModelItem::CQ7DataModelItem(std::int32_t propertyId)
    : m_propertyId(propertyId), m_flags(DictionaryFlags(propertyId, nullptr))
{
}

CQ7DataModelItem::CQ7DataModelItem(std::int32_t propertyId, VARIANT* value)
    : CQ7DataModelItem(propertyId)
{
    if (value) SetValue(value);
}

CQ7DataModelItem::CQ7DataModelItem(const CQ7DataModelItem& other)
    : m_propertyId(other.m_propertyId),
      m_value(other.m_value),
      m_flags(other.m_flags),
      m_secondValue(other.m_secondValue),
      m_hasChildren(other.m_hasChildren)
{
    // Iterative deep copy so that very deep trees cannot exhaust the stack.
    // On an exception the destructor of the partial copy frees what was made.
    m_children.reserve(other.m_children.size());
    struct Pending {
        const CQ7DataModelItem* source;
        CQ7DataModelItem* target;
    };
    std::vector<Pending> stack;
    try {
        stack.push_back({&other, this});
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            p.target->m_children.reserve(p.source->m_children.size());
            for (const CQ7DataModelItem* child : p.source->m_children) {
                auto copy = std::unique_ptr<CQ7DataModelItem>(new CQ7DataModelItem(child->m_propertyId));
                copy->m_value = child->m_value;
                copy->m_flags = child->m_flags;
                copy->m_secondValue = child->m_secondValue;
                copy->m_hasChildren = child->m_hasChildren;
                copy->m_parent = p.target;
                CQ7DataModelItem* raw = copy.get();
                p.target->m_children.push_back(copy.release());
                if (!child->m_children.empty()) stack.push_back({child, raw});
            }
        }
    } catch (...) {
        RemoveAllChildren(true);
        m_value.Clear();
        m_secondValue.Clear();
        throw;
    }
}

CQ7DataModelItem::~CQ7DataModelItem()
{
    // Children are freed without recursion for the same reason as the copy.
    std::vector<CQ7DataModelItem*> doomed;
    doomed.swap(m_children);
    while (!doomed.empty()) {
        CQ7DataModelItem* item = doomed.back();
        doomed.pop_back();
        for (CQ7DataModelItem* c : item->m_children) doomed.push_back(c);
        item->m_children.clear();
        // The next item is fetched into the cache while this one is freed.
        if (!doomed.empty()) __builtin_prefetch(doomed.back(), 1);
        delete item;
    }
    m_hasChildren = VARIANT_FALSE;
    m_cursor = -1;
}

HRESULT CQ7DataModelItem::AddChild(CQ7DataModelItem* child)
{
    if (!child) return E_INVALIDARG;
    // An item has one owner: a child of another item (or of this one) would
    // be freed twice, and the item itself or one of its ancestors would make
    // the tree a cycle. Only an item with children can be an ancestor, so
    // trees built leaf by leaf pay nothing for the walk up.
    if (child->m_parent || child == this) return E_INVALIDARG;
    if (!child->m_children.empty())
        for (const CQ7DataModelItem* a = m_parent; a; a = a->m_parent)
            if (a == child) return E_INVALIDARG;
    m_children.push_back(child);
    child->m_parent = this;
    m_hasChildren = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7DataModelItem::RemoveChild(CQ7DataModelItem* child, bool deleteChild)
{
    if (!child) return E_INVALIDARG;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return S_FALSE;
    const auto index = static_cast<std::int32_t>(it - m_children.begin());
    m_children.erase(it);
    if (index <= m_cursor) --m_cursor;
    if (deleteChild) delete child;
    else child->m_parent = nullptr;
    if (m_children.empty()) m_hasChildren = VARIANT_FALSE;
    return S_OK;
}

void CQ7DataModelItem::RemoveAllChildren(bool deleteChildren)
{
    std::vector<CQ7DataModelItem*> children;
    children.swap(m_children);
    for (CQ7DataModelItem* c : children) {
        if (deleteChildren) delete c;
        else c->m_parent = nullptr;
    }
    m_hasChildren = VARIANT_FALSE;
    m_cursor = -1;
}

CQ7DataModelItem* CQ7DataModelItem::GetNextChild()
{
    if (m_cursor + 1 < static_cast<std::int32_t>(m_children.size())) {
        ++m_cursor;
        return m_children[static_cast<std::size_t>(m_cursor)];
    }
    return nullptr;
}

CQ7DataModelItem* CQ7DataModelItem::ChildAt(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_children.size())) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

CQ7DataModelItem* CQ7DataModelItem::FindChild(std::int32_t propertyId) const
{
    for (CQ7DataModelItem* child : m_children)
        if (child->PropertyId() == propertyId) return child;
    return nullptr;
}

HRESULT CQ7DataModelItem::FindItem(CQ7DataModelItem* root, std::int32_t propertyId, CQ7DataModelItem** out)
{
    if (!root || !out) return E_INVALIDARG;
    // Pre-order: the item itself, then each child's subtree in order. The
    // walk keeps its place in the items' own child cursors (no recursion, so
    // deep trees cannot exhaust the stack) and leaves each walked cursor where
    // the search left it: on the path to the found item at the child after
    // the one that held it (at that child when it was the last), on a branch
    // searched in vain at its last child.
    CQ7DataModelItem* item = root;
    for (;;) {
        if (item->m_propertyId == propertyId) break;
        item->m_cursor = -1;
        if (!item->m_children.empty()) {
            item->m_cursor = 0;
            item = item->m_children.front();
            continue;
        }
        // This subtree is exhausted: climb to the nearest item with a child
        // left to search.
        for (;;) {
            if (item == root) return S_FALSE;
            CQ7DataModelItem* parent = item->m_parent;
            if (parent->m_cursor + 1 < static_cast<std::int32_t>(parent->m_children.size())) {
                ++parent->m_cursor;
                item = parent->m_children[static_cast<std::size_t>(parent->m_cursor)];
                break;
            }
            item = parent;
        }
    }
    *out = item;
    for (CQ7DataModelItem* walked = item; walked != root;) {
        CQ7DataModelItem* parent = walked->m_parent;
        if (parent->m_cursor + 1 < static_cast<std::int32_t>(parent->m_children.size())) ++parent->m_cursor;
        walked = parent;
    }
    return S_OK;
}

HRESULT CQ7DataModelItem::GetPropertyID(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_propertyId;
    return S_OK;
}

HRESULT CQ7DataModelItem::SetPropertyID(std::int32_t id)
{
    m_propertyId = id;
    bool known = false;
    std::int32_t flags = DictionaryFlags(id, &known);
    if (known) m_flags = flags;
    return S_OK;
}

HRESULT CQ7DataModelItem::GetValue(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    return CopyValue(out, &m_value);
}

HRESULT CQ7DataModelItem::SetValue(VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    if (m_propertyId == 0) return E_INVALIDARG;
    HRESULT result = S_OK;
    if (value->vt() != VT_EMPTY && value->vt() != VT_NULL) {
        result = CoercePropertyValue(m_propertyId, value);
        if (result < 0) return result;
    }
    if (value == &m_value) return result;
    HRESULT hr = CopyValue(&m_value, value);
    if (FAILED(hr)) return hr;
    return result;
}

HRESULT CQ7DataModelItem::TakeValue(VARIANT&& value)
{
    if (m_propertyId == 0) return E_INVALIDARG;
    HRESULT result = S_OK;
    if (value.vt() != VT_EMPTY && value.vt() != VT_NULL) {
        result = CoercePropertyValue(m_propertyId, &value);
        if (result < 0) return result;
    }
    if (&value != &m_value) m_value = std::move(value);
    return result;
}

HRESULT CQ7DataModelItem::GetSecondValue(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    return CopyValue(out, &m_secondValue);
}

HRESULT CQ7DataModelItem::SetSecondValue(const VARIANT& value) { return CopyValue(&m_secondValue, &value); }

HRESULT CQ7DataModelItem::GetFlags(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_flags;
    return S_OK;
}

HRESULT CQ7DataModelItem::SetFlags(std::int32_t flags)
{
    m_flags = flags;
    return S_OK;
}

HRESULT CQ7DataModelItem::HasChildren(VARIANT_BOOL* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_hasChildren;
    return S_OK;
}

HRESULT CQ7DataModelItem::GetChildCount(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = static_cast<std::int32_t>(m_children.size());
    return S_OK;
}

HRESULT CQ7DataModelItem::GetParent(CQ7DataModelItem** out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_parent;
    return S_OK;
}
