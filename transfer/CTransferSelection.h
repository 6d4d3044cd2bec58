// The choice of what a smart send moves: each file of the local manifest is
// sent unless the panel's manifest names it (first entry of that name,
// letter case aside) with the same size and times and the panel lists it at
// its remote path with that size. Panel manifest entries matched by an
// unchanged file are dropped; the panel's own manifest and every remaining
// panel manifest entry that the panel lists become removals. Entries the
// panel no longer lists are neither removed nor counted.
//
// Names are matched through hash indexes built once, so a selection over
// thousands of files costs about one look-up per file.
#pragma once

#include "transfer/CTransferFileEntry.h"

#include <string>
#include <unordered_map>
#include <vector>

// The entries of a listed tree by lower-cased path, the first one depth
// first in listing order where two share a path.
class CTransferTreeIndex {
public:
    explicit CTransferTreeIndex(CTransferFileList& tree);
    CTransferFileEntry* Find(const std::string& path) const;

private:
    void Add(CTransferFileList& list);
    std::unordered_map<std::string, CTransferFileEntry*> m_entries;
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
