// The fix-ups of one command, in the order they were added. The collection
// owns them; a fix-up handed out by a cloning operation belongs to the caller.
#pragma once

#include "model/command/CQ7CmdFixup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DMBase;

class CCmdFixupCollection {
public:
    CCmdFixupCollection() = default;
    CCmdFixupCollection(const CCmdFixupCollection&) = delete;
    // Discards the producer's own fix-ups (not the clones), then deletes all.
    virtual ~CCmdFixupCollection();
    // Replaces the content by clones of the other's fix-ups, in order; stops
    // at the first one that cannot be cloned.
    CCmdFixupCollection& operator=(const CCmdFixupCollection& other);

    HRESULT Add(std::unique_ptr<CQ7CmdFixup> fixup);
    void Clear(bool discard);
    HRESULT GetAt(std::int32_t index, CQ7CmdFixup** out) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_fixups.size()); }

    // 0 when a fix-up matched (and was cloned into target), 1 when none did,
    // a negative code when a clone failed. With a null target: only asks.
    HRESULT CloneMatching(const CQ7CmdFixupKey* key, CCmdFixupCollection* target) const;
    HRESULT CloneByKind(std::int32_t kind, CCmdFixupCollection* target) const;
    // The scaled-object fix-up of a button or state, as a clone for the caller.
    HRESULT CloneForObject(const CQ7DMBase* object, std::unique_ptr<CQ7CmdFixup>* out) const;
    HRESULT AdjustOrigImageRefCount(const std::string& imageName, bool increase);

private:
    template <typename Pred>
    HRESULT CloneWhere(Pred pred, CCmdFixupCollection* target) const;

    std::vector<std::unique_ptr<CQ7CmdFixup>> m_fixups;
};
