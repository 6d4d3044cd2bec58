#include "ir/CUffToIrlConverter.h"

#include "comm/CFileWriter.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"
#include "ir/IRUffLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <unistd.h>

namespace IR {

bool CUffToIrlConverter::ParseToImage(int byteOrder)
{
    // A file without a code-set section of its own adds to the code set
    // before: it takes its laid-out functions first.
    TakeLaidOut();
    m_imageSize = 0;
    m_added = nullptr;
    StartImage();
    m_layingOut = m_build->set.Functions().empty();
    m_reader.SetByteOrder(byteOrder);
    // The sections go to this converter's own operations directly.
    const bool parsed = m_reader.ParseWith(this);
    m_reader.Close();
    if (!parsed) return false;
    if (m_layingOut) {
        if (m_laidOut.empty() || m_laidOut.back().patterns != 0) {
            FinishImage();
            return true;
        }
        // The code set's own layout traces the function without patterns.
        TakeLaidOut();
    }
    std::vector<std::uint8_t> image;
    const bool ok = m_build->set.GetImage(image);
    m_image.assign(image.begin(), image.end());
    m_imageSize = m_image.size();
    return ok;
}

void CUffToIrlConverter::StartCodeSet()
{
    m_added = nullptr;
    // The old set goes before its arena, then the new arena is made. Laid
    // out, the set keeps only the function and the pattern being read.
    m_build.emplace(kMinArenaBytes);
    StartImage();
    m_layingOut = true;
}

void CUffToIrlConverter::StartImage()
{
    m_laidOut.clear();
    m_names.clear();
    // Room kept for twice the file's bytes (more than the records of most
    // code sets take), but only the bytes laid out are ever touched. As the
    // largest block of a conversion it also keeps the allocator from handing
    // the conversion's memory back to the system after each one, to be
    // faulted in afresh by the next.
    m_image.reserve(kHeaderRoom + 2 * static_cast<std::size_t>(m_reader.GetSize()));
    m_image.resize(kHeaderRoom);
}

bool CUffToIrlConverter::LayOutFunction(std::uint16_t number)
{
    if (!m_laidOut.empty()) {
        const SLaidOut& last = m_laidOut.back();
        if (last.patterns == 0 || number <= last.channel) return false;
        CloseLaidOut();
    }
    const std::string_view name = m_build->function.GetNameView();
    m_laidOut.push_back({number, static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint32_t>(name.size()),
                         m_image.size(), 0});
    m_names.append(name);
    CIRFunction::MakeNameField(name, m_nameField);
    return true;
}

bool CUffToIrlConverter::LayOutPattern()
{
    const CIRPattern& pattern = m_build->pattern;
    const std::uint16_t number = m_build->function.GetNumber();
    if (!CanLayOutPattern(number, pattern.GetTimeCount())) return false;
    const std::size_t at = m_image.size();
    m_image.resize(at + CIRFunction::kRecordHeaderSize + pattern.GetByteSize());
    // The pattern count goes in once the function's last pattern is known.
    CIRFunction::PutRecord(m_image.data() + at, m_nameField, number, pattern, 0);
    ++m_laidOut.back().patterns;
    return true;
}

namespace {

// A little-endian 16-bit field as stored.
std::uint16_t Stored16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

// The fields of an IRL record behind its name.
constexpr std::size_t kTimeCountAt = CIRFunction::kNameFieldSize + 2;
constexpr std::size_t kRepeatStartAt = CIRFunction::kNameFieldSize + 4;
constexpr std::size_t kRepeatEndAt = CIRFunction::kNameFieldSize + 6;
constexpr std::size_t kCarrierAt = CIRFunction::kNameFieldSize + 8;
constexpr std::size_t kRepeatCountAt = CIRFunction::kNameFieldSize + 10;
constexpr std::size_t kPatternCountAt = CIRFunction::kNameFieldSize + 12;

}  // namespace

void CUffToIrlConverter::CloseLaidOut()
{
    const SLaidOut& last = m_laidOut.back();
    const auto count = static_cast<std::uint16_t>(last.patterns);
    std::uint8_t* record = m_image.data() + last.firstRecord;
    for (std::size_t k = 0; k < last.patterns; ++k) {
        record[kPatternCountAt] = static_cast<std::uint8_t>(count & 0xFF);
        record[kPatternCountAt + 1] = static_cast<std::uint8_t>(count >> 8);
        record += CIRFunction::kRecordHeaderSize + 2u * Stored16(record + kTimeCountAt);
    }
}

void CUffToIrlConverter::FinishImage()
{
    if (!m_laidOut.empty()) CloseLaidOut();
    std::vector<std::uint8_t> header;
    m_build->set.GetHeaderImage(header);
    if (header.size() != kHeaderRoom) {
        // Only a description changes the header's size.
        if (header.size() > kHeaderRoom)
            m_image.insert(m_image.begin() + kHeaderRoom, header.size() - kHeaderRoom, 0);
        else
            m_image.erase(m_image.begin(), m_image.begin() + static_cast<std::ptrdiff_t>(kHeaderRoom - header.size()));
        const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(header.size()) - static_cast<std::ptrdiff_t>(kHeaderRoom);
        for (SLaidOut& laid : m_laidOut)
            laid.firstRecord = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(laid.firstRecord) + shift);
    }
    std::copy(header.begin(), header.end(), m_image.begin());
    m_imageSize = m_image.size();
}

