/*
 * Loads one button from the document, keeps a finished picture of each of its states and gives the
 * window the one to show. A changed edit focus leads to LoadButton, which clears the old button,
 * builds a renderer, a drawing surface and empty places for the frames, and starts a run;
 * RenderFrame draws a state on the surface and copies it into its place, and TakePaint hands the
 * displayed frame to the painter. A worker thread shares this data, so renderer, surface, frames
 * and sounds are guarded by m_renderLock. That lock is taken before the surface kit's mutex, and a
 * run is cancelled before waiting for the worker or emptying the whole preview.
 */
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/file/FilePaths.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGSliderDef.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageDef.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IClock.h"
#include "ui/viewctl/ISoundPlayer.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/viewctl/preview/IButtonPreviewHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Accepts integers and booleans, the latter as 1 or 0. On false the target is not written, so a
// caller's default survives.
bool ToInt(const VARIANT& v, std::int32_t* out)
{
    std::int64_t n = 0;
    if (!v.GetInteger(n)) {
        if (v.vt() == VT_BOOL) {
            *out = v.boolVal() != VARIANT_FALSE ? 1 : 0;
            return true;
        }
        return false;
    }
    *out = static_cast<std::int32_t>(n);
    return true;
}

// Copies a finished frame into the cache. The cache of a large button is far
// bigger than the processor's caches and a frame is read again only when it
// is shown: streaming stores write it to memory without first reading the
// lines they replace and without driving the surface out of the cache.
void CopyToCache(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) noexcept
{
#if defined(__SSE2__)
    // Streaming stores need a target address divisible by 16, so the bytes up to the next such
    // address are copied normally: an address ending in 5 needs 11 bytes, an aligned one none. The
    // source may lie anywhere, hence the unaligned loads.
    const std::size_t head = std::min(bytes, (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 64; bytes -= 64, to += 64, from += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
    // Fewer than 64 bytes are left for the ordinary copy.
    std::memcpy(to, from, bytes);
    // The stores are made visible before the frame is handed over.
    _mm_sfence();
#else
    std::memcpy(to, from, bytes);
#endif
}

// The previewed types: general, multi-state general, both bar graphs, text
// input and sub-page views.
bool IsPreviewed(std::int32_t type) { return type == 0 || type == 1 || type == 2 || type == 3 || type == 5 || type == 11; }

}  // namespace

// The thread is started last, when the members set here are in place, because WorkerMain may run
// at once.
CButtonPreviewCtrl::CButtonPreviewCtrl(const Services& services, IButtonPreviewHost* host)
    : m_services(services), m_host(host)
{
    m_pageFill = m_services.windowColour;
    SetFilter(0, true);
    SetFilter(1, false);
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);
    m_workerAlive = true;
    m_worker = std::thread([this] { WorkerMain(); });
}

// The player is asked once and the answer kept. OpenStateSound reads the kept answer directly, so
// this has to be called before a run that should open sounds.
bool CButtonPreviewCtrl::IsSoundAvailable() const
{
    if (!m_soundAvailable) m_soundAvailable = m_services.sound != nullptr && m_services.sound->IsAvailable();
    return *m_soundAvailable;
}

// The order matters: timers and run are stopped, the worker is told to quit and joined, and only
// then are the frames, renderer and surface it draws with released. The render lock is not held
// during join, since the worker could be waiting for it.
CButtonPreviewCtrl::~CButtonPreviewCtrl()
{
    StopMarquee();
    StopBlink();
    StopAnimation(true);
    CancelRender();
    {
        // The quit flag is set under the event lock, so the worker cannot miss it between testing
        // the flag and going to sleep.
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_quitEvent = true;
    }
    m_eventWake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        m_frames.clear();
        m_renderer.reset();
        FreeSurface();
        ReleaseSounds();
    }
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

void CButtonPreviewCtrl::Create()
{
    // Without an audio output the sound command is simply off: the old
    // warning about one system's media layer does not apply here.
    ReadSettings();
    Layout(true);
}

// Without a clock from the services the steady clock is used, which does not jump when the system
// time is set.
std::uint64_t CButtonPreviewCtrl::Now() const
{
    if (m_services.clock != nullptr) return m_services.clock->NowMilliseconds();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void CButtonPreviewCtrl::Repaint()
{
    if (m_host != nullptr) m_host->RequestRepaint();
}

CPreviewSize CButtonPreviewCtrl::ClientSize() const
{
    CPreviewSize s;
    if (m_host != nullptr) m_host->GetClientSize(&s.width, &s.height);
    return s;
}

std::string CButtonPreviewCtrl::Message() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_message;
}

// The fallback is returned when there is no document, when the property does not give exactly
// S_OK, and when its value is neither integer nor boolean. The panel is taken from m_panelId, so
// that must be set first; page and button 0 address the panel's own properties.
std::int32_t CButtonPreviewCtrl::ReadInt(std::int32_t property, std::int32_t page, std::int32_t button,
                                         std::int32_t state, std::int32_t fallback) const
{
    VARIANT v;
    std::int32_t n = fallback;
    if (m_services.docManager == nullptr ||
        m_services.docManager->GetProperty(property, &v, m_panelId, page, button, state, -1, 0) != S_OK ||
        !ToInt(v, &n))
        return fallback;
    return n;
}

