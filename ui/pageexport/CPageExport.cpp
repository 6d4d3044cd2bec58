/*
 * Draws a page or popup page into an off-screen view and keeps the picture as a 24-bit bitmap for
 * saving or copying. Render drives the work: RenderPage opens the page in the model and loads it
 * into the view, AddButtons fills in the buttons of the page and of its popups, and Capture copies
 * the surface and scales it. The open design window, if there is one, only supplies the button
 * states and the popups being shown. SaveImage and CopyToClipboard use the held bitmap and return
 * S_FALSE until a Render has succeeded.
 */
#include "ui/pageexport/CPageExport.h"

#include "model/clipboard/Clipboard.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/imaging/CImageFormatCode.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ClipboardPicture.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGDevice.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CTargID.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// On page ids above this one RenderPage draws no popups, even when asked to; Render refuses ids
// above the next limit.
constexpr std::int32_t kLastPageId = 501;
constexpr std::int32_t kLastPopupPageId = 1001;
constexpr std::int32_t kTypeBarGraph = 2;

// The renderer's rows copied into a 24-bit bitmap, clipped to it.
class CBitmapDevice : public CFGDevice {
public:
    explicit CBitmapDevice(CImageBitmap& bitmap) : m_bitmap(bitmap) {}
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                   std::size_t stride) override
    {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::int32_t ty = y + row;
            if (ty < 0 || ty >= m_bitmap.Height()) continue;
            // Clips the run to the bitmap. With x = -5, width 20 and a bitmap 10 wide, skip is 5
            // and count 15, then count drops to 10, so source pixels 5 to 14 land in columns 0 to
            // 9.
            std::int32_t left = x, count = width, skip = 0;
            if (left < 0) {
                skip = -left;
                count -= skip;
                left = 0;
            }
            if (left + count > m_bitmap.Width()) count = m_bitmap.Width() - left;
            // A run wholly outside leaves a count of zero or less, which would turn into a huge
            // size in the memcpy below.
            if (count <= 0) continue;
            std::memcpy(m_bitmap.Row(ty) + static_cast<std::size_t>(left) * 3,
                        pixels + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(skip) * 3,
                        static_cast<std::size_t>(count) * 3);
        }
    }

private:
    // Only a reference, so the bitmap has to outlive the device.
    CImageBitmap& m_bitmap;
};

bool ReadNumber(const CQ7DocManager& dm, std::int32_t property, std::int32_t panelId, std::int32_t pageId,
                std::int32_t* out)
{
    VARIANT v;
    if (dm.GetProperty(property, &v, panelId, pageId, 0, 0, -1, 0) != S_OK) return false;
    // Accepts both integer widths. On any failure the output keeps its old value.
    if (v.vt() == VT_I4) *out = v.lVal();
    else if (v.vt() == VT_I2) *out = v.iVal();
    else return false;
    return true;
}

// The state a button is shown in: the design window's current one when
// asked for and there is one, else state 1.
std::int32_t DisplayState(const CFGView* design, std::int32_t holderId, std::int32_t buttonId, bool displayStates)
{
    if (!displayStates || !design) return 1;
    const CFGButton* shown = nullptr;
    // Popup buttons are looked up in the popup shown in the design window. If that popup is not
    // shown there, the result is state 1.
    if (CTargID::IsPopupPageId(holderId)) {
        if (const CFGPopupPage* popup = design->FindShownPopupPage(holderId)) shown = popup->FindButton(buttonId);
    } else {
        shown = design->FindButton(buttonId);
    }
    const CFGButtonState* state = shown ? shown->GetCurrentState() : nullptr;
    return state && state->GetNumber() > 0 ? state->GetNumber() : 1;
}

}  // namespace

// The pointers are borrowed, and each may be null: without documents Render fails, without page
// views there is no design window and so no popups, and without borders the view gets no cache.
CPageExport::CPageExport(CQ7DocManager* documents, CPageViewController* pageViews, CBorderCache* borders)
    : m_documents(documents), m_pageViews(pageViews), m_borders(borders)
{
}