void CUffToIrlConverter::TakeLaidOut()
{
    m_layingOut = false;
    if (m_laidOut.empty()) return;
    SBuild& build = *m_build;
    const std::string_view names = m_names;
    for (const SLaidOut& laid : m_laidOut) {
        CIRFunction function(&build.arena);
        function.SetName(names.substr(laid.nameAt, laid.nameSize));
        const std::uint8_t* record = m_image.data() + laid.firstRecord;
        for (std::size_t k = 0; k < laid.patterns; ++k) {
            CIRPattern pattern(&build.arena);
            const std::uint16_t count = Stored16(record + kTimeCountAt);
            pattern.SetRepeatStart(Stored16(record + kRepeatStartAt));
            pattern.SetRepeatEnd(static_cast<std::uint16_t>(Stored16(record + kRepeatEndAt) - 1));
            pattern.SetCarrierFrequency(Stored16(record + kCarrierAt));
            pattern.SetRepeatCount(Stored16(record + kRepeatCountAt));
            pattern.SetTimes(record + CIRFunction::kRecordHeaderSize, 2u * count);
            function.AddPattern(std::move(pattern));
            record += CIRFunction::kRecordHeaderSize + 2u * count;
        }
        m_added = build.set.AddFunction(laid.channel, std::move(function));
    }
    m_laidOut.clear();
    m_names.clear();
}

bool CUffToIrlConverter::Convert(const std::string& uffPath, const std::string& irlPath, int byteOrder)
{
    m_reader.SetByteOrder(byteOrder);
    if (!m_reader.Open(uffPath)) return false;
    if (!ParseToImage(byteOrder)) return false;

    // The file made anew: an existing one is written over from its start and
    // cut behind the image. Emptying it first would cost the file system a
    // release and a new allocation of every block, many times the write.
    CommLink::CFileWriter file;
    if (!file.Open(irlPath, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::OpenAlways)) return false;
    std::uint32_t written = 0;
    const bool ok = file.Write(m_image.data(), static_cast<std::uint32_t>(m_imageSize), &written) &&
                    written == m_imageSize && file.SetEndOfFile();
    file.Close();
    if (!ok) ::unlink(irlPath.c_str());  // no half an IRL file
    return ok;
}

bool CUffToIrlConverter::ConvertMemory(const void* uff, std::uint32_t size, std::vector<std::uint8_t>& irl,
                                       int byteOrder)
{
    irl.clear();
    if (!m_reader.OpenMemory(uff, size)) return false;
    const bool ok = ParseToImage(byteOrder);
    irl.assign(m_image.begin(), m_image.begin() + static_cast<std::ptrdiff_t>(m_imageSize));
    return ok;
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
        if (m_layingOut && !LayOutFunction(number)) TakeLaidOut();
        if (!m_layingOut) m_added = build.set.AddFunction(number, std::move(build.function));
        build.function.Clear();
        build.function.SetNumber(number);  // the patterns that follow belong to it
        m_inFunction = false;
    } else if (sectionId == kPatternSection) {
        m_inPattern = false;
        if (m_layingOut && !LayOutPattern()) TakeLaidOut();
        if (!m_layingOut) {
            CIRFunction* function = m_added && m_added->GetNumber() == build.function.GetNumber()
                                        ? m_added
                                        : build.set.FindFunction(build.function.GetNumber());
            if (!function) {
                clTrace("Got ir pattern before ir function!\n");
                return false;
            }
            function->AddPattern(std::move(build.pattern));
        }
        build.pattern.Clear();
    }
    return true;
}

