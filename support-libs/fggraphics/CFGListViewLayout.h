// The geometry of a list view's sample items: where an item's image
// placeholder, primary text and secondary text lie in its row for the
// list view's components, item layout and partitions, and the placeholder
// fill colours. Rectangles have inclusive corners.
//
// Component kinds: 2 image, 3 primary text, 4 secondary text. Components
// bits: 1 image, 2 primary text, 4 secondary text. Item layouts: 1 (and 0,
// 3, 6) horizontal with the image left, 2 horizontal with the image right,
// 4 vertical with the image on top, 5 vertical with the image at the bottom.
//
// A vertical layout with the image, both texts and a secondary partition of
// 0 splits the text area (from its top down to the row's bottom) in half:
// the primary text ends at the split and the secondary text runs from two
// pixels below it to two pixels above the row's bottom.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>
#include <map>
#include <string>

namespace FGGraphics {

enum EListComponent : std::int32_t { ListImage = 2, ListPrimaryText = 3, ListSecondaryText = 4 };

// E_INVALIDARG without a map or for a row without width or height; E_FAIL
// when no rectangle was made.
HRESULT LayoutItemComponents(const CFGRect& row, std::int32_t components, std::int32_t layout,
                             std::int32_t primaryPartition, std::int32_t secondaryPartition,
                             std::map<std::int32_t, CFGRect>* out);
// The image placeholder in its column (horizontal) or band (vertical) of
// percent of the row, inset by inset pixels, square.
CFGRect PlaceImageHorizontal(const CFGRect& row, std::int32_t percent, bool withText, std::int32_t inset);
CFGRect PlaceImageVertical(const CFGRect& row, std::int32_t percent, bool withText, std::int32_t inset);
// Layout 2 mirrors left-right, layout 5 top-bottom; others leave the map.
void MirrorItemComponents(const CFGRect& row, std::int32_t layout, std::map<std::int32_t, CFGRect>* components);
// The fill of an item's image placeholder ("Transparent" below item 1).
std::string ListImageFillColor(std::int32_t itemNumber);
// A 0xAARRGGBB colour as colour text "#RRGGBBAA".
std::string ColorValueToText(std::uint32_t colour);

}  // namespace FGGraphics
