/*
 * Moves a loaded panel project to another panel type and screen size in a single pass driven by
 * Run. The request gives the new size, the matching panel type record gives a snapshot of the
 * target's hardware, and the old and new sizes give two scale factors that the page, popup and
 * button steps share. Where something grows, its holder is enlarged before the buttons inside;
 * where it shrinks, the buttons go first, because their fitting compares against the holder's old
 * size. The old external buttons are held aside from before the lookup until they are merged or
 * put back. The steps that read the target snapshot may run only after the lookup has found one.
 */
#include "model/convert/CPanelTypeConversion.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/convert/CConversionImageResizer.h"
#include "model/convert/CConversionNameLimits.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Resolutions.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/QXDMUtil.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads 16-bit, 32-bit and boolean variants as a number. Any other type, an empty variant
// included, gives 0, so a caller cannot tell a missing value from a real zero.
std::int32_t Number(const VARIANT& v)
{
    if (v.vt() == VT_I2) return v.iVal();
    if (v.vt() == VT_I4) return v.lVal();
    // True becomes -1, as VARIANT_TRUE does, so callers compare with 0 and not with 1.
    if (v.vt() == VT_BOOL) return v.boolVal() != VARIANT_FALSE ? -1 : 0;
    return 0;
}

// Calls one panel type getter through a member pointer. A getter that fails reads as 0, so a
// feature the record cannot report is treated as hardware the target lacks.
template <class Getter>
std::int32_t Feature(const CQ7PPF& ppf, Getter getter)
{
    VARIANT v;
    if ((ppf.*getter)(&v, kGetterModeCurrent) != S_OK) return 0;
    return Number(v);
}

// Sizes and positions are stored as 16-bit variants; a value above 32767 does not survive this
// cast.
VARIANT Short(std::int32_t value) { return VARIANT::I2(static_cast<std::int16_t>(value)); }
std::int32_t Scaled(std::int32_t value, float factor) { return RoundToInt(static_cast<float>(value) * factor); }

// The extent a button keeps on one axis when it is fitted into a screen of
// that size: moved back first, cut only when it still does not fit.
std::int32_t FittedExtent(std::int32_t start, std::int32_t extent, std::int32_t screen)
{
    // With start 700, extent 200 and screen 800 the sum 900 is too large, so start moves back to
    // 600 and the extent stays 200. With extent 1000 the start stops at 0 and the result is cut to
    // 800.
    if (start + extent <= screen) return extent;
    start = std::max(screen - extent, 0);
    // The second test keeps a screen of size 0 from producing an extent of 0 or less; the extent
    // is then returned uncut.
    if (start + extent > screen && screen - start > 0) return screen - start;
    return extent;
}

}  // namespace

// The target panel type as the conversion reads it once.
struct CPanelTypeConversion::Target {
    // A copy, because the record that FindTarget reads is local to its loop while the code
    // clearing needs it for the whole conversion.
    CQ7PPF record;
    std::string name;
    // Wired and wireless video inputs added together.
    std::int32_t videoSources = 0;
    bool streamingVideo = false;
    bool lightSensor = false, motionSensor = false, batteryLevel = false, cradleSensor = false;
    bool ir38Emit = false, ir38Recv = false, ir455Emit = false, ir455Recv = false;
    bool audioDisabled = false, subPageView = false, voip = false;
    std::int32_t userIRCount = 0;
    std::int32_t fileNameLimit = 0;  // 0: none

    // Takes the values once, so the later steps work from this snapshot and do not query the panel
    // type again. The getters that yield flags are reduced to a test against 0.
    void Read(const CQ7PPF& ppf)
    {
        record = ppf;
        name = ppf.PanelTypeName();
        videoSources = Feature(ppf, &CQ7PPF::GetVideoInputs) + Feature(ppf, &CQ7PPF::GetWirelessVideoInputCount);
        streamingVideo = Feature(ppf, &CQ7PPF::GetStreamingVideoCapable) != 0;
        lightSensor = Feature(ppf, &CQ7PPF::GetHasLightSensor) != 0;
        motionSensor = Feature(ppf, &CQ7PPF::GetHasMotionSensor) != 0;
        batteryLevel = Feature(ppf, &CQ7PPF::GetHasBatteryLevel) != 0;
        cradleSensor = Feature(ppf, &CQ7PPF::GetHasCradleSensor) != 0;
        ir38Emit = Feature(ppf, &CQ7PPF::GetHas38KHzIREmitter) != 0;
        ir38Recv = Feature(ppf, &CQ7PPF::GetHas38KHzIRReceiver) != 0;
        ir455Emit = Feature(ppf, &CQ7PPF::GetHas455KHzIREmitter) != 0;
        ir455Recv = Feature(ppf, &CQ7PPF::GetHas455KHzIRReceiver) != 0;
        audioDisabled = Feature(ppf, &CQ7PPF::GetIsAudioDisabled) != 0;
        subPageView = Feature(ppf, &CQ7PPF::GetHasSubPageView) != 0;
        userIRCount = Feature(ppf, &CQ7PPF::GetUserIRCount);
        voip = Feature(ppf, &CQ7PPF::GetHasVoiceOverIP) != 0;
        // The limit is asked for only when the type declares one; otherwise it stays 0 and
        // UpdatePanelIdentity skips the shortening of names.
        if (Feature(ppf, &CQ7PPF::GetHasFilenameLimit) != 0) fileNameLimit = Feature(ppf, &CQ7PPF::GetFilenameLimit);
    }
};

