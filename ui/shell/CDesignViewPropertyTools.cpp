// The design view's Grab and Paint Properties tools: a click grabs or paints
// the object under the pointer through the property clipboard; a failure is
// shown in an error box with the code's message.
#include "model/core/CUserPrompt.h"
#include "ui/shell/CDesignView.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <string>

namespace {

std::string WithMessage(const char* pattern, const std::string& message)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, message);
    return text;
}

}  // namespace

void CDesignView::OnPropertyTool(const FGItemRecord& item, std::int32_t toolMode)
{
    CPropertyClipboard* clipboard = m_services.propertyClipboard;
    if (clipboard == nullptr || (toolMode != 3 && toolMode != 4)) return;
    const CTargID target = TargetOfItem(item);
    const bool grab = toolMode == 3;
    const HRESULT hr = grab ? clipboard->Grab(target) : clipboard->PaintTarget(target);
    // 1 is "nothing to paint", no failure.
    if (hr == S_OK || hr == S_FALSE) return;
    const std::string text =
        WithMessage(grab ? CPropertyClipboard::kGrabError : CPropertyClipboard::kPaintError, GetErrorMessageText(hr));
    if (m_services.prompt != nullptr)
        m_services.prompt->ShowMessage(text, MB_ICONERROR);
    else
        ShowUserMessage(text, MB_ICONERROR);
}
