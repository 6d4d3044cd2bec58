// The choice of what a smart send moves: each file of the local manifest is
// sent unless the panel's manifest names it (first entry of that name,
// letter case aside) with the same size and times and the panel lists it at
// its remote path with that size. Panel manifest entries matched by an
// unchanged file are dropped; the panel's own manifest and every remaining
// panel manifest entry that the panel lists become removals. Entries the
// panel no longer lists are neither removed nor counted.
//
// Names are matched through hash indexes built once, keyed by the entries'
// own names without copies, so a selection over thousands of files costs
// about one look-up per file.
#pragma once

#include "transfer/CTransferFileEntry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Hashing and comparison of names with ASCII letter case aside.
struct SNoCaseHash {
    std::size_t operator()(std::string_view text) const noexcept;
};
struct SNoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The entries of a listed tree by path, letter case aside; the first one
// depth first in listing order where two share a path. The tree must
// outlive the index.
class CTransferTreeIndex {
public:
    explicit CTransferTreeIndex(CTransferFileList& tree);
    CTransferFileEntry* Find(std::string_view path) const;

private:
    void Add(CTransferFileList& list);
    std::unordered_map<std::string_view, CTransferFileEntry*, SNoCaseHash, SNoCaseEqual> m_entries;
};

struct STransferSelection {
    std::vector<CTransferFileEntry*> sends;
    std::vector<CTransferFileEntry*> removals;
};

class CTransferSelection {
public:
    // remote loses the entries of unchanged files. root: the remote root
    // ("ORVPanel/") under which names are placed on the panel.
    static void SelectSmartChanges(CTransferFileList& local, CTransferFileList& remote, CTransferFileList& tree,
                                   const std::string& root, STransferSelection& out);
};
