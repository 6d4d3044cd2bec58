// The size and dimension texts of a folder's image files ("%d KB" and
// "%dx%d"), read by a few threads at once, each into its own slots; a file
// the imaging layer cannot tell about gets empty texts.
#pragma once

#include <string>
#include <vector>

void ReadImageColumnTexts(const std::string& folder, const std::vector<std::string>& names,
                          std::vector<std::string>* sizes, std::vector<std::string>* dimensions);