// A missing property and a value that is not text both come back as an empty string, which callers
// treat as not set.
std::string CButtonPreviewCtrl::ReadStateText(std::int32_t property, std::int32_t state) const
{
    VARIANT v;
    if (m_services.docManager == nullptr ||
        m_services.docManager->GetProperty(property, &v, m_panelId, m_pageId, m_buttonId, state, -1, 0) != S_OK ||
        v.vt() != VT_BSTR)
        return {};
    return v.bstrVal();
}

bool CButtonPreviewCtrl::ReadStateSounds()
{
    // One entry is stored per state, even an empty one, so that state s is found at s - 1. The
    // names are collected in advance so that StateSound needs no access to the document.
    m_stateSounds.clear();
    bool any = false;
    for (std::int32_t state = 1; state <= m_stateCount; ++state) {
        m_stateSounds.push_back(ReadStateText(kPropStateSound, state));
        any = any || !m_stateSounds.back().empty();
    }
    return any;
}

std::string CButtonPreviewCtrl::StateSound(std::int32_t state) const
{
    return state >= 1 && static_cast<std::size_t>(state) <= m_stateSounds.size()
               ? m_stateSounds[static_cast<std::size_t>(state) - 1]
               : std::string();
}

// The result code is dropped; a null pointer is how callers learn that the state could not be
// read.
std::unique_ptr<CQ7DataModelItem> CButtonPreviewCtrl::ReadState(std::int32_t state) const
{
    if (m_services.docManager == nullptr) return nullptr;
    HRESULT hr = S_OK;
    return CPageViewLoader::WriteState(*m_services.docManager, m_panelId, m_pageId, m_buttonId, state, &hr);
}

// ---- Following the edit focus ----

void CButtonPreviewCtrl::FollowEditFocus()
{
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    const CTargID panel = vc->GetSelectionPanel();
    const CTargID page = vc->GetSelectionPage();
    // Without a panel and page there is nothing to explain to the user, so the message is emptied.
    // This is done here because Clear leaves m_message alone.
    if (panel.PanelID() <= 0 || page.PageID() <= 0) {
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            m_message.clear();
        }
        Clear();
        return;
    }
    const std::vector<CVCPageItem*> focus = vc->GetEditFocusItems();
    // Several focused or several selected items count alike, so one focused item within a larger
    // selection shows the message for multiple items and no button.
    const bool several = focus.size() > 1 || vc->GetSelectedItems().size() > 1;
    if (focus.empty() && !several) {
        LoadButton(page.PanelID(), page.PageID(), 0);
    } else if (!several) {
        // An item with a holder of its own is looked up there, otherwise on the selected page. A
        // negative button number is raised to 0, since LoadButton would refuse it and leave the
        // former button on show.
        const std::int32_t holder = focus.front()->holderId > 0 ? focus.front()->holderId : page.PageID();
        LoadButton(page.PanelID(), holder, std::max(focus.front()->buttonId, 0));
    } else {
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            // The message is set before Clear, which repaints at its end and would otherwise still
            // show the former text.
            m_message = kMultipleText;
        }
        Clear();
    }
}

void CButtonPreviewCtrl::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>*,
                                       std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE || hint == VC_HINT_CLOSE_PANEL) {
        // FollowEditFocus reads the selection afresh, so the targets that come with the hint are
        // not needed.
        FollowEditFocus();
    } else if (hint == VC_HINT_DISPLAY_SETTINGS_CHANGE && m_background == 1) {
        // The checkerboard is drawn into the frames, so new display settings make them stale, but
        // just while it is the chosen background (m_background 1). The run is cancelled before the
        // lock is taken.
        CancelRender();
        {
            std::lock_guard<std::recursive_mutex> render(m_renderLock);
            FreeFrames();
            m_renderState = kIdle;
            m_framesRendered = 0;
        }
        Layout(false);
        if (m_stateCount > 0 && m_enabled) StartRender();
    }
}

// ---- Loading ----

void CButtonPreviewCtrl::Clear()
{
    // Run, timers and marquee are stopped before the render lock is taken, because the worker may
    // be waiting for that lock.
    CancelRender();
    StopBlink();
    StopAnimation(true);
    StopMarquee();
    if (m_host != nullptr) m_host->KillStartTimer();
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // The frames' memory goes to the spares and serves the next button.
        RecycleAllFrames();
        m_frames.clear();
        m_renderer.reset();
        FreeSurface();
        ReleaseSounds();
        m_touchMap = CPreviewTouchMap();
        m_touchMapName.clear();
        m_renderState = kIdle;
        // With the numbers at 0, later commands are ignored by Concerns, and LoadButton does not
        // mistake the next request for the button already loaded.
        m_panelId = m_pageId = m_buttonId = m_palette = 0;
        m_stateCount = m_maxActive = 0;
        m_displayed = m_target = 0;
        m_framesRendered = 0;
        m_type = 0;
        m_feedback = 1;
        m_levelFunction = 1;
        m_direction = 0;
        m_timeUp = m_timeDown = 0;
        m_sliderWidth = m_sliderHeight = 0;
        m_autoRepeat = false;
        m_resourceLocation.clear();
        m_rect = CPreviewRect();
        m_borderLeft = m_borderTop = m_borderRight = m_borderBottom = 0;
        m_widthOverride = m_heightOverride = 0;
        m_renderCounts.clear();
    }
    {
        // The animation lock is taken after the render lock has been released, so the two are not
        // held together here.
        std::lock_guard<std::recursive_mutex> anim(m_animLock);
        m_pressed = false;
        m_captured = false;
    }
    Layout(true);
    Repaint();
}

