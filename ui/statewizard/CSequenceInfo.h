// The frames of one animation sequence: the predefined sequences built from
// the project's numbered image names ("walk01.png", "walk02.png", ...) and
// the one custom sequence the designer assembles. No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSequenceFrame {
public:
    std::string fileName;
    std::int32_t iconSlot = -1;  // -1 for frames of predefined sequences, 0 for added frames
    std::int32_t frameNumber = 0;
    std::int32_t width = -1;  // -1: the image file could not be read
    std::int32_t height = -1;
};

class CSequenceInfo {
public:
    // The image's size from its file header: false when it cannot be read.
    using SizeReader = std::function<bool(const std::string& fileName, std::int32_t* width, std::int32_t* height)>;

    std::string prefix;
    std::string suffix;
    std::int32_t digitCount = 0;
    std::int32_t custom = 0;
    std::int32_t unequalSizes = 0;
    std::int32_t largestWidth = -1;
    std::int32_t largestHeight = -1;
    std::vector<std::unique_ptr<CSequenceFrame>> frames;

    // Adds a frame (sizes already read): the custom sequence appends it, a
    // predefined one keeps its frames in ascending number order.
    void AddFrame(std::unique_ptr<CSequenceFrame> frame);
    // Forgets the largest size and the unequal flag and takes them again
    // over the frames, as when they were added.
    void RecomputeSizes();
    // The custom sequence takes this one's sizes, flag and copies of its frames.
    void CopyInto(CSequenceInfo& customSequence) const;
    // The text of the sequence box: "walk##.png - 4 frames".
    std::string BoxText() const;
    bool SameKind(const CSequenceInfo& other) const;

    // Splits a file name at its frame number; false when the name is no frame.
    static bool ParseFrameName(const std::string& name, std::string* prefix, std::int32_t* digits,
                               std::string* suffix, std::int32_t* number);
    // The predefined sequences of the image names: sequences of fewer than
    // two frames dropped. An empty name (unreadable record) leaves none.
    static std::vector<std::unique_ptr<CSequenceInfo>> BuildPredefined(const std::vector<std::string>& names,
                                                                       const SizeReader& readSize);

private:
    void NoteSize(std::int32_t width, std::int32_t height);
};