// Keeps references, so the panel, manager and command must outlive this object. Nothing is
// converted until Run is called.
CPanelTypeConversion::CPanelTypeConversion(CQ7Panel& panel, CQ7DocManager& manager, CQ8Command& command)
    : m_panel(panel), m_manager(manager), m_command(command), m_states(panel, manager)
{
}

// Defined here and not in the header because unique_ptr needs the complete Target type to delete
// it, and Target is completed only in this source file.
CPanelTypeConversion::~CPanelTypeConversion() = default;

// Builds the settings for one state conversion. The factors are parameters because buttons may use
// the uniform factor and a fitted popup uses its own ratio, while pages use the panel factors.
// Flags are passed as -1 or 0.
ConversionSettings CPanelTypeConversion::Settings(float x, float y) const
{
    ConversionSettings s;
    if (m_target) {
        s.videoSourceCount = m_target->videoSources;
        s.streamingVideo = m_target->streamingVideo ? -1 : 0;
    }
    s.scaleFonts = Option(CConversionRequest::kScaleFonts) ? -1 : 0;
    s.scaleX = x;
    s.scaleY = y;
    return s;
}

void CPanelTypeConversion::Progress(std::int32_t item, std::int32_t items, std::int32_t holders, std::int32_t total,
                                    const std::string& text) const
{
    m_manager.NotifyProgress(item, items, holders, total, text);
}

// Refuses a change between landscape and portrait unless the preference allows it; a preference
// that cannot be read, or is not boolean, counts as not allowed. The comparisons are strict, so
// 800 by 600 to 600 by 800 is refused, while a square size on either side passes.
bool CPanelTypeConversion::OrientationRefused() const
{
    VARIANT allow;
    if (m_manager.GetPreferences().GetAllowAllSAPT(&allow) == S_OK && allow.vt() == VT_BOOL &&
        allow.boolVal() != VARIANT_FALSE)
        return false;
    const bool toPortrait = m_oldWidth > m_oldHeight && m_newHeight > m_newWidth;
    const bool toLandscape = m_oldWidth < m_oldHeight && m_newHeight < m_newWidth;
    return toPortrait || toLandscape;
}

// Runs the whole conversion in a fixed order. The returns before the panel's command is detached
// leave the panel as it was; after that point each exit has to put the command back.
HRESULT CPanelTypeConversion::Run()
{
    if (CConversionRequest::Read(m_command, &m_request) != S_OK) return E_INVALIDARG;
    m_oldWidth = m_panel.Width();
    m_oldHeight = m_panel.Height();
    m_newWidth = m_request.screenWidth;
    m_newHeight = m_request.screenHeight;
    if (OrientationRefused()) return kOrientationRefused;
    // Without a target file name there is nothing to do, and this counts as success even when no
    // save was requested.
    if (m_request.fileName.empty()) return S_OK;
    // The command is detached while the conversion changes the panel and is put back on both exits
    // below.
    CQ8Command* const current = m_panel.GetCommand();
    m_panel.SetCommand(nullptr);

    // An empty key in the request also counts as unchanged. This has to be decided before
    // UpdatePanelIdentity overwrites the panel's key; CarryOverExternalButtons uses the answer.
    m_keyUnchanged = m_request.extButtonsKey.empty() || m_request.extButtonsKey == m_panel.ExtButtonsKeyText();
    VARIANT validation;
    // Remembered because PlaceTemplate sets the validation value to 0, and a failed lookup must
    // bring the old one back.
    m_panel.GetExternalButtonsValidation(&validation);
    // Ownership of the old maps moves here, which leaves the panel free to receive the template.
    // The pointer stays null when the panel had no external buttons.
    if (m_panel.HasExternalButtons()) m_kept = m_panel.TakeExternalButtonMaps();

    HRESULT failure = S_OK;
    const Lookup found = FindTarget(&failure);
    if (found == Lookup::Failed || found == Lookup::NotFound) {
        // The new template is not in place: the panel keeps its external buttons.
        m_panel.RestoreExternalButtonMaps(std::move(m_kept));
        m_panel.SetExternalButtonsValidation(validation.vt() == VT_I4 ? validation.lVal() : 0);
        // Only a failed template read ends the run. When no target matched, the scaling block is
        // skipped, but the results are still offered, the file is saved or marked modified and the
        // undo history is emptied.
        if (found == Lookup::Failed) {
            m_panel.SetCommand(current);
            return failure;
        }
    }

    if (found == Lookup::Found) {
        // Factors from the size before the conversion.
        if (m_oldWidth > 0) m_scaleX = static_cast<float>(m_newWidth) / static_cast<float>(m_oldWidth);
        // A width going from 800 to 1024 gives 1.28. An old size of 0 leaves the factor at 1,
        // which avoids a division by zero.
        if (m_oldHeight > 0) m_scaleY = static_cast<float>(m_newHeight) / static_cast<float>(m_oldHeight);
        // Picks the smaller of the two factors for the buttons, so their shape is kept and they
        // still fit. From 800 by 600 to 1024 by 600 the factors are 1.28 and 1.0; 600 is below 600
        // * 1.28 = 768, so the uniform factor is 1.0. It stays 0, meaning unused, when both ratios
        // are equal.
        if (Option(CConversionRequest::kMaintainAspectRatio) && m_oldHeight > 0 && m_newHeight > 0) {
            const float oldRatio = static_cast<float>(m_oldWidth) / static_cast<float>(m_oldHeight);
            const float newRatio = static_cast<float>(m_newWidth) / static_cast<float>(m_newHeight);
            if (oldRatio != newRatio)
                m_uniform = static_cast<float>(m_newHeight) >= static_cast<float>(m_oldHeight) * m_scaleX ? m_scaleX
                                                                                                          : m_scaleY;
        }
        // Findings left from earlier work would otherwise be reported as results of this
        // conversion.
        m_panel.ResultLists().Clear();
        // Loading comes before the counting and the page steps, which pass over entries whose page
        // cannot be fetched.
        m_panel.DemandLoadPages();
        // The progress total counts one unit for each page and popup page, plus one for each image
        // when images are scaled too.
        m_holdersTotal = m_panel.PageCollectionCount() + m_panel.PopupCollectionCount();
        if (Option(CConversionRequest::kScaleImages) && m_panel.ImageCollection())
            m_holdersTotal += static_cast<std::int32_t>(m_panel.ImageCollection()->GetImageList().size());
        // The qualified calls go straight to the base class setters and bypass any override in the
        // panel class. The factors are already fixed, so changing the size here does not affect
        // them.
        m_panel.CQ7DMBase::SetHeight(Short(m_newHeight));
        m_panel.CQ7DMBase::SetWidth(Short(m_newWidth));
        m_panel.SetScreenDescription(VARIANT::Bstr(m_request.screenDescription));

        ConvertPages();
        ConvertPopupPages();
        ConvertSubPages();
        UpdatePanelIdentity();
        ResetMissingHardware();
    }
    CarryOverExternalButtons();
    OfferResults();

    HRESULT result = S_OK;
    // A failed save does not stop the run: its result is kept and returned after the undo history
    // is emptied and the panel's command restored.
    if (m_request.save)
        result = Save();
    else
        m_panel.SetModifiedFlag();

    Progress(-1, -1, -1, -1, "Resetting the Undo / Redo Stack");
    m_panel.UndoHistory().ResetUndoHistory();
    // Nothing of the conversion can be undone: its own record goes too.
    m_command.TakeMemento();
    Progress(99, -1, 99, -1, "Data level panel transformation complete");
    m_panel.SetCommand(current);
    return result;
}