HRESULT CButtonPreviewCtrl::LoadButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId)
{
    if (panelId < 1 || pageId < 1 || buttonId < 0) return E_INVALIDARG;
    // Asking for the loaded button again does nothing; a caller that wants it read afresh has to
    // call Clear first.
    if (panelId == m_panelId && pageId == m_pageId && buttonId == m_buttonId) return S_OK;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_UNEXPECTED;
    // The worker is cancelled before the render lock is taken: it may be
    // waiting for that lock to show a frame.
    Clear();
    // A unique_lock is used because the lock must be given up before Layout and StartRender, on
    // the early exits as well as at the end.
    std::unique_lock<std::recursive_mutex> render(m_renderLock);
    m_panelId = panelId;
    m_pageId = pageId;
    m_buttonId = buttonId;
    // The palette is read after m_panelId is set, as ReadInt uses that member, and before the fill
    // colour, whose text may refer to the palette.
    m_palette = ReadInt(kPropPanelActivePalette, 0, 0, 0, 0);
    // Ends a load that shows a message or fails: the lock is released, then the layout and the
    // picture are brought up to date, and the result is passed through.
    const auto done = [&](HRESULT hr) {
        render.unlock();
        Layout(true);
        Repaint();
        return hr;
    };
    if (buttonId < 1) {
        m_message = kPagesText;
        return done(S_FALSE);
    }
    VARIANT v;
    if (dm->GetProperty(kPropMapResourceLocation, &v, panelId, 0, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR) {
        m_resourceLocation = v.bstrVal();
        // A separator is added unless the folder already ends in one of either kind, so "res"
        // becomes "res/" while "res\" stays as it is.
        if (!m_resourceLocation.empty() && m_resourceLocation.back() != '\\' && m_resourceLocation.back() != '/')
            m_resourceLocation += '/';
    }
    m_blinkRate = static_cast<std::int16_t>(ReadInt(kPropPanelBlinkRate, 0, 0, 0, 0));
    HRESULT hr = dm->GetProperty(kPropButtonType, &v, panelId, pageId, buttonId, 0, -1, 0);
    if (hr != S_OK || !ToInt(v, &m_type)) return done(FAILED(hr) ? hr : E_FAIL);
    const std::int32_t port = ReadInt(kPropButtonChannelPort, pageId, buttonId, 0, 0);
    const std::int32_t code = ReadInt(kPropButtonChannelCode, pageId, buttonId, 0, 0);
    // A type 0 button with a port above 1000 and a code of 1000 or more, such as port 1001 and
    // code 1000, gets the message for a list box column and no preview.
    if (m_type == 0 && port > 1000 && code > 999) {
        m_message = kListBoxColumnText;
        return done(S_FALSE);
    }
    if (!IsPreviewed(m_type)) {
        const PROPERTYENUMENTRY* entry = nullptr;
        // The message names the type if the property's list of values knows it, and falls back to
        // a general text if not. snprintf cuts a long name to the buffer.
        if (FindPropertyEnumEntry(kPropButtonType, m_type, &entry) == S_OK && entry != nullptr &&
            entry->name != nullptr) {
            std::string name = entry->name;
            if (name == "listbox") name = "list box";
            char text[160];
            std::snprintf(text, sizeof text, kTypeText, name.c_str());
            m_message = text;
        } else {
            m_message = kNotAvailableText;
        }
        return done(S_FALSE);
    }
    m_message.clear();
    hr = LoadAttributes(*dm);
    // LoadAttributes can fail halfway, so what it had built is taken down again. A state count of
    // 0 also keeps later calls from starting a run.
    if (FAILED(hr)) {
        RecycleAllFrames();
        m_frames.clear();
        m_renderer.reset();
        FreeSurface();
        m_stateCount = 0;
        return done(hr);
    }
    render.unlock();
    Layout(true);
    // Clear left m_displayed at 0, so the Layout call above does not start a run by itself; this
    // is the place where the first one begins.
    if (m_stateCount > 0 && m_enabled) StartRender();
    Repaint();
    return S_OK;
}

// Fills the members from the document, then loads the renderer and makes the surface and the empty
// frames. The caller holds the render lock, has set the three numbers and the palette, and cleans
// up when this fails.
HRESULT CButtonPreviewCtrl::LoadAttributes(CQ7DocManager& dm)
{
    // The page fill colour: state 1 of the holder page's own button.
    VARIANT fill;
    std::uint32_t argb = 0;
    if (dm.GetProperty(kPropStateFillColor, &fill, m_panelId, m_pageId, 0, 1, -1, 0) == S_OK &&
        fill.vt() == VT_BSTR && ParseColorText(fill.bstrVal(), m_panelId, m_palette, &argb) == S_OK)
        m_pageFill = argb & 0xFFFFFFu;
    else
        m_pageFill = m_services.windowColour;

    // Panel access, border cache and project folder are given to the renderer before it loads,
    // since loading may need them to find borders and images.
    m_renderer = std::make_unique<CFGButton>(m_panelId, m_pageId, m_buttonId, nullptr);
    if (m_services.pageViews != nullptr) m_renderer->SetPanelAccess(m_services.pageViews->GetPanelAccess(m_panelId));
    m_renderer->SetBorderCache(m_services.borderCache);
    m_renderer->SetProjectFolder(m_resourceLocation);
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WriteButtonData(dm, m_panelId, m_pageId, m_buttonId);
    if (!tree) return E_FAIL;

    // Both counts are held between 0 and kMaxStates whatever the document says, because the number
    // of frames and loops follow from them.
    m_stateCount = std::clamp(ReadInt(kPropButtonStateCount, m_pageId, m_buttonId, 0, 0), 0, kMaxStates);
    m_maxActive = std::clamp(ReadInt(kPropButtonMaxActiveState, m_pageId, m_buttonId, 0, 1), 0, kMaxStates);
    // The same two members hold the animation times of type 1 and the range times of types 2 and
    // 3; which property they come from depends on the type.
    if (m_type == 1) {
        m_timeUp = ReadInt(kPropButtonAnimateTimeUp, m_pageId, m_buttonId, 0, 0);
        m_timeDown = ReadInt(kPropButtonAnimateTimeDown, m_pageId, m_buttonId, 0, 0);
    } else if (m_type == 2 || m_type == 3) {
        m_timeUp = ReadInt(kPropButtonRangeTimeUp, m_pageId, m_buttonId, 0, 0);
        m_timeDown = ReadInt(kPropButtonRangeTimeDown, m_pageId, m_buttonId, 0, 0);
    }
    m_feedback = ReadInt(kPropButtonFeedback, m_pageId, m_buttonId, 0, 1);
    m_levelFunction = ReadInt(kPropButtonLevelFunction, m_pageId, m_buttonId, 0, 1);
    m_direction = ReadInt(kPropButtonValueDirection, m_pageId, m_buttonId, 0, 0);
    VARIANT map;
    if (dm.GetProperty(kPropButtonTouchMap, &map, m_panelId, m_pageId, m_buttonId, 0, -1, 0) == S_OK)
        LoadTouchMap(map);
    m_low = ReadInt(kPropButtonRangeLow, m_pageId, m_buttonId, 0, 0);
    m_high = ReadInt(kPropButtonRangeHigh, m_pageId, m_buttonId, 0, 255);
    // The level starts in the middle of the range, so both limits have to be read first.
    m_level = m_restLevel = CPreviewGeometry::MiddleLevel(m_low, m_high);
    m_dragIncrement = ReadInt(kPropButtonRangeDragIncrement, m_pageId, m_buttonId, 0, 0);
    m_autoRepeat = ReadInt(kPropButtonAutoRepeat, m_pageId, m_buttonId, 0, 0) != 0;

    // The states are added to the tree in rising order before the renderer loads it. One
    // unreadable state fails the whole load; release passes ownership to the tree.
    for (std::int32_t s = 1; s <= m_stateCount; ++s) {
        std::unique_ptr<CQ7DataModelItem> state = ReadState(s);
        if (!state) return E_FAIL;
        tree->AddChild(state.release());
    }
    if (FAILED(m_renderer->LoadFromDataModel(tree.get()))) return E_FAIL;
    // The slider's two size pairs and the state-1 border's insets, as the
    // renderer loaded them.
    if (!m_renderer->SliderName().empty() && m_renderer->GetPanelAccess() != nullptr) {
        CFGSliderDef* slider = nullptr;
        if (m_renderer->GetPanelAccess()->GetSlider(m_renderer->SliderName(), &slider) == S_OK && slider != nullptr) {
            std::int32_t h[2] = {0, 0}, vsize[2] = {0, 0};
            slider->GetHSize(h);
            slider->GetVSize(vsize);
            // One number of each pair is kept: the second of the H size as the height and the
            // first of the V size as the width.
            m_sliderHeight = h[1];
            m_sliderWidth = vsize[0];
        }
    }
    const CFGRect& insets = m_renderer->BorderInsets();
    m_borderLeft = insets.left;
    m_borderTop = insets.top;
    m_borderRight = insets.right;
    m_borderBottom = insets.bottom;
    if (!AllocateSurface(std::max<std::int32_t>(m_renderer->Width(), 1), std::max<std::int32_t>(m_renderer->Height(), 1)))
        return E_FAIL;
    // LoadTouchMap has already tried to centre the map, but at that time the renderer had not
    // loaded its size. The offset is therefore worked out again here.
    ComputeTouchMapOffset();
    m_frames.assign(static_cast<std::size_t>(m_stateCount), std::nullopt);
    return S_OK;
}

// The old map is dropped first, so a failure leaves an empty map. The new name is kept even when
// its image cannot be found, and so a later command that replaces this image makes ApplyCommand
// try again.
HRESULT CButtonPreviewCtrl::LoadTouchMap(const VARIANT& value)
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    m_touchMap = CPreviewTouchMap();
    m_touchMapName.clear();
    if (value.vt() != VT_BSTR) return E_INVALIDARG;
    const std::string name = value.bstrVal();
    // An empty name means that the button has no touch map, which is a success.
    if (name.empty()) return S_OK;
    m_touchMapName = name;
    CPanelAccess* access = m_services.pageViews != nullptr ? m_services.pageViews->GetPanelAccess(m_panelId) : nullptr;
    if (access == nullptr) return S_FALSE;
    std::int32_t kind = 0;
    const std::string path = access->ResolveImagePath(m_resourceLocation, name, &kind);
    CImageDef* image = nullptr;
    if (path.empty() || access->GetImage(path, &image) != S_OK || image == nullptr) return S_FALSE;
    unsigned char* colour = nullptr;
    unsigned char* alpha = nullptr;
    std::int32_t w = 0, h = 0;
    if (FAILED(image->GetPixels(&colour, &alpha, &w, &h)) || colour == nullptr || w <= 0 || h <= 0) return S_FALSE;
    // The factors are widened before multiplying, so a large image does not overflow 32 bits. An
    // image of 200 by 100 has 20000 pixels: 60000 colour bytes and 20000 mask bytes.
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    try {
        m_touchMap.colour.assign(colour, colour + pixels * 3);
        if (alpha != nullptr) m_touchMap.mask.assign(alpha, alpha + pixels);
        else m_touchMap.mask.assign(pixels, 0);
    } catch (const std::bad_alloc&) {
        // One of the two arrays may already be filled when memory runs out, so the map is emptied
        // as a whole.
        m_touchMap = CPreviewTouchMap();
        return E_OUTOFMEMORY;
    }
    m_touchMap.width = w;
    m_touchMap.height = h;
    ComputeTouchMapOffset();
    return S_OK;
}

