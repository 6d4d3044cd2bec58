// What the animation wizard's pages share: the button's address and what was
// read of it on start, the choices of every page, and the rules the pages
// apply (where the button goes, how many states are added, the summary, the
// one composite command Finish builds). No Qt.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/statewizard/CSequenceInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7DocManager;
class CQ8Command;

struct SWizardRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const SWizardRect&) const = default;
};

class CStateWizardData {
public:
    static constexpr std::int32_t kMaxStates = 256;
    static constexpr std::int32_t kKindBitmap = 0;
    static constexpr std::int32_t kKindTintmask = 1;
    static constexpr std::int32_t kSizeCustom = 0;
    static constexpr std::int32_t kSizeAnimation = 1;
    static constexpr std::int32_t kSizeFirstFrame = 2;
    static constexpr std::int32_t kJustifyAbsolute = 0;
    static constexpr std::int32_t kJustifyCenterMiddle = 5;
    // Start: a button of a type the wizard cannot animate.
    static constexpr HRESULT kWrongType = S_FALSE;
    static constexpr const char* kWrongTypeText =
        "The Animation Wizard can only be applied to general, multi-state general, and multi-state bargraph buttons.";
    static constexpr const char* kCommandName = "Animation Wizard";

    std::int32_t panelId = 0, holderId = 0, buttonId = 0;
    std::int32_t buttonType = 0;
    std::int32_t animationKind = kKindBitmap;
    std::int32_t sequenceIndex = 0;
    const CSequenceInfo* sequence = nullptr;  // owned by the sequence page
    std::int32_t sizingMode = kSizeAnimation;
    std::int32_t justification = kJustifyCenterMiddle;
    std::int32_t pageWidth = 0, pageHeight = 0;
    SWizardRect oldRect;
    std::int32_t stateCount = 0;
    std::int32_t customWidth = 0, customHeight = 0;
    std::int32_t xOffset = 0, yOffset = 0;
    SWizardRect newRect;
    std::int32_t beginningState = 1;
    std::int32_t stateToDuplicate = 1;
    std::int32_t removeExtraStates = 0;
    std::int32_t keepBorder = 0, keepFill = 0;

    // Reads the holder's size and the button's type, rectangle and state
    // count: S_OK, kWrongType, or the failing read's code.
    HRESULT Start(const CQ7DocManager& documents);
    // The type page's Next: the kind, and the appearance choices it implies.
    void ChooseKind(std::int32_t kind);

    std::int32_t FrameCount() const;
    std::int32_t AnimationWidth() const { return sequence != nullptr ? sequence->largestWidth : 0; }
    std::int32_t AnimationHeight() const { return sequence != nullptr ? sequence->largestHeight : 0; }
    std::int32_t FirstFrameWidth() const;
    std::int32_t FirstFrameHeight() const;

    // The button's rectangle for a sizing choice: from the old left and top,
    // pulled back onto the page; moved tells whether it had to be.
    SWizardRect PlaceButton(std::int32_t mode, std::int32_t width, std::int32_t height, bool* moved) const;
    // Whether the animation is clipped on a button of the rectangle's size.
    bool IsClipped(const SWizardRect& rect, std::int32_t justify, std::int32_t x, std::int32_t y) const;

    // The frames page: the largest beginning state, the beginning state
    // clamped, the states to add (negative: states after the animation) and
    // the frames dropped above state 256.
    std::int32_t LargestBeginningState() const;
    std::int32_t ClampBeginning(std::int32_t typed) const;
    std::int32_t StatesToAdd(std::int32_t begin) const;
    std::int32_t DroppedFrames(std::int32_t begin) const;

    // The finish page's text.
    std::string Summary() const;
    // The one composite command of all the changes; E_OUTOFMEMORY or a
    // refused step leaves none.
    HRESULT BuildCommand(std::unique_ptr<CQ8Command>* out) const;
};