// Looks for the first public panel type with the requested name, ignoring case, that also offers
// the exact new size. Failed is reported only when a template file was named but could not be
// placed.
CPanelTypeConversion::Lookup CPanelTypeConversion::FindTarget(HRESULT* failure)
{
    std::int32_t count = 0;
    if (m_manager.GetPanelTypeCount(&count) != S_OK) return Lookup::NotFound;
    for (std::int32_t id = 1; id <= count; ++id) {
        CQ7PPF ppf;
        if (m_manager.FindPanelTypeById(id, &ppf) != S_OK || ppf.IsPrivate() != VARIANT_FALSE) continue;
        if (!TextCompare::EqualsNoCase(ppf.PanelTypeName(), m_request.panelType)) continue;
        auto target = std::make_unique<Target>();
        target->Read(ppf);
        std::vector<CQ7Resolutions> resolutions;
        ppf.GetResolutions(&resolutions);
        // The screen description takes part in the match only when the type uses extensions and
        // the request names one; otherwise width and height decide alone.
        const bool matchExtension = ppf.HasExtension() != VARIANT_FALSE && !m_request.screenDescription.empty();
        const CQ7Resolutions* resolution = nullptr;
        for (const CQ7Resolutions& r : resolutions) {
            if (r.Width() != m_newWidth || r.Height() != m_newHeight) continue;
            if (matchExtension && !TextCompare::EqualsNoCase(r.Extension(), m_request.screenDescription)) continue;
            // Points into the local vector, which must stay unchanged until the external button
            // file has been read below.
            resolution = &r;
            break;
        }
        // A type with the right name but without this size does not end the search; a later record
        // of the same name may still match.
        if (!resolution) continue;
        std::string file;
        const std::string& key = m_request.extButtonsKey;
        // A named key selects its own button file, while an empty or default key takes the
        // resolution's standard one. If neither yields a name, the target is still found, just
        // without a template.
        if (!key.empty() && key != CQ7Resolutions::kDefaultKey) {
            std::pair<std::string, std::string> entry;
            if (resolution->FindExternalButtons(key, &entry) == S_OK) file = entry.second;
        } else {
            VARIANT v;
            if (resolution->GetExternalButtons(&v, kGetterModeCurrent) == S_OK && v.vt() == VT_BSTR) file = v.bstrVal();
        }
        // Stored only after name and size have matched, so the member stays null when the result
        // is NotFound.
        m_target = std::move(target);
        if (!file.empty()) {
            const HRESULT hr = PlaceTemplate(file);
            if (hr != S_OK) {
                *failure = hr;
                return Lookup::Failed;
            }
        }
        return Lookup::Found;
    }
    return Lookup::NotFound;
}

