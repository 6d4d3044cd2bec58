#include "ir/CUffToIrlConverter.h"

#include "comm/CFileWriter.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"
#include "ir/IRUffLayout.h"

#include <algorithm>

#include <unistd.h>

namespace IR {

bool CUffToIrlConverter::ParseToImage(int byteOrder, std::vector<std::uint8_t>& irl)
{
    irl.clear();
    m_added = nullptr;
    m_reader.SetByteOrder(byteOrder);
    // The sections go to this converter's own operations directly.
    const bool parsed = m_reader.ParseWith(this);
    m_reader.Close();
    if (!parsed) return false;
    return m_build->set.GetImage(irl);
}

void CUffToIrlConverter::StartCodeSet()
{
    // The set's blocks take about twice the file's bytes (times decompressed,
    // pattern and function records): one first block of that size mostly
    // holds them all.
    const std::size_t bytes = std::max<std::size_t>(4096, 2 * static_cast<std::size_t>(m_reader.GetSize()));
    m_added = nullptr;
    m_build.reset();
    m_build.emplace(std::min<std::size_t>(bytes, std::size_t{1} << 26));
}

bool CUffToIrlConverter::Convert(const std::string& uffPath, const std::string& irlPath, int byteOrder)
{
    m_reader.SetByteOrder(byteOrder);
    if (!m_reader.Open(uffPath)) return false;
    std::vector<std::uint8_t> irl;
    if (!ParseToImage(byteOrder, irl)) return false;

    // The file made anew: an existing one is written over from its start and
    // cut behind the image. Emptying it first would cost the file system a
    // release and a new allocation of every block, many times the write.
    CommLink::CFileWriter file;
    if (!file.Open(irlPath, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::OpenAlways)) return false;
    std::uint32_t written = 0;
    const bool ok = file.Write(irl.data(), static_cast<std::uint32_t>(irl.size()), &written) &&
                    written == irl.size() && file.SetEndOfFile();
    file.Close();
    if (!ok) ::unlink(irlPath.c_str());  // no half an IRL file
    return ok;
}

bool CUffToIrlConverter::ConvertMemory(const void* uff, std::uint32_t size, std::vector<std::uint8_t>& irl,
                                       int byteOrder)
{
    irl.clear();
    if (!m_reader.OpenMemory(uff, size)) return false;
    return ParseToImage(byteOrder, irl);
}

bool CUffToIrlConverter::OnAppSectionStart(std::uint16_t applicationId, std::uint16_t sectionId)
{
    if (applicationId != kIRApplicationId) return false;
    switch (sectionId) {
    case kCodeSetSection:
        StartCodeSet();
        break;
    case kFunctionSection:
        m_inFunction = true;
        m_build->function.Clear();
        break;
    case kPatternSection:
        m_inPattern = true;
        m_build->pattern.Clear();
        break;
    default:
        break;
    }
    return true;
}

bool CUffToIrlConverter::OnAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId)
{
    if (applicationId != kIRApplicationId) return false;
    SBuild& build = *m_build;
    if (sectionId == kFunctionSection) {
        const std::uint16_t number = build.function.GetNumber();
        m_added = build.set.AddFunction(number, std::move(build.function));
        build.function.Clear();
        build.function.SetNumber(number);  // the patterns that follow belong to it
        m_inFunction = false;
    } else if (sectionId == kPatternSection) {
        m_inPattern = false;
        CIRFunction* function = m_added && m_added->GetNumber() == build.function.GetNumber()
                                    ? m_added
                                    : build.set.FindFunction(build.function.GetNumber());
        if (!function) {
            clTrace("Got ir pattern before ir function!\n");
            return false;
        }
        function->AddPattern(std::move(build.pattern));
        build.pattern.Clear();
    }
    return true;
}

bool CUffToIrlConverter::OnString(std::uint16_t, const std::string&)
{
    clTrace("Unexpected string data!\n");
    return false;
}

