// How a resource file grabbed in another project comes into the target
// project: a file of that name whose contents are the same is used as it
// is; any other is imported (under a new name when the name is taken), so
// that a different file of that name is never overwritten for its users.
#pragma once

#include <string>

struct PaintResourceChoice {
    enum Action { kImport, kUseExisting, kRefused };
    Action action = kRefused;
    // The file in the paint folder.
    std::string sourcePath;
};

// The name must be a plain name, confined to both folders. inProject: the
// target project holds a resource of that name.
PaintResourceChoice ChoosePaintResourceImport(const std::string& paintFolder, const std::string& targetFolder,
                                              const std::string& name, bool inProject);

// True when both files can be read and hold the same bytes.
bool SameFileContents(const std::string& first, const std::string& second);