void CButtonPreviewCtrl::ComputeTouchMapOffset()
{
    if (m_renderer == nullptr || m_touchMap.Empty()) return;
    // Centres the map on the button: width 100 with a map of 60 gives offset 20. A map wider than
    // the button gets a negative offset, -20 for a map of 140.
    m_touchMap.offsetX = (m_renderer->Width() - m_touchMap.width) / 2;
    m_touchMap.offsetY = (m_renderer->Height() - m_touchMap.height) / 2;
}

// The former surface is freed first, so after a failure there is none and RenderFrame returns
// without drawing. Both locks are recursive, which lets this call FreeSurface while holding them.
bool CButtonPreviewCtrl::AllocateSurface(std::int32_t width, std::int32_t height)
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    std::lock_guard<std::recursive_mutex> kitLock(CFGSurfaceKit::RenderMutex());
    FreeSurface();
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // A depth of 24 gives three bytes per pixel, which RenderFrame relies on when it writes and
    // copies rows.
    kit.SetDepth(24);
    const std::int32_t handle = kit.AllocSurface(std::max(width, 1), std::max(height, 1));
    if (handle < 0) return false;
    m_surface = handle;
    m_surfaceWidth = std::max(width, 1);
    m_surfaceHeight = std::max(height, 1);
    return true;
}