CPageExport::~CPageExport() { FreeBitmap(); }

void CPageExport::FreeBitmap()
{
    // Clearing m_held is what makes SaveImage and CopyToClipboard report that there is nothing to
    // write.
    m_image = CImageBitmap();
    m_held = false;
    m_panelId = m_pageId = 0;
}

const char* CPageExport::Extension(std::int32_t formatCode)
{
    // Keep these codes in step with the switch in SaveImage.
    switch (formatCode) {
    case 75: return ".png";
    case 6:
    case 84: return ".bmp";
    case 10: return ".jpg";
    default: return "";
    }
}

std::int32_t CPageExport::QualityFactor(std::int32_t position, std::int32_t maximum)
{
    if (maximum <= 0) return 2;
    // Maps the position linearly downwards, from 255 at 0 to 2 at the maximum. Position 50 of 100
    // gives 0.5 * 253 + 0.5 = 127, plus 2 is 129. The result is not clamped, so the position
    // should lie between 0 and the maximum.
    const double share = 1.0 - static_cast<double>(position) / maximum;
    return static_cast<std::int32_t>(share * 253 + 0.5) + 2;
}

HRESULT CPageExport::Render(std::int32_t panelId, std::int32_t pageId, bool displayStates, bool popups, bool overlay,
                            std::int32_t scale)
{
    // The previous picture is dropped before the arguments are checked, so a refused call leaves
    // nothing held either.
    FreeBitmap();
    if (panelId < 1 || pageId < 1 || pageId > kLastPopupPageId) return E_INVALIDARG;
    if (!m_documents) return E_FAIL;
    CFGView view(panelId, pageId);
    std::int32_t width = 0, height = 0;
    HRESULT hr = RenderPage(panelId, pageId, displayStates, popups, &view, &width, &height);
    if (hr == S_OK) hr = Capture(view, width, height, overlay, scale);
    // Needed because Capture marks the picture as held before it scales; a failed resize would
    // otherwise leave the unscaled one available.
    if (hr != S_OK) FreeBitmap();
    return hr;
}