namespace {

// A section header of the type and id given, as stored.
bool IsHeader(const std::uint8_t* at, std::uint8_t type, std::uint16_t id)
{
    return at[0] == type && at[1] == (id & 0xFF) && at[2] == (id >> 8);
}

std::uint32_t Stored32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The section sizes as stored: a 16-bit value, a byte, an array's header
// before its bytes, a section's end.
constexpr std::uint32_t kWordSection = 5;
constexpr std::uint32_t kByteSection = 4;
constexpr std::uint32_t kArrayHeader = 7;
constexpr std::uint32_t kEndSection = 5;

// A section's end for the section id given (its application id is not
// read, as the section-by-section parse does not read it).
bool IsEnd(const std::uint8_t* at, std::uint16_t sectionId)
{
    return at[0] == UFFTools::UffAppSectionEnd && Stored16(at + 3) == sectionId;
}

// The headers (type and id) of a run of sections at fixed offsets, checked
// eight bytes at a time: each word of the bytes, masked to the header bytes
// in it, must equal the headers' bytes.
template <std::size_t Words>
struct SFixedHeaders {
    std::uint64_t mask[Words] = {};
    std::uint64_t want[Words] = {};

    constexpr SFixedHeaders& Byte(std::size_t offset, std::uint8_t value)
    {
        mask[offset / 8] |= std::uint64_t{0xFF} << (8 * (offset % 8));
        want[offset / 8] |= std::uint64_t{value} << (8 * (offset % 8));
        return *this;
    }
    constexpr SFixedHeaders& Header(std::size_t offset, std::uint8_t type, std::uint16_t id)
    {
        return Byte(offset, type).Byte(offset + 1, id & 0xFF).Byte(offset + 2, id >> 8);
    }
    // at holds 8 * Words bytes.
    bool Match(const std::uint8_t* at) const
    {
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < Words; ++i) {
            std::uint64_t word = 0;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&word, at + 8 * i, 8);
            } else {
                for (std::size_t b = 0; b < 8; ++b) word |= std::uint64_t{at[8 * i + b]} << (8 * b);
            }
            differ |= (word & mask[i]) ^ want[i];
        }
        return differ == 0;
    }
};

// A pattern section's first eight sections: both serials, the size, the
// carrier, the repeat start and end, the flags and the repeat count.
constexpr SFixedHeaders<5> kPatternHeaders = SFixedHeaders<5>()
                                                 .Header(0, UFFTools::UffUInt16, kPreviousSerialId)
                                                 .Header(5, UFFTools::UffUInt16, kSerialId)
                                                 .Header(10, UFFTools::UffUInt16, kPatternSizeId)
                                                 .Header(15, UFFTools::UffUInt16, kCarrierFrequencyId)
                                                 .Header(20, UFFTools::UffUInt16, kRepeatStartId)
                                                 .Header(25, UFFTools::UffUInt16, kRepeatEndId)
                                                 .Header(30, UFFTools::UffByte, kCompressionFlagsId)
                                                 .Header(34, UFFTools::UffByte, kRepeatCountId);
// A function section's first three: both serials and the name.
constexpr SFixedHeaders<2> kFunctionHeaders = SFixedHeaders<2>()
                                                  .Header(0, UFFTools::UffUInt16, kPreviousSerialId)
                                                  .Header(5, UFFTools::UffUInt16, kSerialId)
                                                  .Header(10, UFFTools::UffString, kFunctionNameId);
// Those behind its name: the number, the size, the last pattern's index,
// the one and the section's end.
constexpr SFixedHeaders<3> kFunctionTail = SFixedHeaders<3>()
                                               .Header(0, UFFTools::UffUInt16, kFunctionNumberId)
                                               .Header(5, UFFTools::UffUInt16, kFunctionSizeId)
                                               .Header(10, UFFTools::UffByte, kLastPatternIndexId)
                                               .Header(14, UFFTools::UffUInt16, kFunctionOneId)
                                               .Byte(19, UFFTools::UffAppSectionEnd)
                                               .Byte(22, kFunctionSection & 0xFF)
                                               .Byte(23, kFunctionSection >> 8);

}  // namespace