// Adds an empty map to the panel, reads the template file into the project and then checks whether
// the map received buttons. The old maps must have been taken out beforehand, because the cleanup
// here removes every map the panel holds.
HRESULT CPanelTypeConversion::PlaceTemplate(const std::string& file)
{
    m_panel.SetExternalButtonsValidation(0);
    auto map = std::make_unique<CQ7ExternalButtonMap>(m_panel.ButtonServices(), 0, "");
    // Ownership passes to the panel on the next line, so this plain pointer is kept for the check
    // after the read. It must not be used once the maps are removed.
    const CQ7ExternalButtonMap* fresh = map.get();
    if (m_panel.AddExternalButtonMap(std::move(map)) != S_OK) return E_OUTOFMEMORY;
    const HRESULT hr = m_panel.ReadProjectPart(file, m_newWidth, m_newHeight);
    if (hr == S_OK && fresh->HasButtons()) return S_OK;
    // Reached by a failed read and by a successful one that brought no buttons. The first returns
    // its error code; the second returns S_OK and leaves the panel without external buttons.
    m_panel.RemoveAllExternalButtonMaps();
    // A template without buttons: the target has no external buttons.
    return hr;
}

// ---- Pages and popup pages ----

void CPanelTypeConversion::ClearHolderCodes(CQ7Page* holder) const
{
    m_states.ClearForeignSystemCodes(m_target->record, nullptr, holder);
    m_states.ClearReservedCode(m_target->name, &m_target->record, CConversionStates::kAddress, nullptr, holder);
    m_states.ClearReservedCode(m_target->name, &m_target->record, CConversionStates::kChannel, nullptr, holder);
}

// Does for a button what ClearHolderCodes does for a page, and checks its level code as well. Both
// read the target snapshot, so they may run only after a target was found.
void CPanelTypeConversion::ClearButtonCodes(CQ7Button* button) const
{
    m_states.ClearForeignSystemCodes(m_target->record, button, nullptr);
    m_states.ClearReservedCode(m_target->name, &m_target->record, CConversionStates::kAddress, button, nullptr);
    m_states.ClearReservedCode(m_target->name, &m_target->record, CConversionStates::kChannel, button, nullptr);
    m_states.ClearReservedCode(m_target->name, &m_target->record, CConversionStates::kLevel, button, nullptr);
}

// The bounds take the new panel size while the size itself comes from the caller. On each axis the
// bound is set first, so the new size is stored with its new limit already in place.
void CPanelTypeConversion::ScaleHolderSize(CQ7Page* holder, std::int32_t width, std::int32_t height) const
{
    holder->SetBoundWidth(m_newWidth);
    holder->SetWidth(Short(width));
    holder->SetBoundHeight(m_newHeight);
    holder->SetHeight(Short(height));
}

// Used when both factors are exactly 1. Nothing is moved or resized, but the states still have to
// be converted and the codes cleared, since the target may differ in video sources or reserved
// codes even at the same screen size.
void CPanelTypeConversion::CheckOnly(CQ7Page* holder, const std::string& prefix, bool withTemplate)
{
    (void)withTemplate;
    holder->SetCommand(nullptr);
    ClearHolderCodes(holder);
    m_states.ConvertStateProperties(holder->GetOwnState(), Settings(m_scaleX, m_scaleY), CConversionStates::kOn);
    const std::int32_t count = holder->ButtonCount();
    const std::int16_t offsets = Option(CConversionRequest::kScaleButtons) ? CConversionStates::kOn : 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        CQ7Button* button = nullptr;
        // Indexes start at 1, and a button that cannot be fetched is passed over without ending
        // the loop.
        if (holder->GetButtonByIndex(i, &button) != S_OK || !button) continue;
        Progress(i - 1, count, m_holdersDone, m_holdersTotal,
                 prefix + holder->Name() + " Button " + std::to_string(i) + " of " + std::to_string(count));
        button->SetCommand(nullptr);
        ClearButtonCodes(button);
        std::int32_t states = 0;
        button->GetStateCountValue(&states);
        for (std::int32_t n = 1; n <= states; ++n) {
            CQ7State* state = nullptr;
            if (button->GetState(n, &state) != S_OK || !state) continue;
            state->SetCommand(nullptr);
            m_states.ConvertStateProperties(state, Settings(m_scaleX, m_scaleY), offsets);
        }
    }
}

void CPanelTypeConversion::ConvertButtons(CQ7Page* holder, const std::string& prefix, bool onPopup)
{
    const std::int32_t count = holder->ButtonCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        CQ7Button* button = nullptr;
        if (holder->GetButtonByIndex(i, &button) != S_OK || !button) continue;
        Progress(i - 1, count, m_holdersDone, m_holdersTotal,
                 prefix + holder->Name() + " Button " + std::to_string(i) + " of " + std::to_string(count));
        ConvertButton(button, holder, onPopup);
    }
}

