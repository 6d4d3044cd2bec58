// The order of the template writer's button records.
#include "model/panel/CQ7PanelTemplate.h"

bool CompareTemplateButtons(const TemplateButtonRecord& a, const TemplateButtonRecord& b)
{
    if (a.holderKey != b.holderKey) return a.holderKey < b.holderKey;
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    if (a.zOrder != b.zOrder) return a.zOrder < b.zOrder;
    // Equal places keep a fixed order: by holder, then button id.
    if (a.holderId != b.holderId) return a.holderId < b.holderId;
    return a.buttonId < b.buttonId;
}