void CButtonPreviewCtrl::FreeSurface()
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    std::lock_guard<std::recursive_mutex> kitLock(CFGSurfaceKit::RenderMutex());
    if (m_surface < 0) return;
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // If the surface is the selected one, the selection is given up first, so that the kit is not
    // left with a freed surface as its current one.
    if (kit.CurrentSurface() == m_surface) kit.ReleaseSelection();
    kit.FreeSurface(m_surface);
    m_surface = -1;
    m_surfaceWidth = m_surfaceHeight = 0;
}

void CButtonPreviewCtrl::FreeFrames()
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    // The places stay and just lose their content, so m_frames keeps one entry per state and a new
    // run can fill them.
    RecycleAllFrames();
}

void CButtonPreviewCtrl::FreeFrame(std::int32_t state)
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    // States count from 1 and places from 0. A number outside the cache is ignored, so callers may
    // pass on a command's state unchecked.
    if (state >= 1 && state <= static_cast<std::int32_t>(m_frames.size())) RecycleFrame(m_frames[state - 1]);
}

void CButtonPreviewCtrl::RecycleFrame(std::optional<CPreviewFrame>& frame)
{
    // The pixel memory is moved to the spares as long as there are fewer than kMaxStates of them;
    // beyond that it is simply freed. The place is empty afterwards in either case.
    if (frame && frame->bgr.capacity() > 0 && m_spareFrames.size() < static_cast<std::size_t>(kMaxStates))
        m_spareFrames.push_back(std::move(frame->bgr));
    frame.reset();
}

void CButtonPreviewCtrl::RecycleAllFrames()
{
    for (auto& f : m_frames) RecycleFrame(f);
}

// The returned memory can still hold the pixels of an older frame, so the caller has to write all
// of it. Growing a spare may throw bad_alloc, which RenderFrame catches.
std::vector<std::uint8_t> CButtonPreviewCtrl::TakeFrameMemory(std::size_t bytes)
{
    // A spare of the same size is taken as it is: resizing it writes nothing.
    std::vector<std::uint8_t> memory;
    for (auto it = m_spareFrames.rbegin(); it != m_spareFrames.rend(); ++it)
        if (it->size() == bytes) {
            memory = std::move(*it);
            // A reverse iterator's base lies one element behind the one it refers to; stepping on
            // once before taking base gives the forward iterator of this very spare.
            m_spareFrames.erase(std::next(it).base());
            return memory;
        }
    if (!m_spareFrames.empty()) {
        memory = std::move(m_spareFrames.back());
        m_spareFrames.pop_back();
    }
    memory.resize(bytes);
    return memory;
}