// Converts one button, either growing it or shrinking and fitting it. Growing sets bounds, size
// and position before the states; the other path converts the states first, while the button still
// has its old place and size.
void CPanelTypeConversion::ConvertButton(CQ7Button* button, CQ7Page* holder, bool onPopup)
{
    button->SetCommand(nullptr);
    // A uniform factor other than 0 replaces both axis factors, which keeps the button's
    // proportions.
    const float fx = m_uniform != 0.0f ? m_uniform : m_scaleX;
    const float fy = m_uniform != 0.0f ? m_uniform : m_scaleY;
    const bool scaleButtons = Option(CConversionRequest::kScaleButtons);
    const std::int16_t offsets = scaleButtons ? CConversionStates::kOn : 0;
    const ConversionSettings settings = Settings(fx, fy);
    // Both sizes are always worked out, so that the border checks compare
    // real sizes, never zeros.
    std::int32_t width = 0, height = 0, scaledWidth = 0, scaledHeight = 0;
    m_panel.GetScaledSize(button, fx, fy, &width, &height, &scaledWidth, &scaledHeight);
    // With a uniform factor only that one decides. From 800 by 600 to 1024 by 600 it is 1.0, so
    // the button takes the lower path although the panel gets wider. Without it, one axis above 1
    // is enough, even if the other shrinks.
    const bool growing = m_uniform != 0.0f ? m_uniform > 1.0f : (m_scaleX > 1.0f || m_scaleY > 1.0f);
    // Looks at the panel's own factors, not the uniform one: a panel that changes on one axis
    // leaves this false.
    const bool bothAxes = m_scaleX != 1.0f && m_scaleY != 1.0f;
    if (growing) {
        button->SetBoundHeight(m_newHeight);
        button->SetBoundWidth(m_newWidth);
        if (scaleButtons) {
            m_panel.SetObjectSize(button, scaledWidth, scaledHeight);
            m_panel.ScalePosition(button, fx, fy);
            if (!onPopup) m_panel.ScaleListBoxMetrics(button, fx, fy);
        }
        ClearButtonCodes(button);
        m_states.ConvertButtonStates(button, settings, width, height, scaledWidth, scaledHeight, offsets);
        return;
    }
    // The button is resized only with option 1 and both factors off 1;
    // otherwise it keeps its size unless fitting it into the new panel cuts
    // it, and its borders are judged by that size.
    std::int32_t newWidth = scaledWidth, newHeight = scaledHeight;
    if (!(scaleButtons && bothAxes)) {
        // The scaled position is worked out in advance because ScalePosition runs only after the
        // states are converted, and the fitted size depends on where the button will start.
        const std::int32_t left = scaleButtons && button->Left() != 0 ? Scaled(button->Left(), fx) : button->Left();
        const std::int32_t top = scaleButtons && button->Top() != 0 ? Scaled(button->Top(), fy) : button->Top();
        newWidth = width;
        newHeight = height;
        // The holder must still have its old size here. When neither panel factor exceeds 1,
        // ScalePage and ScalePopupPage resize the holder after its buttons for this reason. A 400
        // by 300 popup going to a 640 by 480 panel needs no fitting.
        if (m_newWidth < holder->Width() || m_newHeight < holder->Height()) {
            // A button at 700 with width 200 on a new width of 640 moves back to 440 and keeps
            // 200; one of width 900 is cut to 640.
            newWidth = FittedExtent(left, width, m_newWidth);
            newHeight = FittedExtent(top, height, m_newHeight);
        }
    }
    m_states.ConvertButtonStates(button, settings, width, height, newWidth, newHeight, offsets);
    if (scaleButtons) m_panel.ScalePosition(button, fx, fy);
    if (scaleButtons && bothAxes) {
        m_panel.SetObjectSize(button, scaledWidth, scaledHeight);
        if (!onPopup) m_panel.ScaleListBoxMetrics(button, fx, fy);
    } else {
        // The size given to the border checks above has to agree with the one this call leaves, so
        // a change to either fitting rule must be made in both.
        m_panel.FitObjectToScreen(holder, button, m_newWidth, m_newHeight);
    }
    // With a uniform factor one changed axis is enough to set the bounds, since that factor can be
    // 1 while the panel itself changes.
    const bool setBounds = m_uniform != 0.0f ? (m_scaleX != 1.0f || m_scaleY != 1.0f) : bothAxes;
    if (setBounds) {
        button->SetBoundHeight(m_newHeight);
        button->SetBoundWidth(m_newWidth);
    }
    ClearButtonCodes(button);
}

// Scales a page with the two panel factors, never the uniform one, so the page fills the new
// screen even when its buttons keep their proportions.
void CPanelTypeConversion::ScalePage(CQ7Page* page)
{
    static const std::string prefix = "Processing Page -> ";
    page->SetCommand(nullptr);
    const ConversionSettings own = Settings(m_scaleX, m_scaleY);
    // One growing axis puts the whole page on the early branch. With factors 1.28 and 0.8 both
    // axes are scaled there, and the test after the buttons keeps the page from being scaled
    // twice.
    const bool before = m_scaleX > 1.0f || m_scaleY > 1.0f;
    if (before) {
        ScaleHolderSize(page, Scaled(page->Width(), m_scaleX), Scaled(page->Height(), m_scaleY));
        ClearHolderCodes(page);
        m_states.ConvertStateProperties(page->GetOwnState(), own, CConversionStates::kOn);
    }
    ConvertButtons(page, prefix, false);
    if (!before && (m_scaleX < 1.0f || m_scaleY < 1.0f)) {
        m_states.ConvertStateProperties(page->GetOwnState(), own, CConversionStates::kOn);
        ScaleHolderSize(page, Scaled(page->Width(), m_scaleX), Scaled(page->Height(), m_scaleY));
        ClearHolderCodes(page);
    }
}

