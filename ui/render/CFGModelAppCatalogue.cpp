/*
 * Answers the rendering engine's questions about window frames and icons from the loaded
 * application catalogue. Both public methods take the lock and then call Current(), which rebuilds
 * the frame map when the provider's generation has changed. Frames are served from that map, while
 * icons are searched in the catalogue on each call.
 */
#include "ui/render/CFGModelAppCatalogue.h"

#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"

#include <algorithm>

namespace {

// A catalogue file name as the engine's image lookup takes it: "/" steps.
std::string EngineName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

FGAppWindowFrame MakeFrame(const Q8Apps::WindowFrame& frame)
{
    FGAppWindowFrame out;
    out.name = frame.eType_.Text();
    out.type = frame.eType_.EnumValue();
    out.edgeWidth = static_cast<std::int32_t>(frame.edgeSize);
    out.freeEdgeWidth = static_cast<std::int32_t>(frame.barSize);
    for (const Q8Apps::Button& button : frame.Buttons_.Button_) {
        FGAppWindowDecoration decoration;
        decoration.imageFile = EngineName(button.ButtonImage.Text());
        decoration.offset = static_cast<std::int32_t>(button.spacing);
        // The order is optional in the catalogue; a button without one gets repeat index 0.
        decoration.repeatIndex = button.order ? static_cast<std::int32_t>(*button.order) : 0;
        decoration.placement = button.eLocation_.EnumValue();
        out.decorations.push_back(std::move(decoration));
    }
    return out;
}

}  // namespace

// The caller must hold m_lock, because this const method may clear and refill the mutable frame
// map.
const CAppMarketPlaceProvider* CFGModelAppCatalogue::Current() const
{
    const CAppMarketPlaceProvider* provider = CAppMarketPlaceProvider::From(GetAppCatalogueProvider());
    if (provider == nullptr || provider->GetCatalogue() == nullptr) return nullptr;
    if (provider->Generation() != m_generation) {
        m_frames.clear();
        m_generation = provider->Generation();
        // The first frame of each window type counts.
        for (const Q8Apps::WindowFrame& frame : provider->GetCatalogue()->WindowFrames_.WindowFrame_)
            m_frames.emplace(frame.eType_.EnumValue(), MakeFrame(frame));
    }
    return provider;
}

// The returned pointer leads into m_frames, so it holds only until a later call finds a new
// generation and clears the map.
const FGAppWindowFrame* CFGModelAppCatalogue::GetWindowFrame(std::int32_t windowType) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (Current() == nullptr) return nullptr;
    const auto found = m_frames.find(windowType);
    return found != m_frames.end() ? &found->second : nullptr;
}

bool CFGModelAppCatalogue::GetIconImage(const std::string& windowId, std::string* fileName) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const CAppMarketPlaceProvider* provider = Current();
    if (provider == nullptr || fileName == nullptr) return false;
    for (const Q8Apps::App& app : provider->GetCatalogue()->Apps_.App_) {
        if (app.appID != windowId) continue;
        // The first application with this id decides: if it has no window image, the search ends
        // without looking at later ones.
        if (!app.Images_.WindowImage || app.Images_.WindowImage->Text().empty()) return false;
        *fileName = EngineName(app.Images_.WindowImage->Text());
        return true;
    }
    return false;
}
