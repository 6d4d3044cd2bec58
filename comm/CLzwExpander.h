// Expands a file made by CLzwCompressor. Every carriage return written is
// followed by a line feed, as the legacy controller's source uploads expect.
#pragma once

#include <string>

namespace CommLink {

class CLzwExpander {
public:
    // 0 done; 1 the tables cannot be had; 2 the input cannot be read or the
    // output cannot be made. An input without the end code stops at its end.
    int Expand(const std::string& inputPath, const std::string& outputPath);

    // The longest string a code expands to before the walk gives up.
    static constexpr int kMaxString = 4001;
};

}  // namespace CommLink