std::int32_t CButtonPreviewCtrl::RestingState() const
{
    // With feedback 3 the button rests in its highest active state, and with feedback 2 as well
    // unless it is of type 3. With m_maxActive 4 and feedback 2, type 1 rests in state 4 and type
    // 3 in state 1.
    if (m_feedback == 3 || (m_feedback == 2 && m_type != 3)) return std::max(m_maxActive, 1);
    return 1;
}

// ---- Sizes and layout ----

CPreviewSize CButtonPreviewCtrl::ImageSize() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    if (m_renderer == nullptr) return {};
    return CPreviewGeometry::ImageSize(ZoomMode(), CustomPercent(), ClientSize(),
                                       {std::max<std::int32_t>(m_renderer->Width(), 1),
                                        std::max<std::int32_t>(m_renderer->Height(), 1)});
}

CPreviewRect CButtonPreviewCtrl::ButtonRect() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_rect;
}

// Works out the picture's size and place anew. With restart set, a changed size drops the frames
// and starts a new run; callers that start one themselves pass false.
void CButtonPreviewCtrl::Layout(bool restart)
{
    bool rerender = false;
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        const CPreviewSize image = ImageSize();
        // The content size depends on whether the frames are ready, so it can change without any
        // change of window or button. The host is told just when it does.
        const CPreviewSize content =
            CPreviewGeometry::ContentSize(ClientSize(), image, m_enabled && m_renderState == kReady);
        if (!(content == m_content)) {
            m_content = content;
            if (m_host != nullptr) m_host->SetScrollExtent(content.width, content.height);
        }
        const CPreviewRect rect = CPreviewGeometry::CentredRect(content, image);
        // Only the size counts: a frame that merely moves stays valid, since its position is not
        // part of its pixels.
        const bool sizeChanged = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
        m_rect = rect;
        if (sizeChanged && m_displayed > 0 && restart) {
            FreeFrames();
            m_renderState = kIdle;
            m_framesRendered = 0;
            rerender = m_enabled && m_stateCount > 0;
        }
    }
    if (rerender) {
        // Cancelling and starting are done after the lock has been released, because the worker
        // may be waiting for it.
        CancelRender();
        StartRender();
    }
    Repaint();
}

void CButtonPreviewCtrl::OnSize()
{
    ResetDisplay(true);
    Layout(true);
}

// ---- Painting ----

CButtonPreviewCtrl::Paint CButtonPreviewCtrl::TakePaint() const
{
    // Everything the painter needs is gathered under one hold of the lock, so size, state and
    // frame belong together and painting can go on while the worker draws.
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    Paint p;
    p.enabled = m_enabled;
    p.renderState = m_renderState;
    // While the preview is switched off its own text takes the place of any message from loading,
    // which is kept for later.
    p.message = m_enabled ? m_message : std::string(kDisabledText);
    p.framesRendered = m_framesRendered;
    p.stateCount = m_stateCount;
    p.buttonRect = m_rect;
    std::int32_t size = 8;
    std::uint32_t c1 = 0xFFFFFF, c2 = 0xC0C0C0;
    if (m_services.checkerboard) m_services.checkerboard(&size, &c1, &c2);
    p.checkerboard = m_background == 1;
    p.squareSize = std::max(size, 1);
    p.squareColour = c2;
    p.background = m_background == 2 ? m_pageFill : m_background == 1 ? c1 : m_services.windowColour;
    // A frame is handed out once the preview is ready and the displayed state has a place in the
    // cache. The place itself may be empty, and then the frame is empty too.
    if (m_enabled && m_renderState == kReady && m_displayed >= 1 &&
        m_displayed <= static_cast<std::int32_t>(m_frames.size()))
        p.frame = m_frames[m_displayed - 1];
    return p;
}

// ---- Rendering one frame ----

