// The fonts a button's text can be drawn with: the installed-font catalogue
// (looked up by file name or by full name) and the panel's own font list,
// which maps a font name of a state to a file name. Registered once at
// start-up (the application's catalogue, tests a double); without one no
// text is drawn.
#pragma once

#include "model/resources/CSystemFontInfo.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class IFGFontCatalogue {
public:
    virtual ~IFGFontCatalogue() = default;

    // The catalogue record whose file name equals the name, letter case
    // ignored; null when none.
    virtual const CSystemFontInfo* FindFontByFileName(const std::string& fileName) = 0;
    // The catalogue record whose full name (or a localized one) equals the
    // name, letter case ignored; null when none.
    virtual const CSystemFontInfo* FindFontByFullName(const std::string& fullName) = 0;
    // The file name the panel's font list gives for a name; S_FALSE when the
    // panel lists no such font.
    virtual HRESULT FindPanelFontFile(std::int32_t panelId, const std::string& name, std::string* fileName) = 0;
};

// The process-wide catalogue (not owned); null removes it.
void SetRenderFontCatalogue(IFGFontCatalogue* catalogue);
IFGFontCatalogue* GetRenderFontCatalogue();
