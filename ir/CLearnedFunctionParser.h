// Turns the body of a function learned from a legacy-bus IR device into an
// IR function: the pattern count minus 1, then per pattern a 10-byte header
// (block length, carrier frequency, repeat start, repeat end, all 16-bit
// big-endian; flags; repeat count) and block length - 10 data bytes: 16-bit
// big-endian times for flags 0, else the count K of distinct times, the K
// times and the index bytes of the compressed form.
//
// Every read stays inside the body: a block length below 10, a pattern or a
// time table that would run past the body, K = 0 or index bytes that do not
// decompress make the body invalid.
#pragma once

#include "ir/CHandControl.h"
#include "ir/CIRFunction.h"

#include <cstdint>
#include <vector>

namespace IR {

class CIRFunctionData;

class CLearnedFunctionParser {
public:
    // The patterns of the body appended to the function; false for an
    // invalid body (the function then holds the patterns read before).
    static bool ParseBody(const std::uint8_t* body, std::uint32_t length, CIRFunction& function);
    // The code set of the learned functions in arrival order: each under its
    // number, named "F<number>"; functions without bytes are skipped. The
    // texts are "Unknown" and the description "IR received from device".
    // False at the first function that cannot be built.
    static bool BuildCodeSet(const std::vector<const CIRFunctionData*>& functions, CHandControl& codeSet);
};

}  // namespace IR
