/*
 * Owns a command's fix-ups and answers queries by cloning those that match. Both public filters go
 * through one loop that takes a predicate, and the lookup for an object builds on the key filter.
 * Discarding is kept apart from deleting: only fix-ups that aren't clones are told to discard, so
 * dropping a collection of clones just frees them.
 */
#include "model/command/CCmdFixupCollection.h"

#include "model/command/CQ7DMBase.h"
#include "model/core/TextCompare.h"

#include <new>

CCmdFixupCollection::~CCmdFixupCollection() { Clear(true); }

CCmdFixupCollection& CCmdFixupCollection::operator=(const CCmdFixupCollection& other)
{
    if (this == &other) return *this;
    // The fix-ups being replaced are deleted without Discard. If a clone or an insertion then
    // fails, the clones made so far stay, so the result can be shorter than the source; comparing
    // counts reveals it.
    Clear(false);
    for (const auto& f : other.m_fixups) {
        std::unique_ptr<CQ7CmdFixup> copy;
        if (f->Clone(&copy) != S_OK || !copy) break;
        try {
            m_fixups.push_back(std::move(copy));
        } catch (...) {
            break;
        }
    }
    return *this;
}

HRESULT CCmdFixupCollection::Add(std::unique_ptr<CQ7CmdFixup> fixup)
{
    if (!fixup) return E_INVALIDARG;
    try {
        // If growing the vector throws, the fix-up hasn't been moved yet and is freed with the
        // parameter, so the caller loses it on failure too.
        m_fixups.push_back(std::move(fixup));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CCmdFixupCollection::Clear(bool discard)
{
    for (auto& f : m_fixups)
        if (discard && !f->IsClone()) f->Discard();
    m_fixups.clear();
}

// The pointer is borrowed: it stays valid only while the collection keeps the fix-up.
HRESULT CCmdFixupCollection::GetAt(std::int32_t index, CQ7CmdFixup** out) const
{
    if (!out || index < 0 || index >= GetCount()) return E_INVALIDARG;
    *out = m_fixups[static_cast<std::size_t>(index)].get();
    return S_OK;
}

// The target is emptied before the search, so it holds no old clones even when nothing matches; it
// must therefore not be this collection. With a null target the first match answers S_OK without
// cloning. A negative code ends the loop, and clones added before it remain in the target.
template <typename Pred>
HRESULT CCmdFixupCollection::CloneWhere(Pred pred, CCmdFixupCollection* target) const
{
    if (target) target->Clear(true);
    if (m_fixups.empty()) return S_FALSE;
    HRESULT result = S_FALSE;
    for (const auto& f : m_fixups) {
        if (!pred(*f)) continue;
        if (!target) return S_OK;
        std::unique_ptr<CQ7CmdFixup> copy;
        result = f->Clone(&copy);
        // A clone call that claims success without an object is turned into a failure, which ends
        // the loop.
        if (result == S_OK && !copy) result = E_INVALIDARG;
        if (result == S_OK) result = target->Add(std::move(copy));
        if (result < 0) break;
    }
    return result;
}

HRESULT CCmdFixupCollection::CloneMatching(const CQ7CmdFixupKey* key, CCmdFixupCollection* target) const
{
    if (!key) return E_INVALIDARG;
    return CloneWhere([key](const CQ7CmdFixup& f) { return f.MatchesKey(key) == S_OK; }, target);
}

HRESULT CCmdFixupCollection::CloneByKind(std::int32_t kind, CCmdFixupCollection* target) const
{
    if (kind < 0 || kind > 5) return E_INVALIDARG;
    return CloneWhere([kind](const CQ7CmdFixup& f) { return f.Kind() == kind; }, target);
}

// S_FALSE covers an object without a fix-up key, no match, and a first match that isn't a
// scaled-object fix-up; later matches aren't examined.
HRESULT CCmdFixupCollection::CloneForObject(const CQ7DMBase* object, std::unique_ptr<CQ7CmdFixup>* out) const
{
    if (!object || !out) return E_INVALIDARG;
    std::int32_t kind = 0;
    std::int32_t id = 0;
    if (object->GetFixupObjectKey(&kind, &id) != S_OK) return S_FALSE;
    const CDynSetupObjectFixupKey key(kind, id);
    CCmdFixupCollection found;
    HRESULT result = CloneMatching(&key, &found);
    if (result == S_OK) {
        result = S_FALSE;
        CQ7CmdFixup* first = nullptr;
        // Cloned a second time because the local collection deletes its own clones on return.
        if (found.GetAt(0, &first) == S_OK && dynamic_cast<CScaledDynSetupObjectFixup*>(first))
            result = first->Clone(out);
    }
    return result;
}

// Adjusts each original-image fix-up with that name, ignoring letter case, and not just the first;
// S_FALSE means none was found.
HRESULT CCmdFixupCollection::AdjustOrigImageRefCount(const std::string& imageName, bool increase)
{
    if (imageName.empty()) return E_INVALIDARG;
    if (m_fixups.empty()) return S_FALSE;
    HRESULT result = S_FALSE;
    for (auto& f : m_fixups) {
        if (f->Kind() != kFixupOrigImage) continue;
        auto orig = dynamic_cast<COrigDynSetupImageFixup*>(f.get());
        if (!orig || !TextCompare::EqualsNoCase(orig->ImageName(), imageName)) continue;
        orig->AdjustRefCount(increase);
        result = S_OK;
    }
    return result;
}
