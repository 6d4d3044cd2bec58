// Loads a project font for this program only: the faces of a font file in
// the program's private working folder are read with the font library and
// listed in the model's font catalogue with their path, from which the font
// engine opens them. Nothing is copied into a system folder or registered
// with the system. The application registers one instance with the model.
#pragma once

#include "model/resources/IQ7PrivateFontLoader.h"

class CGfPrivateFontLoader : public IQ7PrivateFontLoader {
public:
    HRESULT LoadPrivateFont(const std::string& fontFilePath, CSystemFontInfoList* faces) override;
};
