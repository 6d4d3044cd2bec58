// The image step of a panel conversion: every image file of the project is
// resampled by the conversion's factors and its record takes the new size,
// so that the next save writes the file into the project again.
//
// A file is only ever replaced whole: the new picture is written beside it
// and renamed over it once it is complete, so a failed load, resample or save
// leaves the file and its record as they were and files an errors record.
// Names come from the project: only plain names are joined to the resource
// folder.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ7Panel;

class CConversionImageResizer {
public:
    explicit CConversionImageResizer(CQ7Panel& panel) : m_panel(panel) {}

    // Nothing when the panel has no images or both factors are 1. The two
    // counts place the image progress after the pages' progress. The number
    // of images resampled.
    std::int32_t ResizeImages(float scaleX, float scaleY, std::int32_t holdersDone, std::int32_t holdersTotal);

    // The errors record of an image that could not be resampled.
    static std::string FailureRecord(const std::string& fileName);

private:
    HRESULT ResizeOne(const std::string& fileName, float scaleX, float scaleY);

    CQ7Panel& m_panel;
};