void CButtonPreviewCtrl::RenderFrame(std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t n)
{
    // A state that already has its frame is passed over, which is what makes a new run after a
    // small change cheap. To draw a state again its frame must be freed first.
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    if (n < 1 || n > static_cast<std::int32_t>(m_frames.size()) || m_frames[n - 1] || m_renderer == nullptr ||
        m_surface < 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    const std::int32_t w = m_surfaceWidth, h = m_surfaceHeight;
    std::int32_t square = 8;
    std::uint32_t c1 = 0xFFFFFF, c2 = 0xC0C0C0;
    if (m_services.checkerboard) m_services.checkerboard(&square, &c1, &c2);
    square = std::max(square, 1);
    const std::uint32_t background = m_background == 2 ? m_pageFill : m_background == 1 ? c1 : m_services.windowColour;
    const CPreviewBars bars = CPreviewGeometry::Bars({targetWidth, targetHeight}, {w, h}, square);
    // In a scaled frame the squares are drawn on the unscaled surface and then stretched with it,
    // so their size is taken from the computed bars.
    if (bars.scaled) square = bars.squareSize;

    // The frame is built apart and moved into its place at the very end, so an early return leaves
    // the place empty and not half drawn.
    CPreviewFrame frame;
    const std::size_t rowBytes = static_cast<std::size_t>(targetWidth) * 3;
    try {
        frame.width = targetWidth;
        frame.height = targetHeight;
        frame.bgr = TakeFrameMemory(rowBytes * static_cast<std::size_t>(targetHeight));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Blue, green, red: the surface's order and the frame's.
    const auto triple = [](std::uint32_t c, std::uint8_t* to) {
        // 0x112233 is stored as the bytes 33, 22, 11.
        to[0] = static_cast<std::uint8_t>(c);
        to[1] = static_cast<std::uint8_t>(c >> 8);
        to[2] = static_cast<std::uint8_t>(c >> 16);
    };
    // Bars (a scaled frame) show the background; an unscaled frame is
    // covered by the surface wherever the button lies.
    if (bars.scaled || targetWidth > w || targetHeight > h) {
        // The first row is filled pixel by pixel and then copied to the others. This cannot be
        // skipped here, as the memory may hold an older picture.
        for (std::size_t i = 0; i < rowBytes; i += 3) triple(background, frame.bgr.data() + i);
        for (std::int32_t y = 1; y < targetHeight; ++y)
            std::memcpy(frame.bgr.data() + y * rowBytes, frame.bgr.data(), rowBytes);
    }
    {
        std::lock_guard<std::recursive_mutex> kitLock(CFGSurfaceKit::RenderMutex());
        CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
        // The kit has one current surface for all its users, so the former selection is remembered
        // and put back after drawing.
        const std::int32_t previous = kit.CurrentSurface();
        if (kit.SelectSurface(m_surface) != S_OK) return;
        CFGSurface* surface = kit.GetSurface(m_surface);
        if (surface == nullptr || surface->Width() < w || surface->Height() < h) {
            if (previous >= 0) kit.SelectSurface(previous);
            return;
        }
        // The surface holds blue, green, red; the squares of the second
        // colour start at the top-left corner.
        // One row pattern per parity of the square row, copied down.
        std::vector<std::uint8_t> even(static_cast<std::size_t>(w) * 3), odd(even.size());
        for (std::int32_t x = 0; x < w; ++x) {
            // With squares of 8, columns 0 to 7 belong to the first square and 8 to 15 to the
            // second. Odd square rows use the colours the other way round.
            const bool first = (x / square) % 2 == 0;
            triple(m_background == 1 && first ? c2 : background, even.data() + x * 3);
            triple(m_background == 1 && !first ? c2 : background, odd.data() + x * 3);
        }
        for (std::int32_t y = 0; y < h; ++y)
            std::memcpy(surface->PixelAt(0, y), ((y / square) % 2 == 0 ? even : odd).data(), even.size());
        m_renderer->SetDisplayState(n);
        if (m_type == 3) {
            // For type 3 the frames stand for steps of the range, so each gets the level that
            // belongs to its number. The other types draw their states at the current level.
            const std::int32_t level = CPreviewGeometry::FrameLevel(m_low, m_high, n, m_maxActive);
            m_renderer->SetLevel(level, level);
        } else {
            m_renderer->SetLevel(m_level, m_restLevel);
        }
        m_renderer->DrawAt(CFGRect::FromSize(0, 0, w, h), 0);
        // Paste: unscaled at the top-left, or stretched colour on colour into
        // the area inside the bars.
        const auto put = [&](std::int32_t tx, std::int32_t ty, std::int32_t sx, std::int32_t sy) {
            std::memcpy(frame.bgr.data() + (static_cast<std::size_t>(ty) * targetWidth + tx) * 3,
                        surface->PixelAt(sx, sy), 3);
        };
        if (!bars.scaled) {
            const std::size_t copied = static_cast<std::size_t>(std::min(w, targetWidth)) * 3;
            const std::int32_t rows = std::min(h, targetHeight);
            // When the surface's rows are as long as the frame's and have no padding, they lie in
            // one block and are copied at once; otherwise row by row, cut to the smaller width.
            if (copied == rowBytes && surface->Stride() == rowBytes) {
                CopyToCache(frame.bgr.data(), surface->PixelAt(0, 0), rowBytes * static_cast<std::size_t>(rows));
            } else {
                for (std::int32_t y = 0; y < rows; ++y)
                    CopyToCache(frame.bgr.data() + static_cast<std::size_t>(y) * rowBytes, surface->PixelAt(0, y),
                                copied);
            }
        } else {
            const std::int32_t x0 = static_cast<std::int32_t>(bars.barX), y0 = static_cast<std::int32_t>(bars.barY);
            // The bar is left free on both sides: a target of 200 with bars of 20 leaves 160. At
            // least one pixel remains, which also prevents a division by 0 below.
            const std::int32_t dw = std::max(targetWidth - 2 * x0, 1), dh = std::max(targetHeight - 2 * y0, 1);
            for (std::int32_t y = 0; y < dh && y0 + y < targetHeight; ++y) {
                // Picks the source row by proportion: with 100 rows shown in 50, row 10 takes
                // source row 20. The product is formed in 64 bits and the result held to the last
                // row.
                const std::int32_t sy = std::min<std::int32_t>(h - 1, static_cast<std::int32_t>(std::int64_t{y} * h / dh));
                for (std::int32_t x = 0; x < dw && x0 + x < targetWidth; ++x) {
                    const std::int32_t sx =
                        std::min<std::int32_t>(w - 1, static_cast<std::int32_t>(std::int64_t{x} * w / dw));
                    put(x0 + x, y0 + y, sx, sy);
                }
            }
        }
        // If no other surface was selected before, the selection is released and this surface does
        // not stay current.
        if (previous >= 0 && previous != m_surface) kit.SelectSurface(previous);
        else kit.ReleaseSelection();
    }
    m_frames[n - 1] = std::move(frame);
    ++m_renderCounts[n];
}

// Draws the displayed state at once on the calling thread, without a run. The frame is freed
// first, since RenderFrame passes over a state that has one.
void CButtonPreviewCtrl::RerenderDisplayedFrame()
{
    if (!m_enabled) return;
    {
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        if (m_displayed < 1) return;
        FreeFrame(m_displayed);
        RenderFrame(m_rect.Width(), m_rect.Height(), m_displayed);
        m_renderState = kReady;
    }
    Repaint();
}

// ---- Showing a frame and sounds ----

void CButtonPreviewCtrl::ShowFrame(bool playSound)
{
    std::string path;
    {
        // The file is chosen under the lock but played after its release, so starting the player
        // does not hold up the worker.
        std::lock_guard<std::recursive_mutex> render(m_renderLock);
        // Sounds were opened only where the player was known to be there.
        if (playSound && m_soundOn && !m_sounds.empty() && m_displayed >= 1 && IsSoundAvailable()) {
            const std::string name = StateSound(m_displayed);
            // A state without a sound leaves the one that is playing alone; a named sound stops
            // it, even if its own file was not opened.
            if (!name.empty()) {
                if (!m_playing.empty() && m_services.sound != nullptr) m_services.sound->Stop();
                m_playing.clear();
                const auto it = m_sounds.find(name);
                if (it != m_sounds.end()) {
                    path = it->second;
                    m_playing = name;
                }
            }
        }
    }
    if (!path.empty() && m_services.sound != nullptr) m_services.sound->Play(path);
    Repaint();
}

void CButtonPreviewCtrl::OpenStateSound(std::int32_t state)
{
    // On the worker: the name read when the frames were started.
    const std::string name = StateSound(state);
    // States may share a sound; a name already in the table is not looked up again. This is why a
    // changed sound must first be taken out of the table.
    if (name.empty() || m_sounds.count(name) != 0) return;
    // The player was asked for on the window's thread before the frames were
    // started (it is never made here, on the worker).
    if (!m_soundAvailable.value_or(false)) return;
    // Sounds live in the project's resource folder under a plain name.
    if (!IsPlainName(name) || m_resourceLocation.empty()) return;
    std::error_code error;
    // Links and dots are resolved in both folder and file before they are compared, so a link
    // inside the folder that leads elsewhere is refused. A refused or missing file gets no entry,
    // and ShowFrame then plays nothing for it.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(m_resourceLocation, error);
    if (error) return;
    const std::filesystem::path file = std::filesystem::weakly_canonical(folder / name, error);
    if (error || file.parent_path() != folder || !std::filesystem::is_regular_file(file, error)) return;
    m_sounds[name] = file.string();
}

void CButtonPreviewCtrl::StopSounds()
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    if (!m_playing.empty() && m_services.sound != nullptr) m_services.sound->Stop();
    m_playing.clear();
}

void CButtonPreviewCtrl::ReleaseSounds()
{
    // Playing is stopped before the table is emptied. The sounds stay closed until a new run opens
    // them again.
    StopSounds();
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    m_sounds.clear();
}

// Forgets one sound, stopping it if it is playing. StopSounds takes the same lock again, which
// works because it is recursive.
void CButtonPreviewCtrl::OnSoundChanged(const std::string& soundName)
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    if (m_playing == soundName) StopSounds();
    m_sounds.erase(soundName);
}

