/*
 * Holds a code set in memory and converts it to and from a byte image: three fixed-width texts, a
 * 16-bit description length, the description, then function records up to the end. Write, GetImage
 * and GetHeaderImage share LayOut, so their bytes agree. The functions sit in a map ordered by
 * channel, and adding, reading and shifting keep each key equal to the number inside its function.
 */
#include "ir/CHandControl.h"

#include "comm/clTrace.h"
#include "ir/IRStreamIO.h"

#include <vector>

namespace IR {

void CHandControl::Clear()
{
    m_manufacturer.clear();
    m_name.clear();
    m_model.clear();
    m_description.clear();
    m_functions.clear();
}

CIRFunction* CHandControl::AddFunction(std::uint16_t channel, const CIRFunction& function)
{
    return AddFunction(channel, CIRFunction(function));
}

// The pointer returned stays good while other functions are added, as map nodes do not move; Clear
// and a completed shift destroy the nodes.
CIRFunction* CHandControl::AddFunction(std::uint16_t channel, CIRFunction&& function)
{
    function.SetNumber(channel);
    // Functions mostly come in ascending order (as files hold them): a new
    // highest channel goes at the end without a search.
    if (m_functions.empty() || m_functions.rbegin()->first < channel)
        return &m_functions.emplace_hint(m_functions.end(), channel, std::move(function))->second;
    // Serves as search and as insert position: with channels 1 and 5 stored, 3 finds 5 and goes in
    // just before it.
    auto at = m_functions.lower_bound(channel);
    if (at != m_functions.end() && at->first == channel) {
        at->second = function;  // an empty function keeps the patterns already there
        return &at->second;
    }
    return &m_functions.emplace_hint(at, channel, std::move(function))->second;
}

CIRFunction* CHandControl::FindFunction(std::uint16_t channel)
{
    auto found = m_functions.find(channel);
    return found == m_functions.end() ? nullptr : &found->second;
}

const CIRFunction* CHandControl::FindFunction(std::uint16_t channel) const
{
    auto found = m_functions.find(channel);
    return found == m_functions.end() ? nullptr : &found->second;
}

namespace {

bool ReadField(CommLink::CReader& reader, std::string& text, std::uint32_t size, const char* failure)
{
    // A local buffer, so text gets the whole field or, on failure, nothing. Zero bytes that pad a
    // field stay in the string.
    std::string field(size, '\0');
    if (!ReadExact(reader, field.data(), size)) {
        text.clear();
        clTrace("%s", failure);
        return false;
    }
    text = std::move(field);
    return true;
}

}  // namespace

// Nothing is emptied first, so a caller who wants the image alone calls Clear before. After false,
// parts already read remain in the object.
bool CHandControl::Read(CommLink::CReader& reader, bool headerOnly)
{
    if (!ReadField(reader, m_manufacturer, kManufacturerSize, "Not enough bytes to read manufacturer!\n")) return false;
    if (!ReadField(reader, m_name, kNameSize, "Not enough bytes to read handcontrol name\n")) return false;
    if (!ReadField(reader, m_model, kModelSize, "Not enough bytes to read model name\n")) return false;
    std::uint16_t length = 0;
    if (!ReadUInt16(reader, length)) {
        clTrace("Not enough bytes to read description length\n");
        return false;
    }
    if (length != 0) {
        // A length beyond the stream's end is refused before a buffer is made; if the reader
        // cannot tell what is left, ReadField finds the shortage.
        std::uint32_t left = 0;
        if (BytesLeft(reader, left) && left < length) {
            m_description.clear();
            clTrace("Not enough bytes to read description\n");
            return false;
        }
        if (!ReadField(reader, m_description, length, "Not enough bytes to read description\n")) return false;
    }
    if (headerOnly) return true;

    std::uint32_t size = 0;
    std::uint32_t position = 0;
    // Without size and position the end of the records cannot be told, so the header alone counts
    // as success.
    if (!reader.GetSize(&size) || !reader.GetPosition(&position)) return true;
    bool readAny = false;
    // No count is stored: the records end where the position meets the size exactly.
    while (position != size) {
        CIRFunction function;
        if (!function.Read(reader)) {
            // The stream ends inside a record: a partial code set is no code set.
            clTrace("Did not read any functions\n");
            return false;
        }
        m_functions[function.GetNumber()] = function;
        readAny = true;
        if (!reader.GetPosition(&position)) break;
    }
    if (!readAny) clTrace("Did not read any functions\n");
    return true;
}

namespace {

// The IRL image of a code set; the channel of a function without patterns
// (which ends the image) goes to *unwritable, else -1.
void LayOut(const std::string& manufacturer, const std::string& name, const std::string& model,
            const std::string& description, const CHandControl::FunctionMap& functions, SImage& image,
            int* unwritable)
{
    // 75 is 31 + 21 + 21 for the texts and 2 for the length; a description of 10 characters puts
    // the first record at offset 85.
    std::size_t size = 75 + description.size();
    for (const auto& entry : functions) size += entry.second.GetRecordSize();
    image.bytes.reserve(size);
    image.Mark("Failed to write manufacturer!\n");
    image.Append(FixedField(manufacturer, CHandControl::kManufacturerSize).data(), CHandControl::kManufacturerSize);
    image.Mark("Failed to write handcontrol name\n");
    image.Append(FixedField(name, CHandControl::kNameSize).data(), CHandControl::kNameSize);
    image.Mark("Failed to write model name\n");
    image.Append(FixedField(model, CHandControl::kModelSize).data(), CHandControl::kModelSize);
    const auto length = static_cast<std::uint16_t>(description.size());
    image.Mark("Failed to write description length\n");
    image.AppendUInt16(length);
    if (length != 0) {
        image.Mark("Failed to write description\n");
        image.Append(description.data(), length);
    }
    // The records go into room made once for all of them; the image ends
    // before a function without patterns.
    *unwritable = -1;
    std::size_t at = image.bytes.size();
    image.bytes.resize(size);
    for (const auto& [channel, function] : functions) {
        if (function.GetPatternCount() == 0) {
            *unwritable = channel;
            break;
        }
        // Returns the offset after the records it wrote, which must fit the GetRecordSize added up
        // above.
        at = function.PutRecords(image, at, channel);
    }
    image.bytes.resize(at);
}

}  // namespace

bool CHandControl::Write(CommLink::CWriter& writer) const
{
    // The whole image goes out in one write; a write that comes short is
    // traced with the field it stopped in, as if written field by field.
    SImage image;
    int unwritable = -1;
    LayOut(m_manufacturer, m_name, m_model, m_description, m_functions, image, &unwritable);
    std::uint32_t written = 0;
    if (!WriteImage(writer, image, &written)) {
        // The marks matter only after a short write, so the image is laid out again with them; the
        // offsets are the same, and written leads to the field.
        SImage marked;
        marked.marking = true;
        LayOut(m_manufacturer, m_name, m_model, m_description, m_functions, marked, &unwritable);
        if (const SFieldMark* failed = marked.FieldAt(written)) {
            clTrace("%s", failed->failure);
            if (failed->channel >= 0) clTrace("Failed to write function at channel %d\n", failed->channel);
        }
        return false;
    }
    // What precedes the empty function is already out: with no patterns in 2 of channels 1, 2 and
    // 3, the header and 1 are written, 3 is not.
    if (unwritable >= 0) {
        clTrace("Failed to write function at channel %d\n", unwritable);
        return false;
    }
    return true;
}

bool CHandControl::GetImage(std::vector<std::uint8_t>& bytes) const
{
    SImage image;
    // Swapped in and cleared, the caller's buffer keeps its capacity for reuse; it goes back
    // before the result is decided, so a partial image is returned too.
    image.bytes.swap(bytes);
    image.bytes.clear();
    int unwritable = -1;
    LayOut(m_manufacturer, m_name, m_model, m_description, m_functions, image, &unwritable);
    image.bytes.swap(bytes);
    if (unwritable >= 0) {
        clTrace("Failed to write function at channel %d\n", unwritable);
        return false;
    }
    return true;
}

void CHandControl::GetHeaderImage(std::vector<std::uint8_t>& bytes) const
{
    SImage image;
    image.bytes.swap(bytes);
    image.bytes.clear();
    int unwritable = -1;
    LayOut(m_manufacturer, m_name, m_model, m_description, FunctionMap(), image, &unwritable);
    image.bytes.swap(bytes);
}

bool CHandControl::GetFunctionsDataSize(bool compressed, std::uint32_t& size) const
{
    std::uint32_t total = 0;
    for (const auto& entry : m_functions) {
        std::uint32_t one = 0;
        if (!entry.second.GetDataSize(compressed, one)) {
            size = 0;
            return false;
        }
        total += one;
    }
    size = total;
    return true;
}

bool CHandControl::GetIRDataSize(bool compressed, std::uint32_t& size) const
{
    std::uint32_t functions = 0;
    if (!GetFunctionsDataSize(compressed, functions)) {
        size = 0;
        return false;
    }
    // Texts count with their present length: after Read 31 + 21 + 21 = 73, but a name set as TV
    // counts 2. The description is left out.
    size = functions + static_cast<std::uint32_t>(m_manufacturer.size() + m_name.size() + m_model.size());
    return true;
}

bool CHandControl::ShiftChannelsUp(std::uint16_t channel, bool allowBeyond255)
{
    if (m_functions.empty()) return true;
    // Filled aside, so an early return changes nothing; sharing the allocator lets the final move
    // take over the nodes instead of moving each function.
    FunctionMap shifted(m_functions.get_allocator());
    for (const auto& [at, function] : m_functions) {
        // 32 bits wide, so 65,535 + 1 is seen as too high instead of wrapping to 0.
        std::uint32_t target = at;
        if (at >= channel) {
            target = at + 1u;
            if (target > 0xFFFFu || (target > kHighestChannel && !allowBeyond255)) return false;
        }
        CIRFunction moved(function);
        moved.SetNumber(static_cast<std::uint16_t>(target));
        shifted[static_cast<std::uint16_t>(target)] = moved;
    }
    m_functions = std::move(shifted);
    return true;
}

bool CHandControl::ShiftChannelsDown(std::uint16_t channel, bool allowChannel0)
{
    if (m_functions.empty()) return true;
    FunctionMap shifted(m_functions.get_allocator());
    for (const auto& [at, function] : m_functions) {
        std::uint16_t target = at;
        if (at >= channel) {
            // Channel 0 has no channel below it to move to.
            if (at == 0) return false;
            target = static_cast<std::uint16_t>(at - 1);
            if (target == 0 && !allowChannel0) return false;
        }
        CIRFunction moved(function);
        moved.SetNumber(target);
        // Ascending order has already placed the function below the channel, so the moved one is
        // assigned over it: shifting 4, 5, 6 down at 5 leaves 4 and 5, once 5 and 6.
        shifted[target] = moved;
    }
    m_functions = std::move(shifted);
    return true;
}

}  // namespace IR
