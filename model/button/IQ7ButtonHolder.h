// What a button needs of its holder: a page, a popup page or an external-
// button map. The holder id is the page id, the popup-page id, or the map id
// plus 1002; the panel's per-button maps and the resource references are
// keyed by holder id and button id.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7Page;
class CQ7PopupPage;
class CQ7Button;

enum class Q7HolderKind : std::int32_t {
    Page,
    PopupPage,
    ExternalButtonMap,
};

constexpr std::int32_t kExternalHolderBase = 1002;

class IQ7ButtonHolder {
public:
    virtual ~IQ7ButtonHolder() = default;

    virtual Q7HolderKind GetHolderKind() const = 0;
    // Page id, popup-page id, or map id + 1002.
    virtual std::int32_t GetHolderID() const = 0;
    // The page or popup-page name, or the map's display name.
    virtual std::string GetHolderName() const = 0;
    // The page or popup page object for the pointers of commands; may be null.
    virtual CQ7Page* GetPageObject() = 0;
    virtual CQ7PopupPage* GetPopupPageObject() = 0;
    // The highest zOrder of the holder's buttons in a layer (-1 upper, 0
    // lower) plus one, as VT_I4.
    virtual HRESULT GetTopZOrder(VARIANT* out, std::int32_t layer) = 0;
    // A button whose zOrder repeats an earlier one (in id order) moves to
    // the top of its layer.
    virtual HRESULT FixDuplicateZOrders() = 0;
    // -1 while the holder runs a command over several buttons.
    virtual VARIANT_BOOL GetMultiEditFlag() = 0;
    // The holder's button of that id; 1 when none.
    virtual HRESULT GetButton(std::int32_t buttonId, CQ7Button** out) = 0;
};
