/*
 * Keeps editor definitions in a small hash table whose iteration order is fixed by the hash and by
 * the order of insertion. Lookups and changes go through the bucket of the key, while positions,
 * indexes and the searches for a default walk the buckets from first to last. The entry count is
 * kept separately and has to change together with the buckets, because it decides both the empty
 * case and the end of an iteration. Any insertion or removal can shift entries, so positions and
 * entry pointers must not be kept across one.
 */
#include "ui/common/preferences/CEditorCol.h"

#include <algorithm>
#include <stdexcept>

std::size_t CEditorCol::BucketOf(const std::string& key)
{
    // The string hash of the collection's stored form: hash * 33 + each
    // character, the characters taken as signed.
    std::uint32_t hash = 0;
    // The shift and add make 33 times the hash, wrapping at 32 bits. For "ab" this gives 97 * 33 +
    // 98 = 3299, and 3299 % 17 puts the key in bucket 1. A byte from 0x80 up adds a negative
    // number; taking it as unsigned would move such keys to other buckets and change the iteration
    // order.
    for (const char c : key) hash = (hash << 5) + hash + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return hash % kBuckets;
}

void CEditorCol::RemoveAll()
{
    for (auto& bucket : m_buckets) bucket.clear();
    m_count = 0;
}

const CEditorCol::Entry* CEditorCol::Find(const std::string& key) const
{
    if (m_count == 0) return nullptr;
    const auto& bucket = m_buckets[BucketOf(key)];
    const auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.key == key; });
    return it == bucket.end() ? nullptr : &*it;
}

CEditorCol::Entry* CEditorCol::Find(const std::string& key)
{
    // Dropping const is allowed here because this overload runs on a collection that is not const.
    return const_cast<Entry*>(static_cast<const CEditorCol*>(this)->Find(key));
}

void CEditorCol::SetEditor(const std::string& key, const CResourceEditor& editor)
{
    if (Entry* entry = Find(key)) {
        // Replacing in place keeps the entry's position and the count; only a new key goes to the
        // front of its bucket.
        entry->editor = editor;
        return;
    }
    auto& bucket = m_buckets[BucketOf(key)];
    bucket.insert(bucket.begin(), Entry{key, editor});
    ++m_count;
}

void CEditorCol::AddEditor(const std::string& key, const CResourceEditor& editor)
{
    if (!Contains(key)) SetEditor(key, editor);
}

bool CEditorCol::Contains(const std::string& key) const { return Find(key) != nullptr; }

bool CEditorCol::Lookup(const std::string& key, CResourceEditor* out) const
{
    const Entry* entry = Find(key);
    if (entry == nullptr) return false;
    if (out) *out = entry->editor;
    return true;
}

bool CEditorCol::IsDefaultEditor(const std::string& key, CResourceEditor* out) const
{
    const Entry* entry = Find(key);
    if (entry == nullptr) return false;
    if (out) *out = entry->editor;
    return entry->editor.m_default;
}

// Returns false and changes nothing when the key is absent. Entries behind the removed one move up
// by one position.
bool CEditorCol::RemoveEditor(const std::string& key)
{
    if (m_count == 0) return false;
    auto& bucket = m_buckets[BucketOf(key)];
    const auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.key == key; });
    if (it == bucket.end()) return false;
    bucket.erase(it);
    --m_count;
    return true;
}

const CEditorCol::Entry* CEditorCol::At(POSITION position) const
{
    if (position == 0) return nullptr;
    // With bucket sizes 2, 0, 3, position 4 becomes index 3, passes the first two buckets as index
    // 1 and ends at the second entry of the third bucket.
    std::size_t index = position - 1;
    for (const auto& bucket : m_buckets) {
        if (index < bucket.size()) return &bucket[index];
        index -= bucket.size();
    }
    return nullptr;
}

CEditorCol::POSITION CEditorCol::GetStartPosition() const { return m_count == 0 ? 0 : 1; }

void CEditorCol::GetNextEditor(POSITION& position, std::string* key, CResourceEditor* editor) const
{
    const Entry* entry = At(position);
    if (entry == nullptr) throw std::invalid_argument("CEditorCol::GetNextEditor without a position");
    if (key) *key = entry->key;
    if (editor) *editor = entry->editor;
    // The last entry has position m_count, so after it the position becomes 0 and the next call
    // would throw.
    position = position < m_count ? position + 1 : 0;
}

std::vector<CResourceEditor> CEditorCol::Editors() const
{
    std::vector<CResourceEditor> out;
    out.reserve(m_count);
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket) out.push_back(e.editor);
    return out;
}

// The kind is not looked at, so with a default for each kind the one met first in bucket order is
// returned.
bool CEditorCol::GetDefaultEditor(CResourceEditor* out) const
{
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket)
            if (e.editor.m_default) {
                if (out) *out = e.editor;
                return true;
            }
    return false;
}

bool CEditorCol::GetEditorAt(std::int32_t index, CResourceEditor* out) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<std::size_t>(index) >= m_count) return false;
    const Entry* entry = At(static_cast<POSITION>(index) + 1);
    if (entry == nullptr) return false;
    if (out) *out = entry->editor;
    return true;
}

bool CEditorCol::HasDefaultEditor(std::int32_t kind, CResourceEditor* out) const
{
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket)
            if (e.editor.m_type == kind && e.editor.m_default) {
                if (out) *out = e.editor;
                return true;
            }
    return false;
}

bool CEditorCol::operator==(const CEditorCol& other) const
{
    // The same keys with the same definitions, whatever order they were stored in.
    if (m_count != other.m_count) return false;
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket) {
            // Keys are unique in a collection, so with equal counts it is enough to find each
            // entry of one side in the other.
            const Entry* match = other.Find(e.key);
            if (match == nullptr || !(match->editor == e.editor)) return false;
        }
    return true;
}
