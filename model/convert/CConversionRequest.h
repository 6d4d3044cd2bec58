// What a conversion command asks for: the value chain of a CT_Panel /
// CA_Convert command read into one record. The chain is a root item whose
// first child is the next item, and so on: file name, panel type, an
// optional external-buttons key, screen height, then optionally width,
// screen description, the save switch and the scaling options.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ8Command;

struct CConversionRequest {
    // Scaling option bits.
    static constexpr std::int16_t kScaleButtons = 1;
    static constexpr std::int16_t kScaleFonts = 2;
    static constexpr std::int16_t kScaleImages = 4;
    static constexpr std::int16_t kMaintainAspectRatio = 8;
    static constexpr std::int16_t kDefaultOptions = kScaleButtons | kScaleFonts | kScaleImages;

    std::string fileName;
    std::string panelType;
    std::string extButtonsKey;
    std::int16_t screenHeight = 0;
    std::int16_t screenWidth = 0;
    std::string screenDescription;
    bool save = true;
    std::int16_t options = kDefaultOptions;

    // E_INVALIDARG for a misplaced item or a value of the wrong kind.
    static HRESULT Read(const CQ8Command& command, CConversionRequest* out);
    // The chain of such a request, for the command that carries it.
    std::unique_ptr<CQ7DataModelItem> MakeChain() const;
};