namespace {

// The wide text as 8-bit text up to its first zero character, into the
// text given. Plain ASCII, which the names in code sets nearly always are,
// maps to itself; any other text takes the full conversion.
void Narrow(const std::u16string& value, std::string& text)
{
    std::size_t length = 0;
    for (; length < value.size() && value[length] != u'\0'; ++length)
        if (value[length] >= 0x80) {
            text = CommLink::WideToString(value);
            return;
        }
    text.resize(length);
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(value[i]);
}

}  // namespace

bool CUffToIrlConverter::OnWideString(std::uint16_t id, const std::u16string& value)
{
    Narrow(value, m_text);
    return TakeText(id, m_text);
}

bool CUffToIrlConverter::OnWideStringInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size,
                                             bool reversed)
{
    // Plain ASCII up to the first zero character is narrowed where it
    // stands; any other text takes the full conversion.
    const std::uint32_t count = size / 2;
    const std::uint32_t first = reversed ? 1 : 0;
    char text[64];
    std::uint32_t length = 0;
    for (; length < count && length < sizeof text; ++length) {
        const std::uint8_t low = bytes[2 * length + first];
        const std::uint8_t high = bytes[2 * length + 1 - first];
        if (high != 0 || low >= 0x80) break;
        if (low == 0) return TakeText(id, std::string_view(text, length));
        text[length] = static_cast<char>(low);
    }
    if (length == count) return TakeText(id, std::string_view(text, length));
    std::u16string value(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i)
        value[i] = static_cast<char16_t>(bytes[2 * i + first] | (bytes[2 * i + 1 - first] << 8));
    return OnWideString(id, value);
}

bool CUffToIrlConverter::TakeText(std::uint16_t id, std::string_view text)
{
    switch (id) {
    case kManufacturerId:  // also kFunctionNameId
        if (m_inFunction)
            m_build->function.SetName(text);
        else
            m_build->set.SetManufacturer(std::string(text));
        return true;
    case kHandControlNameId:
        m_build->set.SetName(std::string(text));
        return true;
    case kModelId:
        m_build->set.SetModel(std::string(text));
        return true;
    default:
        return false;
    }
}

bool CUffToIrlConverter::OnUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& value)
{
    if (id != kTimesId) return false;
    // The unique times were stored high byte first: they are kept in
    // machine order for the index bytes that follow.
    const std::size_t count = value.size();
    m_uniqueCount = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count && i < CIRPattern::kMaxUniqueTimes; ++i)
        m_uniqueTimes[i] = static_cast<std::uint16_t>((value[i] >> 8) | (value[i] << 8));
    return true;
}

bool CUffToIrlConverter::OnUInt16ArrayInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size,
                                              bool reversed)
{
    if (id != kTimesId) return false;
    // Each time as the 16-bit value read (reversed in a reversing mode),
    // then with its two bytes swapped: the high byte comes first unless the
    // mode reverses.
    const std::uint32_t count = size / 2;
    m_uniqueCount = count;
    const std::uint32_t high = reversed ? 1 : 0;
    for (std::uint32_t i = 0; i < count && i < CIRPattern::kMaxUniqueTimes; ++i)
        m_uniqueTimes[i] = static_cast<std::uint16_t>((bytes[2 * i + high] << 8) | bytes[2 * i + 1 - high]);
    return true;
}

bool CUffToIrlConverter::OnByteArray(std::uint16_t id, const std::vector<std::uint8_t>& value)
{
    return OnByteArrayInPlace(id, value.data(), static_cast<std::uint32_t>(value.size()));
}

bool CUffToIrlConverter::OnByteArrayInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size)
{
    if (id == kTimesId) {
        if (size == 0) return false;
        m_build->pattern.SetTimes(bytes, size);
        return true;
    }
    if (id != kIndexBytesId || m_uniqueCount == 0) return false;
    const bool ok = m_build->pattern.Decompress(m_uniqueTimes, m_uniqueCount, m_flags, bytes, size);
    if (!ok) clTrace("Failed to decompress IR!\n");
    m_uniqueCount = 0;
    return ok;
}

}  // namespace IR
