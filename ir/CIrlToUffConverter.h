// Turns an IRL file into a UFF file holding the IR application's sections:
// the code set, then each function followed by its patterns, compressed
// where they compress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace UFFTools {
class CUffWriter;
}

namespace IR {

class CHandControl;

class CIrlToUffConverter {
public:
    CIrlToUffConverter() = default;
    virtual ~CIrlToUffConverter() = default;

    bool Convert(const std::string& irlPath, const std::string& uffPath);
    // Writes the code set's UFF image to an opened writer.
    static bool WriteCodeSet(const CHandControl& handControl, UFFTools::CUffWriter& writer);
};

}  // namespace IR
