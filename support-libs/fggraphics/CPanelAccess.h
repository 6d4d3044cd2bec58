// The renderer's way to one open panel's resources: border, cursor and slider
// definitions and images from the application-wide caches, text effects from
// the document manager, full paths of image files and a few panel values. It
// holds no resource itself and only routes; its operations are virtual so that
// a preview can answer differently.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CImageCache.h"

#include <cstdint>
#include <string>

class CPanelAccess {
public:
    // What ResolveImagePath found.
    enum EImageKind : std::int32_t {
        ImageFound = 0,          // ordinary image (or empty input)
        DynamicPlaceholder = 1,  // dynamic image without a local file
        DynamicFetched = 2,      // dynamic image with its local file
        BuiltInListImage = 3,    // "__defListImg.png" or "__defFindMask.png"
        BrokenFile = 4,          // file missing: the broken-file image
    };

    CPanelAccess(CFGDocManager* docManager, std::int32_t panelId);
    virtual ~CPanelAccess() = default;
    CPanelAccess(const CPanelAccess&) = delete;
    CPanelAccess& operator=(const CPanelAccess&) = delete;

    // Stores the installation folder, with a separator appended when missing.
    void SetInstallFolder(const std::string& folder);
    const std::string& GetInstallFolder() const noexcept { return m_installFolder; }
    std::int32_t GetPanelId() const noexcept { return m_panelId; }

    // Without a border cache 0 and *out untouched; else the cache's answer.
    virtual HRESULT GetBorder(const std::string& name, CBorderDef** out);
    // Always 0: null for a name not held, untouched without a cache.
    virtual HRESULT GetCursor(const std::string& name, CFGCursorDef** out);
    virtual HRESULT GetSlider(const std::string& name, CFGSliderDef** out);
    // Always 0: the cached (loaded on a miss) image, null when it cannot be loaded.
    virtual HRESULT GetImage(const std::string& fullPath, CImageDef** out);
    // The document manager's system text effect of a number.
    virtual HRESULT GetEffectDef(std::int32_t number, const GfEffectDefinition** out);
    // The path of an image file that exists for an image name; see EImageKind.
    // The list view's own images ("__defListImg.png", "__defFindMask.png")
    // come from the support folder's system graphics when it has them, else
    // from the program's resources, whatever the folder.
    virtual std::string ResolveImagePath(const std::string& folder, const std::string& name, std::int32_t* kind);
    // Install folder + "res/" + file name; empty for an empty name.
    virtual std::string GetProgramResourcePath(const std::string& fileName);
    // Support-files folder + "PPFs/" + file name; empty for a name that is not
    // a plain file name.
    virtual std::string GetPPFPath(const std::string& fileName);
    // The image of the support files' application folder ("Q8Apps/") of a
    // file name (plain names, "/" between the steps of a sub-folder): empty
    // for any other name and for a file that does not lie inside that folder
    // once links are resolved.
    virtual std::string GetAppImagePath(const std::string& fileName);
    // The panel type's "Text Rendering Type" (0 standard, 1 advType1).
    virtual HRESULT GetTextRenderingType(std::int32_t* out);
    // Width and height of a sub-page set; 1 for a set id of 0 or less.
    virtual HRESULT GetSubPageSetSize(std::int32_t setId, std::int32_t* width, std::int32_t* height);
    virtual HRESULT GetSubPageSetItemCount(std::int32_t setId, std::int32_t* count);

    // Not owned; assigned by the creator right after construction.
    CBorderCache* m_borderCache = nullptr;
    CFGCursorCache* m_cursorCache = nullptr;
    CFGSliderCache* m_sliderCache = nullptr;
    CImageCache* m_imageCache = nullptr;

private:
    // Support-files folder + "__system/graphics/"; empty without one.
    std::string SystemGraphicsFolder();

    CFGDocManager* m_docManager;
    std::string m_installFolder;
    std::int32_t m_panelId;
};
