// The render-side copy of one cursor definition (joystick cursor): name, image
// and alpha file, and the pixels of its one piece once loaded.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGDefinitionPart.h"
#include "support-libs/fggraphics/CFGModelDefinition.h"

#include <cstdint>
#include <string>

class CFGCursorDef {
public:
    CFGCursorDef() = default;
    CFGCursorDef(const CFGCursorDef&) = delete;
    CFGCursorDef& operator=(const CFGCursorDef&) = delete;

    // Copies the name and the two file paths. No file is touched.
    CFGCursorDef& LoadFromModel(const CFGModelDefinition& model);

    // Loads the piece. Always 0.
    HRESULT Load();
    bool IsLoaded() const noexcept { return m_loaded != 0; }

    const std::string& GetName() const noexcept { return m_name; }
    const std::string& GetImageFile() const noexcept { return m_imageFile; }
    const std::string& GetAlphaFile() const noexcept { return m_alphaFile; }

    HRESULT GetBuffer(EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width, std::int32_t* height) const;

private:
    std::string m_name;
    std::int32_t m_loaded = 0;
    std::string m_imageFile;
    std::string m_alphaFile;
    CFGDefinitionPart m_piece;
};