HRESULT CPageExport::RenderPage(std::int32_t panelId, std::int32_t pageId, bool displayStates, bool popups,
                                CFGView* view, std::int32_t* width, std::int32_t* height)
{
    CQ7DocManager& dm = *m_documents;
    const CFGView* design = m_pageViews ? m_pageViews->GetView(panelId, pageId) : nullptr;
    // Set before the buttons are added, because AddButtons takes the panel id from this member.
    m_panelId = panelId;
    m_pageId = pageId;
    // Opened in the model only: no undo step.
    const bool popupPage = CTargID::IsPopupPageId(pageId);
    VARIANT name;
    (void)dm.GetProperty(popupPage ? kPropPagePopupName : kPropPageName, &name, panelId, pageId, 0, 0, -1, 0);
    CQ8Command open(CA_Open, popupPage ? CT_PopupPage : CT_Page, VARIANT::I4(kPropPageName),
                    name.vt() == VT_BSTR ? name : VARIANT::Bstr(std::string()), panelId, pageId, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0);
    open.SetUndoable(VARIANT_FALSE);
    HRESULT hr = dm.Execute(&open);
    // S_OK from Execute is not enough: the command carries a result of its own, and that has to be
    // S_OK too.
    if (hr == S_OK) {
        std::int32_t result = 0;
        open.GetResult(&result);
        hr = result;
    }
    if (hr != S_OK) return hr;
    if (!ReadNumber(dm, kPropPageWidth, panelId, pageId, width) ||
        !ReadNumber(dm, kPropPageHeight, panelId, pageId, height))
        return E_FAIL;
    // Create reports failure as 0, not as an HRESULT. The view is made at full size, since scaling
    // is applied to the finished bitmap.
    if (view->Create(RECT{0, 0, *width, *height}, 1.0) == 0) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WritePage(dm, panelId, pageId);
    if (!tree) return E_OUTOFMEMORY;
    if (m_borders) view->SetBorderCache(m_borders);
    if (m_pageViews) view->SetPanelAccess(m_pageViews->GetPanelAccess(panelId));
    VARIANT folder;
    if (dm.GetProperty(kPropMapResourceLocation, &folder, panelId, 0, 0, 0, -1, 0) == S_OK && folder.vt() == VT_BSTR)
        view->SetProjectFolder(folder.bstrVal());
    (void)view->SetShowButtonInfo(0);
    (void)view->SetReadOnly(1);
    hr = view->LoadPage(tree.get());
    if (FAILED(hr)) return hr;
    hr = AddButtons(*view, design, pageId, displayStates);
    if (hr != S_OK) return hr;
    // Leaving here is a success: the page is complete without popups.
    if (pageId > kLastPageId || !popups || !design) return S_OK;
    for (std::int32_t popupId : design->GetShownPopupPageIDs()) {
        const CFGPopupPage* shown = design->FindShownPopupPage(popupId);
        if (!shown) continue;
        std::unique_ptr<CQ7DataModelItem> popupTree = CPageViewLoader::WritePage(dm, panelId, popupId);
        if (!popupTree) return E_OUTOFMEMORY;
        // The popup goes where the design window currently shows it.
        const CFGRect rect(shown->left, shown->top, shown->right, shown->bottom);
        hr = view->ShowPopupPage(popupId, popupTree.get(), rect);
        // A success code with no popup on view counts as a failure, because AddButtons needs the
        // popup to be there.
        if (FAILED(hr) || !view->IsPopupPageShown(popupId)) return FAILED(hr) ? hr : E_FAIL;
        hr = AddButtons(*view, design, popupId, displayStates);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CPageExport::AddButtons(CFGView& view, const CFGView* design, std::int32_t holderId, bool displayStates)
{
    CQ7DocManager& dm = *m_documents;
    VARIANT ids;
    const HRESULT listed = dm.GetButtonIdArray(m_panelId, holderId, &ids);
    if (listed == S_FALSE) return S_OK;  // no buttons
    // S_OK without a usable array is treated like a holder with no buttons.
    if (listed != S_OK || !ids.IsArray() || !ids.parray()) return listed == S_OK ? S_OK : listed;
    const bool popup = CTargID::IsPopupPageId(holderId);
    for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
        std::int64_t value = 0;
        if (!ids.parray()->At(i).GetInteger(value) || value <= 0) continue;
        const auto buttonId = static_cast<std::int32_t>(value);
        const std::int32_t state = DisplayState(design, holderId, buttonId, displayStates);
        std::unique_ptr<CQ7DataModelItem> item = CPageViewLoader::WriteButtonData(dm, m_panelId, holderId, buttonId);
        if (!item) return E_OUTOFMEMORY;
        HRESULT result = S_OK;
        auto shown = CPageViewLoader::WriteState(dm, m_panelId, holderId, buttonId, state, &result);
        // WriteState may return null without setting a failure code, and returning that code would
        // look like success.
        if (!shown) return FAILED(result) ? result : E_FAIL;
        item->AddChild(shown.release());
        VARIANT type;
        // A bar graph shown in state 1 is given state 2 as well. A missing second state is
        // tolerated, unlike the shown one above.
        if (state == 1 && dm.GetProperty(kPropButtonType, &type, m_panelId, holderId, buttonId, 0, -1, 0) == S_OK &&
            type.vt() == VT_I2 && type.iVal() == kTypeBarGraph)
            if (auto second = CPageViewLoader::WriteState(dm, m_panelId, holderId, buttonId, 2, &result))
                item->AddChild(second.release());
        const HRESULT added = popup ? view.AddPopupPageButton(holderId, item.get(), buttonId, CFGButton::NotSelected)
                                    : view.AddButton(item.get(), buttonId, CFGButton::NotSelected);
        if (FAILED(added)) return added;
        CFGButton* made = popup ? (view.FindShownPopupPage(holderId) ? view.FindShownPopupPage(holderId)->FindButton(buttonId)
                                                                     : nullptr)
                                : view.FindButton(buttonId);
        // The button was added under its id just above and is looked up again to switch it to the
        // chosen state. If it is not found, the step is skipped.
        if (made) (void)made->SetDisplayState(state);
    }
    return S_OK;
}

HRESULT CPageExport::Capture(CFGView& view, std::int32_t width, std::int32_t height, bool overlay, std::int32_t scale)
{
    (void)view.SetShowButtonInfo(overlay ? 1 : 0);
    // The redraw has to follow the overlay switch, or the surface would still show the earlier
    // setting.
    if (FAILED(view.RedrawAll())) return E_FAIL;
    // The 24 bits match the three bytes per pixel that CBitmapDevice copies.
    if (m_image.Create(width, height, 24) != S_OK) return E_FAIL;
    // White shows wherever the view delivers no pixels.
    for (std::int32_t y = 0; y < height; ++y) std::memset(m_image.Row(y), 0xff, static_cast<std::size_t>(width) * 3);
    CBitmapDevice device(m_image);
    // The rectangle names the last column and row, so an 800 by 600 page gives 799 and 599.
    view.BlitSurface(&device, CFGRect(0, 0, width - 1, height - 1));
    m_held = true;
    // Any scale outside 1 to 99, such as 0 or 100, keeps the full size; nothing is enlarged.
    if (scale >= 1 && scale <= 99) {
        const auto scaled = [scale](std::int32_t size) {
            // Rounds to the nearest pixel: 50 percent of 801 is 400.5, plus 0.5 gives 401.
            return static_cast<std::int32_t>(std::trunc(scale * static_cast<double>(size) / 100.0 + 0.5));
        };
        // Keeps at least one pixel each way: 1 percent of 40 rounds to 0 and is raised to 1.
        if (CImagingLibrary::Resize(m_image, std::max(1, scaled(width)), std::max(1, scaled(height))) != S_OK)
            return E_FAIL;
    }
    return S_OK;
}

HRESULT CPageExport::SaveImage(const std::string& path, std::int32_t formatCode, std::int32_t qualityFactor) const
{
    EImageFileFormat format = EImageFileFormat::Unknown;
    switch (formatCode) {
    case 75: format = EImageFileFormat::Png; break;
    case 6:
    case 84: format = EImageFileFormat::Bmp; break;
    case 10: format = EImageFileFormat::Jpeg; break;
    default: return E_INVALIDARG;
    }
    // Checked after the format, so an unknown code gives E_INVALIDARG even when no picture is
    // held.
    if (!m_held) return S_FALSE;
    // Only JPEG takes the caller's factor.
    const std::int32_t quality = formatCode == 10 ? qualityFactor : 0;
    return CImagingLibrary::SaveFile(m_image, path, format, quality) == S_OK ? S_OK : E_FAIL;
}

HRESULT CPageExport::CopyToClipboard() const
{
    if (!m_held) return S_FALSE;
    std::string block;
    // The block is built before the clipboard is opened and emptied, so a failure here leaves its
    // old content in place.
    if (ClipboardPicture::MakeBlock(m_image, &block) != S_OK) return E_FAIL;
    if (OpenClipboard() != S_OK) return E_FAIL;
    EmptyClipboard();
    const HRESULT set = SetClipboardData(CF_DIB, block);
    // Runs whether or not the data was accepted, since an open clipboard is blocked for other
    // programs.
    CloseClipboard();
    return set == S_OK ? S_OK : E_FAIL;
}
