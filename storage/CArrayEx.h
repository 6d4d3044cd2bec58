// A growable list of texts with a search by exact text.
#pragma once

#include <string>
#include <vector>

class CArrayEx : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;

    // The index of the first element from start on that equals the text
    // (case-sensitive), or -1.
    int Find(const std::string& text, int start = 0) const
    {
        for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start); i < size(); ++i) {
            if ((*this)[i] == text) return static_cast<int>(i);
        }
        return -1;
    }
};