// Unlike a page, a popup is resized only if button scaling was requested. Without it the popup
// keeps its size and is merely moved or cut where the new panel has become too small.
void CPanelTypeConversion::ScalePopupPage(CQ7Page* popup)
{
    static const std::string prefix = "Processing Popup Page -> ";
    popup->SetCommand(nullptr);
    const bool scaleButtons = Option(CConversionRequest::kScaleButtons);
    // Taken before anything changes, because the border checks compare old and new sizes and the
    // lower branch may run after the popup was already touched.
    const std::int32_t oldWidth = popup->Width(), oldHeight = popup->Height();
    const bool before = m_scaleX > 1.0f || m_scaleY > 1.0f;
    auto scalePlace = [&] {
        // A popup at the left or top edge stays there; other positions move with the axis factor,
        // so left 100 at 0.8 becomes 80.
        if (popup->Left() != 0) popup->SetLeft(Short(Scaled(popup->Left(), m_scaleX)));
        if (popup->Top() != 0) popup->SetTop(Short(Scaled(popup->Top(), m_scaleY)));
    };
    if (before) {
        if (scaleButtons) {
            const std::int32_t width = Scaled(oldWidth, m_scaleX), height = Scaled(oldHeight, m_scaleY);
            ScaleHolderSize(popup, width, height);
            scalePlace();
            m_states.CheckBorderSize(popup->GetOwnState(), width, height, oldWidth, oldHeight, m_scaleX, m_scaleY,
                                     CConversionStates::kOn);
            m_states.ConvertStateProperties(popup->GetOwnState(), Settings(m_scaleX, m_scaleY),
                                            CConversionStates::kOn);
        } else {
            popup->SetBoundWidth(m_newWidth);
            popup->SetBoundHeight(m_newHeight);
        }
        ClearHolderCodes(popup);
    }
    ConvertButtons(popup, prefix, true);
    // With factors 1.28 and 0.8, a popup scaled above is finished and skips this block. Without
    // button scaling it only had its bounds set, so it still has to be fitted on the axis that
    // shrinks.
    if ((m_scaleX < 1.0f || m_scaleY < 1.0f) && !(scaleButtons && before)) {
        if (scaleButtons) {
            m_states.ConvertStateProperties(popup->GetOwnState(), Settings(m_scaleX, m_scaleY),
                                            CConversionStates::kOn);
            // Shrinking stops at 15: a width of 20 at 0.5 would be 10 and becomes 15. The border
            // check gets this limited size, the same one that is stored afterwards.
            const std::int32_t width = std::max(15, Scaled(oldWidth, m_scaleX));
            const std::int32_t height = std::max(15, Scaled(oldHeight, m_scaleY));
            m_states.CheckBorderSize(popup->GetOwnState(), width, height, oldWidth, oldHeight, m_scaleX, m_scaleY,
                                     CConversionStates::kOn);
            scalePlace();
            ScaleHolderSize(popup, width, height);
        } else {
            // Fitted into the new panel, each axis apart; the new size on an
            // axis that is not narrowed is the old size.
            float fx = 1.0f, fy = 1.0f;
            std::int32_t width = oldWidth, height = oldHeight;
            // A popup wider than the new panel starts at 0 and takes the panel's width. From 900
            // to 640 the factor is 640 / 900, about 0.71, whatever the panel's own factor is.
            if (m_newWidth < oldWidth) {
                popup->SetLeft(Short(0));
                popup->SetBoundWidth(m_newWidth);
                popup->SetWidth(Short(m_newWidth));
                fx = static_cast<float>(m_newWidth) / static_cast<float>(oldWidth);
                width = m_newWidth;
            } else {
                popup->SetBoundWidth(m_newWidth);
                // The popup fits but sticks out, so it is only moved: left 500 with width 300 on a
                // panel of 640 becomes 340. The result cannot be negative, because this branch
                // needs a width no larger than the panel's.
                if (popup->Left() + oldWidth > m_newWidth) popup->SetLeft(Short(m_newWidth - oldWidth));
            }
            if (m_newHeight < oldHeight) {
                popup->SetTop(Short(0));
                popup->SetBoundHeight(m_newHeight);
                popup->SetHeight(Short(m_newHeight));
                fy = static_cast<float>(m_newHeight) / static_cast<float>(oldHeight);
                height = m_newHeight;
            } else {
                popup->SetBoundHeight(m_newHeight);
                if (popup->Top() + oldHeight > m_newHeight) popup->SetTop(Short(m_newHeight - oldHeight));
            }
            // Uses the popup's own ratios, since its size changed by those and not by the panel
            // factors.
            m_states.ConvertStateProperties(popup->GetOwnState(), Settings(fx, fy), CConversionStates::kOn);
            m_states.CheckBorderSize(popup->GetOwnState(), width, height, oldWidth, oldHeight, fx, fy,
                                     CConversionStates::kOn);
        }
        ClearHolderCodes(popup);
    }
}

