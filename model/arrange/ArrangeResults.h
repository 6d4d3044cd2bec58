// The result codes of the arrange and power-assign operations.
#pragma once

#include "platform/ResultCodes.h"

namespace ArrangeResults {

// A position or size would leave the page (or the popup page).
constexpr HRESULT kOffPage = MakeHResult(0xF0000824u);
// An item has no usable border (also a border whose step is not positive).
constexpr HRESULT kNoBorder = MakeHResult(0xF0000825u);
// Nothing of a sizing request yielded a new value.
constexpr HRESULT kNoNewSize = MakeHResult(0xF0000827u);
// The request changed nothing.
constexpr HRESULT kOrderUnchanged = MakeHResult(0xF0000833u);
constexpr HRESULT kAlignUnchanged = MakeHResult(0xF0000834u);
constexpr HRESULT kSizeUnchanged = MakeHResult(0xF0000835u);
constexpr HRESULT kSpacingUnchanged = MakeHResult(0xF0000836u);
// A step down would go below the border's minimum.
constexpr HRESULT kBorderMinimum = MakeHResult(0xF0000837u);

}  // namespace ArrangeResults
