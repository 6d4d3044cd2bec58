// The renderer's process-wide services set up the way the program's start-up
// sets them up, over a benchmark document manager whose installed-font
// catalogue holds the fonts given (and whose definition caches are the
// benchmark's own).
#pragma once

#include "bench/BenchDocManager.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "ui/render/CRenderServices.h"

#include <memory>
#include <string>

class CBenchRenderServices {
public:
    explicit CBenchRenderServices(const CSystemFontInfoList& fonts = {})
    {
        bench.manager->AddSystemFonts(fonts);
        services = std::make_unique<CRenderServices>(bench.manager.get(),
                                                     CRenderServices::Caches{&borders, &cursors, &sliders});
    }
    ~CBenchRenderServices() { services.reset(); }
    CBenchRenderServices(const CBenchRenderServices&) = delete;
    CBenchRenderServices& operator=(const CBenchRenderServices&) = delete;

    // An installed-font record of a font file.
    static CSystemFontInfo Font(const std::string& fullName, const std::string& fileName, const std::string& path)
    {
        CSystemFontInfo record;
        record.family = record.fullName = fullName;
        record.fileName = fileName;
        record.path = path;
        return record;
    }

    CBenchDocManager bench;
    CBorderCache borders;
    CFGCursorCache cursors;
    CFGSliderCache sliders;
    std::unique_ptr<CRenderServices> services;
};