namespace {

// The loaded pages (popup pages) in the order of the page list.
std::vector<CQ7Page*> HoldersInListOrder(const CQ7Panel& panel, bool popups)
{
    // The list is read in full before a holder is converted, so the callers walk a fixed set. The
    // returned pointers are not owned and stay usable only while the panel keeps the pages.
    std::vector<CPageFileList> entries;
    if (popups)
        panel.GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
    else
        panel.GetPageFileEntries(&entries);
    std::vector<CQ7Page*> holders;
    for (const CPageFileList& entry : entries) {
        if (popups) {
            CQ7PopupPage* popup = nullptr;
            if (panel.GetPopupPage(entry.EntryPageID(), &popup) == S_OK && popup) holders.push_back(popup);
        } else {
            CQ7Page* page = nullptr;
            if (panel.GetPage(entry.EntryPageID(), &page) == S_OK && page) holders.push_back(page);
        }
    }
    return holders;
}

}  // namespace

void CPanelTypeConversion::ConvertPages()
{
    for (CQ7Page* page : HoldersInListOrder(m_panel, false)) {
        // Run has taken the old maps out of the panel, so external buttons present here come from
        // the target's template.
        if (m_panel.HasExternalButtons()) m_panel.CopyExternalButtonTemplate(page->ID(), page->Name());
        if (m_scaleX == 1.0f && m_scaleY == 1.0f)
            CheckOnly(page, "Processing Page -> ", true);
        else
            ScalePage(page);
        // The count runs on through the popup pages and is then handed to the image resizer as its
        // starting point.
        ++m_holdersDone;
    }
}

void CPanelTypeConversion::ConvertPopupPages()
{
    const bool scaleButtons = Option(CConversionRequest::kScaleButtons);
    for (CQ7Page* holder : HoldersInListOrder(m_panel, true)) {
        // The cast is valid because HoldersInListOrder, asked for popups, puts only CQ7PopupPage
        // objects into the list.
        auto* popup = static_cast<CQ7PopupPage*>(holder);
        if (m_scaleX == 1.0f && m_scaleY == 1.0f)
            CheckOnly(popup, "Processing Popup Page -> ", false);
        else
            ScalePopupPage(popup);
        if (scaleButtons) {
            using Getter = HRESULT (CQ7PopupPage::*)(VARIANT*, std::int32_t) const;
            using Setter = HRESULT (CQ7PopupPage::*)(const VARIANT&);
            // Pairs each show and hide location with the factor of its own axis, so one loop
            // handles the four values.
            const struct {
                Getter get;
                Setter set;
                float factor;
            } locations[] = {{&CQ7PopupPage::GetShowLocX, &CQ7PopupPage::SetShowLocX, m_scaleX},
                             {&CQ7PopupPage::GetShowLocY, &CQ7PopupPage::SetShowLocY, m_scaleY},
                             {&CQ7PopupPage::GetHideLocX, &CQ7PopupPage::SetHideLocX, m_scaleX},
                             {&CQ7PopupPage::GetHideLocY, &CQ7PopupPage::SetHideLocY, m_scaleY}};
            for (const auto& l : locations) {
                VARIANT v;
                // A location that cannot be read or is 0 is left as it is; 100 at a factor of 0.8
                // is stored as 80.
                if ((popup->*l.get)(&v, kGetterModeCurrent) != S_OK || Number(v) == 0) continue;
                (popup->*l.set)(Short(Scaled(Number(v), l.factor)));
            }
        }
        ++m_holdersDone;
    }
}

// Runs after ConvertPopupPages, so sub-pages are scaled like other popups before their type
// changes. A target with sub-page views keeps them.
void CPanelTypeConversion::ConvertSubPages()
{
    if (m_target->subPageView) return;
    for (CQ7Page* popup : HoldersInListOrder(m_panel, true)) {
        if (popup->PopupType() != CQ7Page::kPopupTypeSubPage) continue;
        popup->SetCommand(nullptr);
        // A popup whose type could not be changed gets no warning, so the report names only real
        // conversions.
        if (popup->SetPopupType(Short(CQ7Page::kPopupTypePopup)) != S_OK) continue;
        char head[32];
        // The longest 32-bit number with the text after it takes 16 characters and the terminator,
        // which fits the buffer.
        std::snprintf(head, sizeof head, "%d,0,0,", popup->ID());
        m_panel.ResultLists().AddWarning(head + popup->Name() + ",0,0,0, Converted Sub-Page to Standard Popup.");
    }
}

// ---- The panel ----

void CPanelTypeConversion::UpdatePanelIdentity()
{
    VARIANT generated;
    if (m_panel.GetGeneratedFilenames(&generated) == S_OK && generated.boolVal() != VARIANT_FALSE)
        m_panel.GenerateFileName();
    m_panel.SetPanelType(VARIANT::Bstr(m_target->name));
    // Overwrites the old key, which is why Run compares the keys before this step.
    m_panel.SetExtButtonsKey(VARIANT::Bstr(m_request.extButtonsKey));
    // The reserved codes of the old type must be gone before those of the new one are read; if the
    // removal fails, the reading is skipped too.
    if (m_panel.RemoveReservedCodeMaps() == S_OK) {
        m_panel.ClearReservedCodeChecks();
        m_panel.ReadReservedCodeGroups(m_target->name);
    }
    // Runs after the page steps because the finished holder count has to be complete for the
    // progress display to continue with the images.
    if (Option(CConversionRequest::kScaleImages))
        CConversionImageResizer(m_panel).ResizeImages(m_scaleX, m_scaleY, m_holdersDone, m_holdersTotal);
    if (m_target->fileNameLimit > 0)
        CConversionNameLimits(m_panel, m_manager, &m_command).EnforceNameLimits(m_target->fileNameLimit);
}

