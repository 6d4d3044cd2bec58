// The page's and the panel's paint entry points forward to the painters.
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/tools/CPagePainter.h"

HRESULT CQ7Page::PaintProperties(VARIANT_BOOL pageTarget)
{
    return CPagePainter(*this, PanelTarget(), pageTarget == VARIANT_TRUE).PaintProperties();
}

HRESULT CQ7Panel::PaintExternalButtons() { return CExternalButtonPainter(*this).PaintExternalButtons(); }
