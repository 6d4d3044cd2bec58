// The preview's settings (the "Button Preview" key), its switches and the
// context menu's size and background commands.
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include "platform/settings/CSettingsStore.h"

#include <algorithm>
#include <cstdio>

namespace {

// Leaves *out alone on failure, so the caller's value stands. The stored value is unsigned;
// 0xFFFFFFFF turns into -1 and fails the callers' range checks.
bool ReadDword(CSettingsStore* store, const std::string& key, const char* name, std::int32_t* out)
{
    std::uint32_t v = 0;
    if (store == nullptr || store->GetDword(SettingsHive::CurrentUser, key, name, &v) != S_OK) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

// Values that are missing or out of range leave the current setting as it is.
void CButtonPreviewCtrl::ReadSettings()
{
    CSettingsStore* store = m_services.settings;
    const std::string& key = m_services.settingsKey;
    if (store == nullptr || key.empty()) return;
    std::int32_t mode = 0, percent = 0;
    // Each pair counts only when both of its values read.
    if (ReadDword(store, key, "DockedThumbSize", &mode) && ReadDword(store, key, "DockedCustomSize", &percent) &&
        mode >= 0 && mode <= 5) {
        m_dockedZoom = mode;
        // A percentage out of range is pulled in, not refused: 250 becomes 100. A mode outside 0
        // to 5 discards the pair.
        m_dockedPercent = std::clamp(percent, 10, 100);
    }
    if (ReadDword(store, key, "FloatThumbSize", &mode) && ReadDword(store, key, "FloatCustomSize", &percent) &&
        mode >= 0 && mode <= 5) {
        m_floatZoom = mode;
        m_floatPercent = std::clamp(percent, 10, 100);
    }
    std::int32_t v = 0;
    if (ReadDword(store, key, "Background", &v) && v >= 0 && v <= 2) m_background = v;
    if (ReadDword(store, key, "SoundWarning", &v)) m_soundWarningShown = v != 0;
    // Passes save as false because SaveSettings writes the whole set: at this point it would
    // overwrite the stored "Sound" value before it is read.
    if (ReadDword(store, key, "Enabled", &v)) SetEnabled(v != 0, false);
    if (ReadDword(store, key, "Sound", &v)) SetSoundOn(v != 0, false);
}

// Writes the complete set as one batch, whichever setting changed. Without a store or key nothing
// is kept.
void CButtonPreviewCtrl::SaveSettings()
{
    CSettingsStore* store = m_services.settings;
    const std::string& key = m_services.settingsKey;
    if (store == nullptr || key.empty()) return;
    store->BeginBatch();
    const auto put = [&](const char* name, std::int32_t value) {
        store->SetDword(SettingsHive::CurrentUser, key, name, static_cast<std::uint32_t>(value));
    };
    put("DockedThumbSize", m_dockedZoom);
    put("DockedCustomSize", m_dockedPercent);
    put("FloatThumbSize", m_floatZoom);
    put("FloatCustomSize", m_floatPercent);
    put("Background", m_background);
    put("Enabled", m_enabled ? 1 : 0);
    put("Sound", m_soundOn ? 1 : 0);
    // Written once the warning has been shown; until then the value is not touched.
    if (m_soundWarningShown) put("SoundWarning", 1);
    store->EndBatch();
}

void CButtonPreviewCtrl::SetEnabled(bool on, bool save)
{
    if (m_enabled == on) return;
    // Changed before saving, since SaveSettings reads the member.
    m_enabled = on;
    if (save) SaveSettings();
    if (!on) {
        // Switching off brings the display to rest and then waits for the worker to drop its run.
        ResetDisplay(true);
        CancelRender();
    } else if (m_renderState != kReady && StateCount() > 0) {
        StartRender();
    }
    Layout(true);
    Repaint();
}

void CButtonPreviewCtrl::SetSoundOn(bool on, bool save)
{
    // Without available sound the switch keeps its value and nothing is saved.
    if (!IsSoundAvailable() || m_soundOn == on) return;
    m_soundOn = on;
    if (save) SaveSettings();
    if (!on) StopSounds();
}

// Docked and floating have their own zoom, so the layout is redone with the other pair.
void CButtonPreviewCtrl::SetFloating(bool floating)
{
    if (m_floating == floating) return;
    m_floating = floating;
    Layout(true);
}

void CButtonPreviewCtrl::SetZoom(std::int32_t mode, std::int32_t percent)
{
    // References to the pair in use, so the changes below leave the other one alone.
    std::int32_t& m = m_floating ? m_floatZoom : m_dockedZoom;
    std::int32_t& p = m_floating ? m_floatPercent : m_dockedPercent;
    if (mode < 0 || mode > 5) return;
    // The percentage matters in mode 5 alone: choosing mode 2 again with another percentage
    // changes nothing.
    if (m == mode && (mode != 5 || p == percent)) return;
    m = mode;
    // Other modes leave the stored custom percentage as it was, ready for the next switch to mode
    // 5.
    if (mode == 5) p = std::clamp(percent, 10, 100);
    SaveSettings();
    ResetDisplay(true);
    Layout(true);
}

void CButtonPreviewCtrl::SetBackground(std::int32_t mode)
{
    if (mode < 0 || mode > 2 || mode == m_background) return;
    m_background = mode;
    SaveSettings();
    StopBlink();
    StopAnimation(true);
    StopSounds();
    // Must come before the frames are freed, or the worker could add one to the emptied set. It
    // waits for the worker, so it is called before the render lock is taken.
    CancelRender();
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        FreeFrames();
        // While the preview is disabled this state stays, and SetEnabled starts the rendering
        // later because it is not kReady.
        m_renderState = kIdle;
        m_framesRendered = 0;
    }
    if (m_enabled && StateCount() > 0) StartRender();
    Repaint();
}

// Returns whether the command is known here; a known command can still be disabled. Both outputs
// are set even when the result is false.
bool CButtonPreviewCtrl::QueryCommand(std::uint32_t id, bool* enabled, bool* checked) const
{
    *enabled = true;
    *checked = false;
    if (id >= kCmdZoomAuto && id <= kCmdZoomCustom) {
        *checked = ZoomMode() == static_cast<std::int32_t>(id - kCmdZoomAuto);
        return true;
    }
    if (id >= kCmdBackgroundNone && id <= kCmdBackgroundPageFill) {
        *checked = m_background == static_cast<std::int32_t>(id - kCmdBackgroundNone);
        return true;
    }
    // Rename, select all, delete, copy, cut, paste and replace are off here.
    static constexpr std::uint32_t kOff[] = {32827, 32828, 32836, 57634, 57635, 57637, 57641};
    for (std::uint32_t off : kOff)
        if (id == off) {
            *enabled = false;
            return true;
        }
    return false;
}

std::string CButtonPreviewCtrl::CommandText(std::uint32_t id) const
{
    // Only the custom size has a text that changes, such as "Custom (75%)..."; the other ids give
    // an empty string.
    if (id != kCmdZoomCustom) return {};
    char text[64];
    std::snprintf(text, sizeof text, "Custom (%d%%)...", CustomPercent());
    return text;
}

bool CButtonPreviewCtrl::RunCommand(std::uint32_t id, std::int32_t customPercent)
{
    if (id >= kCmdZoomAuto && id < kCmdZoomCustom) {
        // The percentage is passed for form, as SetZoom ignores it for modes other than 5.
        SetZoom(static_cast<std::int32_t>(id - kCmdZoomAuto), CustomPercent());
        return true;
    }
    if (id == kCmdZoomCustom) {
        // Zero or less means no size was given: the zoom stays, but the command counts as handled.
        if (customPercent > 0) SetZoom(5, customPercent);
        return true;
    }
    if (id >= kCmdBackgroundNone && id <= kCmdBackgroundPageFill) {
        SetBackground(static_cast<std::int32_t>(id - kCmdBackgroundNone));
        return true;
    }
    return false;
}

// Reports just whether the command is known; QueryCommand gives the enabled and checked state.
std::int32_t CButtonPreviewCtrl::OnUpdateCommand(std::uint32_t commandId, CCmdUI*)
{
    bool enabled = false, checked = false;
    return QueryCommand(commandId, &enabled, &checked) ? 1 : 0;
}

std::int32_t CButtonPreviewCtrl::OnCommand(std::uint32_t commandId)
{
    // The custom size needs the pane's dialog: the window routes it itself.
    if (commandId == kCmdZoomCustom) return 0;
    bool enabled = false, checked = false;
    if (!QueryCommand(commandId, &enabled, &checked)) return 0;
    // A disabled command is swallowed: it does not run, yet 1 is returned as for a handled one.
    if (enabled) RunCommand(commandId);
    return 1;
}
