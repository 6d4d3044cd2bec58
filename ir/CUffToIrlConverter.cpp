#include "ir/CUffToIrlConverter.h"

#include "comm/CFileWriter.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"
#include "ir/IRUffLayout.h"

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
    return m_handControl.GetImage(irl);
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
        m_handControl.Clear();
        m_added = nullptr;
        break;
    case kFunctionSection:
        m_inFunction = true;
        m_function.Clear();
        break;
    case kPatternSection:
        m_inPattern = true;
        m_pattern.Clear();
        break;
    default:
        break;
    }
    return true;
}

bool CUffToIrlConverter::OnAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId)
{
    if (applicationId != kIRApplicationId) return false;
    if (sectionId == kFunctionSection) {
        const std::uint16_t number = m_function.GetNumber();
        m_added = m_handControl.AddFunction(number, std::move(m_function));
        m_function.Clear();
        m_function.SetNumber(number);  // the patterns that follow belong to it
        m_inFunction = false;
    } else if (sectionId == kPatternSection) {
        m_inPattern = false;
        CIRFunction* function = m_added && m_added->GetNumber() == m_function.GetNumber()
                                    ? m_added
                                    : m_handControl.FindFunction(m_function.GetNumber());
        if (!function) {
            clTrace("Got ir pattern before ir function!\n");
            return false;
        }
        function->AddPattern(std::move(m_pattern));
        m_pattern.Clear();
    }
    return true;
}

bool CUffToIrlConverter::OnString(std::uint16_t, const std::string&)
{
    clTrace("Unexpected string data!\n");
    return false;
}

namespace {

// The wide text as 8-bit text up to its first zero character. Plain ASCII,
// which the names in code sets nearly always are, maps to itself; any other
// text takes the full conversion.
std::string Narrow(const std::u16string& value)
{
    std::size_t length = 0;
    for (; length < value.size() && value[length] != u'\0'; ++length)
        if (value[length] >= 0x80) return CommLink::WideToString(value);
    // Made at its length, a short name stays inside the string itself.
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(value[i]);
    return text;
}

}  // namespace

bool CUffToIrlConverter::OnWideString(std::uint16_t id, const std::u16string& value)
{
    std::string text = Narrow(value);
    switch (id) {
    case kManufacturerId:  // also kFunctionNameId
        if (m_inFunction)
            m_function.SetName(std::move(text));
        else
            m_handControl.SetManufacturer(text);
        return true;
    case kHandControlNameId:
        m_handControl.SetName(text);
        return true;
    case kModelId:
        m_handControl.SetModel(text);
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
    m_uniqueTimes.clear();
    for (const std::uint16_t time : value)
        m_uniqueTimes.push_back(static_cast<std::uint16_t>((time >> 8) | (time << 8)));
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
        m_pattern.SetTimes(bytes, size);
        return true;
    }
    if (id != kIndexBytesId || m_uniqueTimes.empty()) return false;
    const bool ok = m_pattern.Decompress(m_uniqueTimes, m_flags, bytes, size);
    if (!ok) clTrace("Failed to decompress IR!\n");
    m_uniqueTimes.clear();
    return ok;
}

}  // namespace IR
