/*
 * Reads a panel's type and screen size through IQ7ButtonPanel, either into three items adopted by
 * a root or into two plain integers.
 */
#include "model/button/ElementSourcePanel.h"

#include "model/button/IQ7ButtonPanel.h"
#include "model/core/PropertyIds.h"

namespace ElementItems {

void AppendSourcePanel(CQ7DataModelItem* root, IQ7ButtonPanel* panel)
{
    VARIANT type, width, height;
    if (panel) {
        panel->GetPanelType(&type);
        panel->GetScreenWidth(&width);
        panel->GetScreenHeight(&height);
    }
    Adopt(root, MakeItem(kPropPanelPanelType, type));
    Adopt(root, MakeItem(kPropPanelScreenWidth, width));
    Adopt(root, MakeItem(kPropPanelScreenHeight, height));
}

void ScreenSizeOf(IQ7ButtonPanel& panel, std::int64_t* width, std::int64_t* height)
{
    VARIANT w, h;
    panel.GetScreenWidth(&w);
    panel.GetScreenHeight(&h);
    *width = 0;
    *height = 0;
    // GetInteger's result is not checked, so the zeros stored above stand in for a value it does
    // not write.
    w.GetInteger(*width);
    h.GetInteger(*height);
}

}  // namespace ElementItems
