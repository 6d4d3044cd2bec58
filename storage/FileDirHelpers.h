// Small path routines of the storage layer.
#pragma once

#include <string>

// The folder of a path: everything up to and including its last separator
// ('/' or '\\'); empty for a null path or a path without a folder. A path
// that ends with a separator is its own folder.
std::string GetPathFolder(const char* path);

// The system's temporary folder, ending with a separator; empty when the
// system gives none.
std::string GetTempFolder();
