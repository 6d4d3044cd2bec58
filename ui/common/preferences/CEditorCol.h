// External editor definitions keyed by the program's path (compared with
// case). The entries are kept in 17 hash buckets; iteration walks the
// buckets in order and, inside a bucket, the entry stored last first, so a
// position taken from a list shown to the user finds the same editor again.
#pragma once

#include "ui/common/preferences/CResourceEditor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEditorCol {
public:
    // An iteration position: 0 is none (the end).
    using POSITION = std::size_t;

    CEditorCol() = default;
    CEditorCol(const CEditorCol& other) = default;
    CEditorCol& operator=(const CEditorCol& other) = default;
    virtual ~CEditorCol() = default;

    void RemoveAll();
    // Stores a copy under the key, replacing any entry there.
    void SetEditor(const std::string& key, const CResourceEditor& editor);
    // Stores a copy only when the key is absent.
    void AddEditor(const std::string& key, const CResourceEditor& editor);
    bool Contains(const std::string& key) const;
    bool Lookup(const std::string& key, CResourceEditor* out) const;
    // The entry's default flag (with a copy of the entry), false when absent.
    bool IsDefaultEditor(const std::string& key, CResourceEditor* out) const;
    bool GetDefaultFlag(const std::string& key, CResourceEditor* out) const { return IsDefaultEditor(key, out); }
    bool RemoveEditor(const std::string& key);

    // Iteration: a start position (0 when empty); GetNextEditor gives the
    // entry at the position and moves it on (0 after the last one). Asking
    // without a position throws std::invalid_argument.
    POSITION GetStartPosition() const;
    void GetNextEditor(POSITION& position, std::string* key, CResourceEditor* editor) const;
    void GetNextAssoc(POSITION& position, std::string* key, CResourceEditor* editor) const
    {
        GetNextEditor(position, key, editor);
    }

    // The first entry in iteration order whose default flag is set.
    bool GetDefaultEditor(CResourceEditor* out) const;
    // The entry at the 0-based position in iteration order.
    bool GetEditorAt(std::int32_t index, CResourceEditor* out) const;
    // An entry of the kind with its default flag set.
    bool HasDefaultEditor(std::int32_t kind, CResourceEditor* out) const;
    std::size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The entries in iteration order.
    std::vector<CResourceEditor> Editors() const;

    bool operator==(const CEditorCol& other) const;

private:
    static constexpr std::size_t kBuckets = 17;
    struct Entry {
        std::string key;
        CResourceEditor editor;
    };
    static std::size_t BucketOf(const std::string& key);
    const Entry* Find(const std::string& key) const;
    Entry* Find(const std::string& key);
    // The entry at a flat position (1-based), bucket by bucket.
    const Entry* At(POSITION position) const;

    // Each bucket holds the entry stored last at its front.
    std::array<std::vector<Entry>, kBuckets> m_buckets;
    std::size_t m_count = 0;
};
