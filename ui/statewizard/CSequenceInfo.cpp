/*
 * Groups numbered image names into animation sequences. BuildPredefined splits each name with
 * ParseFrameName, looks for a sequence of the same kind or starts one, and passes the frame to
 * AddFrame, which places it and updates the size summary through NoteSize. That summary (largest
 * width, largest height, unequal flag) never shrinks by itself, so code that takes frames out of
 * the public list must call RecomputeSizes.
 */
#include "ui/statewizard/CSequenceInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// Accepts ASCII digits only, whatever the locale, which keeps c - '0' in DecimalValue within 0 to
// 9.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::int32_t DecimalValue(const std::string& digits)
{
    // 64 bits wide so that the step past INT32_MAX can be seen before it is cut: "2147483648"
    // returns 2147483647.
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

bool CSequenceInfo::ParseFrameName(const std::string& name, std::string* prefix, std::int32_t* digits,
                                   std::string* suffix, std::int32_t* number)
{
    // The last run of digits, found from the end.
    std::size_t end = name.size();
    while (end > 0 && !IsDigit(name[end - 1])) --end;
    if (end == 0) return false;
    std::size_t begin = end;
    while (begin > 0 && IsDigit(name[begin - 1])) --begin;
    // For "walk01.png" the parts are "walk", "01" and ".png"; the digit count is 2 and the number
    // 1.
    std::string before = name.substr(0, begin);
    std::string run = name.substr(begin, end - begin);
    std::string after = name.substr(end);
    if (before.empty() && after.rfind('.') == 0) {
        // Digits and an extension only ("1005.png"): the number begins at the
        // first zero, which must leave a prefix of its own.
        const std::size_t zero = name.find('0');
        // "1005.png" has its first zero at 1 and becomes prefix "1", run "005", number 5.
        // "123.png" has no zero and "0123.png" would leave an empty prefix, so neither is a frame.
        // The outputs are not written on failure.
        if (zero == std::string::npos || zero == 0 || zero >= name.size() - 1 || zero >= end) return false;
        before = name.substr(0, zero);
        run = name.substr(zero, end - zero);
    }
    *prefix = before;
    *suffix = after;
    *digits = static_cast<std::int32_t>(run.size());
    *number = DecimalValue(run);
    return true;
}

void CSequenceInfo::NoteSize(std::int32_t width, std::int32_t height)
{
    // While both maxima are -1 there is nothing to compare with. After 100x50, a 50x100 frame sets
    // the flag and the maxima become 100x100, a size neither frame has.
    if ((largestWidth != -1 || largestHeight != -1) && (width != largestWidth || height != largestHeight))
        unequalSizes = 1;
    largestWidth = std::max(largestWidth, width);
    largestHeight = std::max(largestHeight, height);
}

void CSequenceInfo::AddFrame(std::unique_ptr<CSequenceFrame> frame)
{
    // Reads the sizes from the frame, so they must be filled in before the call; the frame is
    // moved away below.
    NoteSize(frame->width, frame->height);
    if (custom != 0) {
        frames.push_back(std::move(frame));
        return;
    }
    const std::int32_t n = frame->frameNumber;
    // Inserts before the first number that is not smaller: 2 goes between 1 and 3. With equal
    // numbers the newcomer stands before the older frame.
    const auto at = std::find_if(frames.begin(), frames.end(), [n](const auto& f) { return f->frameNumber >= n; });
    frames.insert(at, std::move(frame));
}

void CSequenceInfo::RecomputeSizes()
{
    largestWidth = largestHeight = -1;
    unequalSizes = 0;
    for (const auto& f : frames) NoteSize(f->width, f->height);
}

void CSequenceInfo::CopyInto(CSequenceInfo& customSequence) const
{
    // Copying onto itself would clear the frames before they could be copied.
    if (&customSequence == this) return;
    customSequence.largestWidth = largestWidth;
    customSequence.largestHeight = largestHeight;
    customSequence.unequalSizes = unequalSizes;
    customSequence.frames.clear();
    // Deep copies, so the two sequences can change their frames independently. Prefix, suffix,
    // digit count and the custom mark of the target stay as they are.
    for (const auto& f : frames) customSequence.frames.push_back(std::make_unique<CSequenceFrame>(*f));
}

std::string CSequenceInfo::BoxText() const
{
    static const char kHashes[] = "################################";
    // Width and precision are both digitCount, which prints one hash per digit as long as kHashes
    // is long enough. This first call only measures; the second writes.
    const int length = std::snprintf(nullptr, 0, "%s%*.*s%s - %d frames", prefix.c_str(), digitCount, digitCount,
                                     kHashes, suffix.c_str(), static_cast<int>(frames.size()));
    if (length < 0) return prefix + suffix;
    // One extra character for the terminator snprintf writes; the resize below removes it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%s%*.*s%s - %d frames", prefix.c_str(), digitCount, digitCount,
                  kHashes, suffix.c_str(), static_cast<int>(frames.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool CSequenceInfo::SameKind(const CSequenceInfo& other) const
{
    // The digit count is part of the kind, so "walk1.png" and "walk01.png" belong to different
    // sequences, while "Walk01.png" and "walk02.png" share one.
    return custom == other.custom && digitCount == other.digitCount && EqualNoCase(prefix, other.prefix) &&
           EqualNoCase(suffix, other.suffix);
}

std::vector<std::unique_ptr<CSequenceInfo>> CSequenceInfo::BuildPredefined(const std::vector<std::string>& names,
                                                                           const SizeReader& readSize)
{
    std::vector<std::unique_ptr<CSequenceInfo>> sequences;
    for (const std::string& name : names) {
        if (name.empty()) return {};  // an unreadable record: no predefined sequence at all
        CSequenceInfo key;
        std::int32_t number = 0;
        if (!ParseFrameName(name, &key.prefix, &key.digitCount, &key.suffix, &number)) continue;
        // key serves only for the comparison; its custom mark stays 0 like that of the sequences
        // built here.
        auto found = std::find_if(sequences.begin(), sequences.end(), [&](const auto& s) { return s->SameKind(key); });
        if (found == sequences.end()) {
            auto sequence = std::make_unique<CSequenceInfo>();
            sequence->prefix = key.prefix;
            sequence->suffix = key.suffix;
            sequence->digitCount = key.digitCount;
            sequences.push_back(std::move(sequence));
            // push_back may have moved the storage, so the iterator is taken anew.
            found = sequences.end() - 1;
        }
        auto frame = std::make_unique<CSequenceFrame>();
        frame->fileName = name;
        frame->frameNumber = number;
        frame->iconSlot = -1;
        // A missing reader or a failed read resets both sizes to -1, even if the reader had
        // written one of them. The frame is still added.
        if (!readSize || !readSize(name, &frame->width, &frame->height)) frame->width = frame->height = -1;
        (*found)->AddFrame(std::move(frame));
    }
    sequences.erase(std::remove_if(sequences.begin(), sequences.end(), [](const auto& s) { return s->frames.size() < 2; }),
                    sequences.end());
    return sequences;
}
