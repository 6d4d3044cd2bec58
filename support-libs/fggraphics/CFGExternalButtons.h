// The hardware buttons around a panel's screen: the device frame picture's
// name and geometry and one render button per external button, loaded from
// the set's item. Button rectangles are kept in page coordinates; each
// button draws itself back at its frame-picture position plus a margin.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGButton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CQ7DataModelItem;
class IFGButtonView;

class CFGExternalButtons {
public:
    static constexpr std::int32_t kHolderBase = 1002;
    static constexpr std::int32_t kFrameMargin = 5;

    CFGExternalButtons(std::int32_t panelId, std::int32_t holderId, IFGButtonView* ownerView);
    virtual ~CFGExternalButtons();
    CFGExternalButtons(const CFGExternalButtons&) = delete;
    CFGExternalButtons& operator=(const CFGExternalButtons&) = delete;

    // E_INVALIDARG for a null item or one that is not an external-button
    // set; otherwise the result of the last button loaded. A failed button
    // load or a repeated button id ends the load; the buttons filed before
    // are kept.
    HRESULT LoadFromDataModel(CQ7DataModelItem* item);

    // The page id the buttons are made for.
    std::int32_t ButtonPageId() const noexcept;
    const std::string& FrameImage() const noexcept { return m_frameImage; }
    std::int32_t FrameLeft() const noexcept { return m_left; }
    std::int32_t FrameTop() const noexcept { return m_top; }
    std::int32_t FrameWidth() const noexcept { return m_width; }
    std::int32_t FrameHeight() const noexcept { return m_height; }
    const std::map<std::int32_t, std::unique_ptr<CFGButton>>& Buttons() const noexcept { return m_buttons; }
    CFGButton* FindButton(std::int32_t buttonId) const;

private:
    IFGButtonView* m_ownerView;
    std::int32_t m_panelId;
    std::int32_t m_holderId;
    std::string m_frameImage;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::map<std::int32_t, std::unique_ptr<CFGButton>> m_buttons;
};