bool CUffToIrlConverter::MatchPattern(const std::uint8_t* at, std::uint32_t left, SPatternSection& section)
{
    using namespace UFFTools;
    // Both serials, the size, the carrier, the repeat start and end, the
    // flags and the repeat count; then the unique count, the unique times
    // and the index bytes, or the raw times.
    constexpr std::uint32_t kFixed = 6 * kWordSection + 2 * kByteSection;
    static_assert(8 * 5 <= kFixed + kByteSection + 2 * kArrayHeader + kEndSection);
    if (left < kFixed + kByteSection + 2 * kArrayHeader + kEndSection || !kPatternHeaders.Match(at)) return false;
    const std::uint8_t* p = at + kFixed;
    std::uint32_t rest = left - kFixed;
    section.compressed = IsHeader(p, UffByte, kUniqueCountId);
    section.table = nullptr;
    section.tableBytes = 0;
    if (section.compressed) {
        p += kByteSection;
        rest -= kByteSection;
        if (!IsHeader(p, UffUInt16Array, kTimesId)) return false;
        section.tableBytes = Stored32(p + 3);
        if (section.tableBytes % 2 != 0 || section.tableBytes > rest - kArrayHeader) return false;
        section.table = p + kArrayHeader;
        p += kArrayHeader + section.tableBytes;
        rest -= kArrayHeader + section.tableBytes;
        if (rest < kArrayHeader + kEndSection) return false;
    }
    if (!IsHeader(p, UffByteArray, section.compressed ? kIndexBytesId : kTimesId)) return false;
    section.bytes = Stored32(p + 3);
    if (section.bytes > rest - kArrayHeader - kEndSection) return false;
    section.at = at;
    section.data = p + kArrayHeader;
    const std::uint8_t* end = section.data + section.bytes;
    if (!IsEnd(end, kPatternSection)) return false;
    section.size = static_cast<std::uint32_t>(end + kEndSection - at);
    return true;
}

bool CUffToIrlConverter::MatchFunction(const std::uint8_t* at, std::uint32_t left, SFunctionSection& section)
{
    using namespace UFFTools;
    // Both serials and the name; then the number, the size, the last
    // pattern's index and the one.
    constexpr std::uint32_t kTail = 3 * kWordSection + kByteSection + kEndSection;
    static_assert(8 * 2 <= 2 * kWordSection + kArrayHeader && 8 * 3 <= kTail);
    if (left < 2 * kWordSection + kArrayHeader || !kFunctionHeaders.Match(at)) return false;
    section.nameBytes = Stored32(at + 13);
    const std::uint32_t rest = left - 2 * kWordSection - kArrayHeader;
    if (section.nameBytes % 2 != 0 || section.nameBytes > rest || rest - section.nameBytes < kTail) return false;
    section.at = at;
    section.name = at + 2 * kWordSection + kArrayHeader;
    section.tail = section.name + section.nameBytes;
    const std::uint8_t* p = section.tail;
    if (!kFunctionTail.Match(p)) return false;
    section.size = static_cast<std::uint32_t>(p + kTail - at);
    return true;
}

bool CUffToIrlConverter::TakeFunction(std::uint16_t applicationId, const SFunctionSection& section)
{
    const std::uint8_t* at = section.at;
    const std::uint8_t* p = section.tail;
    return OnUInt16(kPreviousSerialId, Stored16(at + 3)) && OnUInt16(kSerialId, Stored16(at + 8)) &&
           OnWideStringInPlace(kFunctionNameId, section.name, section.nameBytes, false) &&
           OnUInt16(kFunctionNumberId, Stored16(p + 3)) && OnUInt16(kFunctionSizeId, Stored16(p + 8)) &&
           OnByte(kLastPatternIndexId, p[13]) && OnUInt16(kFunctionOneId, Stored16(p + 17)) &&
           OnAppSectionEnd(applicationId, kFunctionSection);
}

