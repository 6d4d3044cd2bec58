// What the drawing of application-window frames asks of the application
// catalogue: the window frame of a window type (edge widths, its own type,
// decoration images) and the icon image of an application. The application
// catalogue implements it and registers it once it is loaded; until then
// there is none and no frame is drawn. Image names are plain file names in
// the support files' application folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FGAppWindowDecoration {
    std::string imageFile;
    std::int32_t offset = 0;
    std::int32_t repeatIndex = 0;  // 0: none (counts as 1)
    // 0 from the left, 1 from the right, 2 from the top, 3 from the bottom,
    // 4 centred.
    std::int32_t placement = 0;
};

struct FGAppWindowFrame {
    std::string name;
    std::int32_t type = 0;  // window type 0-6
    std::int32_t edgeWidth = 0;
    std::int32_t freeEdgeWidth = 0;
    std::vector<FGAppWindowDecoration> decorations;
};

class IFGAppCatalogue {
public:
    virtual ~IFGAppCatalogue() = default;
    // The frame of a window type; null when the catalogue has none.
    virtual const FGAppWindowFrame* GetWindowFrame(std::int32_t windowType) const = 0;
    // The icon image file name of the application of a window id; false
    // when the catalogue does not know the id.
    virtual bool GetIconImage(const std::string& windowId, std::string* fileName) const = 0;
};

// The process-wide catalogue (not owned); null removes it.
void SetRenderAppCatalogue(IFGAppCatalogue* catalogue);
IFGAppCatalogue* GetRenderAppCatalogue();