// ---- Queries ----

std::int32_t CButtonPreviewCtrl::RenderStateValue() const { return m_renderState; }
std::int32_t CButtonPreviewCtrl::FramesRendered() const { return m_framesRendered; }

std::int32_t CButtonPreviewCtrl::StateCount() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_stateCount;
}

std::int32_t CButtonPreviewCtrl::DisplayedState() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_displayed;
}

bool CButtonPreviewCtrl::HasFrame(std::int32_t state) const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    // False for a number outside the cache as well as for a state that has not been drawn yet.
    return state >= 1 && state <= static_cast<std::int32_t>(m_frames.size()) && m_frames[state - 1].has_value();
}

std::optional<CPreviewFrame> CButtonPreviewCtrl::FrameOf(std::int32_t state) const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    // The test and the copy happen under one hold of the lock, so the frame cannot be dropped in
    // between. The caller gets a copy of its own.
    if (!HasFrame(state)) return std::nullopt;
    return m_frames[state - 1];
}

// Tells how often each state has been drawn since the last Clear; states passed over because their
// frame was still there do not add to it.
std::map<std::int32_t, int> CButtonPreviewCtrl::RenderCounts() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_renderCounts;
}

std::int32_t CButtonPreviewCtrl::CurrentLevel() const
{
    std::lock_guard<std::recursive_mutex> render(m_renderLock);
    return m_level;
}