// Where the target lacks a sensor, its ports go back to 1 and its codes to 0, so no assignment
// remains for absent hardware. Settings for hardware the target does have are left untouched.
void CPanelTypeConversion::ResetMissingHardware()
{
    const Target& t = *m_target;
    const VARIANT zero = VARIANT::I4(0), one = VARIANT::I4(1);
    // These two flags are written in both directions, since they describe the target itself and
    // not a user's assignment.
    m_panel.SetNoSoundFlag(VARIANT::Bool(t.audioDisabled));
    m_panel.SetSubPageViewFlag(VARIANT::Bool(t.subPageView));
    if (!t.lightSensor) {
        m_panel.SetLightSensorChannelPort(one);
        m_panel.SetLightSensorLevelPort(one);
        m_panel.SetLightSensorChannelCode(zero);
        m_panel.SetLightSensorLevelCode(zero);
    }
    if (!t.motionSensor) {
        m_panel.SetMotionSensorChannelPort(one);
        m_panel.SetMotionSensorChannelCode(zero);
    }
    if (!t.batteryLevel) {
        m_panel.SetBatteryLevelPort(one);
        m_panel.SetBatteryLevelCode(zero);
    }
    if (!t.cradleSensor) {
        m_panel.SetCradleChannelPort(one);
        m_panel.SetCradleChannelCode(zero);
    }
    if (!t.ir38Emit) m_panel.SetIrPortORV38Emit(zero);
    if (!t.ir38Recv) m_panel.SetIrPortORV38Recv(zero);
    if (!t.ir455Emit) m_panel.SetIrPortORV455Emit(zero);
    if (!t.ir455Recv) m_panel.SetIrPortORV455Recv(zero);
    // With one user IR port, port 2 is cleared and port 1 kept; with none, both are cleared.
    if (t.userIRCount < 2) m_panel.SetIrPortUser1(2, zero);
    if (t.userIRCount < 1) m_panel.SetIrPortUser1(1, zero);
    if (!t.voip) m_panel.SetVoipCommandPort(one);
}

// Merges the old maps into the template's maps. If the target brought no external buttons, the old
// ones are dropped here.
void CPanelTypeConversion::CarryOverExternalButtons()
{
    if (m_kept && m_panel.HasExternalButtons()) {
        // Plain pointers into the kept list, valid only until the reset below frees the maps; the
        // merge therefore has to come first.
        std::vector<CQ7ExternalButtonMap*> sources;
        for (const auto& map : *m_kept)
            if (map) sources.push_back(map.get());
        // With the same key the names carry over too; the template's places stay.
        m_panel.MergeExternalButtonMaps(&sources, m_keyUnchanged ? -1 : 0);
    }
    m_kept.reset();
}

void CPanelTypeConversion::OfferResults()
{
    Progress(-1, -1, -1, -1, "Preparing Warnings And Errors Report.");
    const CQ7PanelResultLists& lists = m_panel.ResultLists();
    // Without findings the command's two value lists are left as they were.
    if (lists.Errors().empty() && lists.Warnings().empty()) return;
    VARIANT errors, warnings;
    m_panel.GetResultLists(&errors, &warnings);
    // A list without entries is passed as an empty variant, so errors and warnings can be told
    // apart even when just one of them exists.
    m_command.SetValueList(lists.Errors().empty() ? VARIANT() : errors);
    m_command.SetSecondValueList(lists.Warnings().empty() ? VARIANT() : warnings);
}

// Saves by running a separate command through the manager. The undo flag, the nesting flag and the
// panel's command are changed for that time and restored by hand, so an early return added in
// between would leave them wrong.
HRESULT CPanelTypeConversion::Save()
{
    CQ8Command save(CA_Save, CT_Panel, VARIANT::I4(kPropPanelFileName), VARIANT::Bstr(m_request.fileName),
                    m_panel.ID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    save.SetPanel(&m_panel);
    const VARIANT_BOOL undoable = m_command.IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE;
    m_command.SetUndoable(VARIANT_FALSE);
    save.SetUndoable(VARIANT_FALSE);
    Progress(-1, -1, -1, -1, "Saving file : " + m_request.fileName);
    // The save command is a local object, so the panel must not be left pointing at it after this
    // method ends; the earlier command is put back below.
    CQ8Command* previous = m_panel.GetCommand();
    // The old value is kept instead of assuming false, since the conversion may itself run inside
    // another command.
    const VARIANT_BOOL nested = m_manager.GetNestedExecution();
    m_manager.SetNestedExecution(VARIANT_TRUE);
    HRESULT result = m_manager.Execute(&save);
    m_manager.SetNestedExecution(nested);
    std::int32_t saved = 0;
    // A result other than 0 stored in the save command replaces the one from Execute, so an error
    // reported only there still reaches the caller.
    if (save.GetResult(&saved) == S_OK && saved != 0) result = saved;
    m_command.SetUndoable(undoable);
    m_panel.SetCommand(previous);
    return result;
}
