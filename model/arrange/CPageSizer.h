// Sizing of the selected items of a holder page: the same width or height
// as the first item, the sizes that their border allows, the size of their
// largest image, or the height of a video aspect ratio. The new sizes are
// checked first, then written without the items' own undo records; the
// request's lists are rewritten and one undo step restores them.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

class CQ7Page;
class CQ8Command;

class CPageSizer {
public:
    // Action CA_Size: 0 (also when nothing changed); 1 for an unusable
    // request; 0xF0000824 off the page; 0xF0000825 no usable border (also a
    // border whose step is 0 or less); 0xF0000837 below the border minimum.
    static HRESULT SizeItems(CQ7Page& holder, CQ8Command* command);
    // One border step along an axis from size: up to the next size the
    // border allows, or down to the one before. 0xF0000825 for an increment
    // of 0 or less, 0xF0000837 below the minimum.
    static HRESULT BorderStep(std::int32_t size, std::int32_t minimum, std::int32_t increment, bool grow,
                              std::int32_t* out);
};
