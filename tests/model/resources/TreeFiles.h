// System files for the model tests: each path hands out the item tree it was
// given, as the transport would parse the file; warnings are kept.
#pragma once

#include "ResourceTreeBuilder.h"
#include "model/resources/IQ7SystemFileHost.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TreeFiles : public IQ7SystemFileHost {
public:
    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override
    {
        if (!matchEnd) {
            auto file = files.find(path);
            if (file == files.end()) return E_FILE_NOT_FOUND;
            *out = BuildTree(file->second);
            return S_OK;
        }
        for (const auto& [name, tree] : files)
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
                *out = BuildTree(tree);
                return S_OK;
            }
        return E_FILE_NOT_FOUND;
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    std::map<std::string, TreeNode> files;
    std::vector<std::string> warnings;
    // Files are found by the end of the path asked for instead of all of it.
    bool matchEnd = false;
};
