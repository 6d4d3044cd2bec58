/*
 * Decodes the byte bodies of learned functions into patterns and gathers the resulting functions
 * into one code set. BuildCodeSet runs ParseBody on each function that has bytes and stores the
 * result under the function's number. ParseBody walks the body block by block, checking each
 * length against what is left before reading.
 */
#include "ir/CLearnedFunctionParser.h"

#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "ir/CIRFunctionData.h"

#include <exception>
#include <string>

namespace IR {

bool CLearnedFunctionParser::ParseBody(const std::uint8_t* body, std::uint32_t length, CIRFunction& function)
{
    if (!body || length < 1) return false;
    // The stored value is one less than the count: 0 means one pattern, and 255 gives 256 without
    // wrapping, since the sum is 32 bits wide.
    const std::uint32_t patterns = body[0] + 1u;
    std::uint32_t at = 1;
    for (std::uint32_t n = 0; n < patterns; ++n) {
        // The position never passes the length, because each block was checked to fit, so this
        // unsigned subtraction cannot wrap.
        if (length - at < 10) return false;
        const std::uint8_t* header = body + at;
        const std::uint16_t blockLength = CommLink::ReadBE16(header);
        // The block length counts its own 10-byte header; a block of 14 carries 4 data bytes.
        if (blockLength < 10 || blockLength > length - at) return false;
        CIRPattern pattern;
        pattern.SetCarrierFrequency(CommLink::ReadBE16(header + 2));
        pattern.SetRepeatStart(CommLink::ReadBE16(header + 4));
        pattern.SetRepeatEnd(CommLink::ReadBE16(header + 6));
        const std::uint8_t flags = header[8];
        pattern.SetRepeatCount(header[9]);
        const std::uint8_t* data = header + 10;
        const std::uint32_t dataLength = blockLength - 10u;
        if (flags == 0) {
            std::vector<std::uint16_t> times;
            try {
                times.reserve(dataLength / 2);
            } catch (const std::bad_alloc&) {
                clTrace("Failed to allocate swap bytes! \n");
                return false;
            }
            // Only whole pairs are read: 5 data bytes give two times and the last byte is ignored.
            // The space reserved above covers all of them.
            for (std::uint32_t i = 0; i + 1 < dataLength; i += 2) times.push_back(CommLink::ReadBE16(data + i));
            pattern.SetTimeValues(std::move(times));
        } else {
            if (dataLength < 1 || data[0] == 0) return false;
            const std::uint32_t unique = data[0];
            // The count byte and the table must fit before the table is read: K = 3 needs at least
            // 7 data bytes. What remains after them is the index bytes.
            if (1 + 2 * unique > dataLength) return false;
            std::vector<std::uint16_t> table;
            for (std::uint32_t i = 0; i < unique; ++i) table.push_back(CommLink::ReadBE16(data + 1 + 2 * i));
            const std::vector<std::uint8_t> indexes(data + 1 + 2 * unique, data + dataLength);
            if (!pattern.Decompress(table, flags, indexes)) return false;
        }
        function.AddPattern(std::move(pattern));
        // Advancing by the stated block length, not by what was decoded, keeps the next header
        // aligned even when a byte was ignored. Bytes after the last pattern are not looked at.
        at += blockLength;
    }
    return true;
}

bool CLearnedFunctionParser::BuildCodeSet(const std::vector<const CIRFunctionData*>& functions,
                                          CHandControl& codeSet)
{
    for (const CIRFunctionData* data : functions) {
        if (!data || data->GetLength() == 0) continue;
        CIRFunction function;
        if (!ParseBody(data->GetData(), data->GetLength(), function)) return false;
        const std::uint16_t number = data->GetNumber();
        function.SetName("F" + std::to_string(number));
        // An exception from adding a function is turned into false here; functions added earlier
        // stay in the code set.
        try {
            codeSet.AddFunction(number, std::move(function));
        } catch (const std::exception&) {
            clTrace("Encountered exception adding function to hand control! \n");
            return false;
        }
    }
    codeSet.SetManufacturer("Unknown");
    codeSet.SetModel("Unknown");
    codeSet.SetName("Unknown");
    codeSet.SetDescription("IR received from device");
    return true;
}

}  // namespace IR
