// The one call that asks the designer for a colour: runs the colour dialog
// on the current colour text and gives the chosen text ("#RRGGBBAA", a
// palette entry index or a colour name), which ParseColorText reads against
// the same panel.
#pragma once

#include <cstdint>
#include <string>

class QWidget;
class CQ7DocManager;

namespace Ravlin5 {

// panelId 0: no palette page. Without opacity every colour has alpha 255.
// True and the text on OK; false on Cancel, and when the panel was closed
// while the dialog was open (nothing of it is handed out then).
bool ChooseColorText(QWidget* parent, const std::string& current, std::int32_t panelId, bool opacity,
                     std::string* chosen, CQ7DocManager* documents = nullptr);

}  // namespace Ravlin5
