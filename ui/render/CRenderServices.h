// What the rendering engine draws with that belongs to the whole process,
// set up from the document manager in one place: the program's start-up
// makes one after its managers and lets it go at shutdown, and every test
// or benchmark that draws through the process-wide services makes one the
// same way.
//
// Made, in this order:
// - the border, cursor and slider caches are filled from the document
//   manager's system graphics definitions;
// - the document manager is handed to the rendering engine (property reads,
//   sub-page sets, dynamic images, support files, text effects);
// - the installed-font catalogue (the document manager's, with each panel's
//   font list) becomes the engine's font catalogue, and the font engine's
//   loader of project fonts is registered with the model;
// - the document manager answers palette-index colour texts;
// - the application catalogue answers the window frames and icons of
//   application windows.
// Released in the reverse order; then the font engine's font cache and its
// process-wide instance are deleted. While one set-up holds the services a
// second one only fills its caches.
#pragma once

#include "support-libs/fggraphics/CGfPrivateFontLoader.h"

#include <memory>

class CBorderCache;
class CFGCursorCache;
class CFGDocManager;
class CFGModelAppCatalogue;
class CFGModelDefinitionSource;
class CFGModelDocManager;
class CFGModelFontCatalogue;
class CFGSliderCache;
class CQ7DocManager;
class IFGFontCatalogue;
class IPaletteColorSource;

class CRenderServices {
public:
    // The application's definition caches (not owned; each may be null).
    struct Caches {
        CBorderCache* borders = nullptr;
        CFGCursorCache* cursors = nullptr;
        CFGSliderCache* sliders = nullptr;
    };

    // Without a document manager nothing is set up.
    CRenderServices(CQ7DocManager* docManager, const Caches& caches);
    ~CRenderServices();
    CRenderServices(const CRenderServices&) = delete;
    CRenderServices& operator=(const CRenderServices&) = delete;

    // The document manager and the font catalogue as the engine reads them;
    // null without a document manager and while another set-up holds them.
    CFGDocManager* RenderDocuments() const;
    IFGFontCatalogue* FontCatalogue() const;

private:
    void Release();

    std::unique_ptr<CFGModelDefinitionSource> m_definitions;
    std::unique_ptr<CFGModelDocManager> m_documents;
    std::unique_ptr<CFGModelFontCatalogue> m_fonts;
    std::unique_ptr<CFGModelAppCatalogue> m_apps;
    CGfPrivateFontLoader m_projectFonts;
    IPaletteColorSource* m_palette = nullptr;
};
