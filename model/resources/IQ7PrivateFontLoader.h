// The font engine's private font loading, as the model uses it for project
// fonts that the computer does not have. A font is made available to this
// program only, from a file in the program's private working folder: it is
// never copied into a system folder, registered with the system or installed
// with elevated rights. The font engine implements this interface and
// registers it at start-up; tests register a double.
#pragma once

#include "model/resources/CSystemFontInfo.h"
#include "platform/ResultCodes.h"

#include <string>

class IQ7PrivateFontLoader {
public:
    virtual ~IQ7PrivateFontLoader() = default;
    // Reads the faces of the font file and makes them available to this
    // process; appends one record per face. 0 on success, else a failure
    // code (nothing appended, nothing loaded).
    virtual HRESULT LoadPrivateFont(const std::string& fontFilePath, CSystemFontInfoList* faces) = 0;
};
