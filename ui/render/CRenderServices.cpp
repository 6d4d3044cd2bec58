#include "ui/render/CRenderServices.h"

#include "model/core/ModelTrace.h"
#include "model/core/PropertyDictionary.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7PanelFonts.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfFontEngine.h"
#include "support-libs/fggraphics/IFGAppCatalogue.h"
#include "ui/render/CFGModelAppCatalogue.h"
#include "ui/render/CFGModelDefinitionSource.h"
#include "ui/render/CFGModelDocManager.h"
#include "ui/render/CFGModelFontCatalogue.h"

namespace {

// The set-up that holds the process-wide services; null when none does.
CRenderServices* g_holder = nullptr;

}  // namespace

CRenderServices::CRenderServices(CQ7DocManager* docManager, const Caches& caches)
{
    if (docManager == nullptr)
        return;
    // The system graphics definitions: each cache takes its kind once.
    m_definitions = std::make_unique<CFGModelDefinitionSource>(*docManager);
    if (caches.borders != nullptr && FAILED(caches.borders->LoadDefinitions(m_definitions.get())))
        TraceText("Could not read the border definitions\n");
    if (caches.cursors != nullptr && FAILED(caches.cursors->LoadDefinitions(m_definitions.get())))
        TraceText("Could not read the cursor definitions\n");
    if (caches.sliders != nullptr && FAILED(caches.sliders->LoadDefinitions(m_definitions.get())))
        TraceText("Could not read the slider definitions\n");
    if (g_holder != nullptr || GetRenderDocManager() != nullptr) {
        TraceText("The renderer's services are held by an earlier set-up\n");
        return;
    }
    g_holder = this;

    // The document manager as the rendering engine reads it.
    m_documents = std::make_unique<CFGModelDocManager>(*docManager);
    SetRenderDocManager(m_documents.get());

    // Fonts: the installed-font catalogue and the project fonts loaded for
    // this program only.
    m_fonts = std::make_unique<CFGModelFontCatalogue>(*docManager);
    SetRenderFontCatalogue(m_fonts.get());
    CQ7PanelFonts::SetPrivateFontLoader(&m_projectFonts);

    // Palette-index colours of states and palettes.
    m_palette = &docManager->GetPaletteColors();
    SetPaletteColorSource(m_palette);

    // Application windows: their frames and icons.
    m_apps = std::make_unique<CFGModelAppCatalogue>();
    SetRenderAppCatalogue(m_apps.get());
}

CRenderServices::~CRenderServices() { Release(); }

void CRenderServices::Release()
{
    m_definitions.reset();
    if (g_holder != this)
        return;
    // The document manager may be gone already (the application deletes
    // its managers first); nothing of it is read here.
    if (GetRenderAppCatalogue() == m_apps.get())
        SetRenderAppCatalogue(nullptr);
    m_apps.reset();
    if (GetPaletteColorSource() == m_palette)
        SetPaletteColorSource(nullptr);
    CQ7PanelFonts::SetPrivateFontLoader(nullptr);
    if (GetRenderFontCatalogue() == m_fonts.get())
        SetRenderFontCatalogue(nullptr);
    if (GetRenderDocManager() == m_documents.get())
        ResetRenderDocManager();
    m_palette = nullptr;
    m_fonts.reset();
    m_documents.reset();
    // The glyphs and faces the drawing opened.
    FGGraphics::CGfFontCache::releaseInstance();
    GfFontEngine::releaseInstance();
    g_holder = nullptr;
}

CFGDocManager* CRenderServices::RenderDocuments() const { return m_documents.get(); }

IFGFontCatalogue* CRenderServices::FontCatalogue() const { return m_fonts.get(); }