bool CUffToIrlConverter::TakePattern(std::uint16_t applicationId, const SPatternSection& section)
{
    const std::uint8_t* at = section.at;
    const std::uint16_t carrier = Stored16(at + 18);
    const std::uint16_t repeatStart = Stored16(at + 23);
    const std::uint16_t repeatEnd = Stored16(at + 28);
    const std::uint8_t flags = at[33];
    const std::uint8_t repeatCount = at[37];
    if constexpr (std::endian::native == std::endian::little) {
        // A pattern of the function laid out last goes straight into its
        // record: its times are decoded (or copied) into the image, with no
        // pattern between. What this road cannot take (a damaged stream, a
        // refused section) takes the operations below, which trace it.
        const std::uint16_t number = m_build->function.GetNumber();
        if (m_layingOut && section.bytes != 0 && CanLayOutPattern(number, 0)) {
            m_flags = flags;
            std::size_t count = 0;
            bool tableTaken = true;
            if (section.compressed) {
                tableTaken = OnUInt16ArrayInPlace(kTimesId, section.table, section.tableBytes, false);
                count = CIRPattern::DecodedCount(flags, section.bytes);
            } else {
                count = (section.bytes % 65536u) / 2u;
            }
            if (tableTaken && (!section.compressed || m_uniqueCount != 0) && CanLayOutPattern(number, count)) {
                const std::size_t start = m_image.size();
                m_image.resize(start + CIRFunction::kRecordHeaderSize + 2u * count);
                std::uint8_t* record = m_image.data() + start;
                const bool decoded =
                    !section.compressed || CIRPattern::DecodeTimes(m_uniqueTimes, m_uniqueCount, flags, section.data,
                                                                   section.bytes, record + CIRFunction::kRecordHeaderSize);
                if (decoded) {
                    if (!section.compressed)
                        std::memcpy(record + CIRFunction::kRecordHeaderSize, section.data, 2u * count);
                    // The pattern count goes in once the function's last
                    // pattern is known.
                    CIRFunction::PutRecordHeader(record, m_nameField, m_laidOut.back().channel,
                                                 static_cast<std::uint32_t>(count), repeatStart,
                                                 repeatEnd, carrier, repeatCount, 0);
                    ++m_laidOut.back().patterns;
                    if (section.compressed) m_uniqueCount = 0;
                    m_inPattern = false;
                    return true;
                }
                m_image.resize(start);
            }
        }
    }
    return OnUInt16(kPreviousSerialId, Stored16(at + 3)) && OnUInt16(kSerialId, Stored16(at + 8)) &&
           OnUInt16(kPatternSizeId, Stored16(at + 13)) && OnUInt16(kCarrierFrequencyId, carrier) &&
           OnUInt16(kRepeatStartId, repeatStart) && OnUInt16(kRepeatEndId, repeatEnd) &&
           OnByte(kCompressionFlagsId, flags) && OnByte(kRepeatCountId, repeatCount) &&
           (!section.compressed || (OnByte(kUniqueCountId, section.at[6 * kWordSection + 2 * kByteSection + 3]) &&
                                    OnUInt16ArrayInPlace(kTimesId, section.table, section.tableBytes, false))) &&
           OnByteArrayInPlace(section.compressed ? kIndexBytesId : kTimesId, section.data, section.bytes) &&
           OnAppSectionEnd(applicationId, kPatternSection);
}

std::uint32_t CUffToIrlConverter::TakeSectionInPlace(std::uint16_t applicationId, std::uint16_t sectionId,
                                                     const std::uint8_t* at, std::uint32_t left, bool& ok)
{
    using namespace UFFTools;
    ok = true;
    std::uint32_t taken = 0;
    // The section begun, then each whole function or pattern section of
    // this application behind it, started here as the reader would.
    for (bool first = true;; first = false) {
        const std::uint8_t* p = at + taken;
        std::uint32_t rest = left - taken;
        std::uint32_t start = 0;
        if (!first) {
            if (rest < kWordSection || p[0] != UffAppSectionStart || Stored16(p + 1) != applicationId) return taken;
            sectionId = Stored16(p + 3);
            start = kWordSection;
            p += start;
            rest -= start;
        }
        const bool isPattern = sectionId == kPatternSection;
        if (!isPattern && sectionId != kFunctionSection) return taken;
        SPatternSection pattern;
        SFunctionSection function;
        if (!(isPattern ? MatchPattern(p, rest, pattern) : MatchFunction(p, rest, function))) return taken;
        if (!first && !OnAppSectionStart(applicationId, sectionId)) {
            ok = false;
            return taken + start;
        }
        taken += start + (isPattern ? pattern.size : function.size);
        if (!(isPattern ? TakePattern(applicationId, pattern) : TakeFunction(applicationId, function))) {
            ok = false;
            return taken;
        }
    }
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
