// What a project font record needs of its panel and the document manager
// while it is read: the installed-font catalogue, the project archive, the
// private folders of the working folder and the font engine's private
// loading. The panel implements it; tests provide a double.
#pragma once

#include "model/resources/CSystemFontInfo.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class IQ7PrivateFontLoader;

class IQ7FontHost {
public:
    virtual ~IQ7FontHost() = default;
    // The panel's id (-1 without one): it addresses the project archive.
    virtual std::int32_t GetFontPanelID() const = 0;
    // The installed-font catalogue record whose full name (or a localized
    // one) equals the name ignoring case; null when none.
    virtual const CSystemFontInfo* FindSystemFontByName(const std::string& fullName) const = 0;
    // Adds records to the installed-font catalogue.
    virtual void AddSystemFonts(const CSystemFontInfoList& records) = 0;
    // True when the document manager has a transport controller.
    virtual bool HasTransport() const = 0;
    // Copies the archive member of the panel's project into the folder; 0 or
    // the transport's code.
    virtual HRESULT ExtractFile(std::int32_t panelId, const std::string& memberName, const std::string& folder) = 0;
    // The working folder for extracted files (inside the private working
    // folder); empty when there is none.
    virtual std::string GetTemporaryFolder() const = 0;
    // The folder of the project's privately loaded fonts (inside the private
    // working folder); empty when there is none.
    virtual std::string GetPrivateFontFolder() const = 0;
    // The font engine's private loader; null when none is registered.
    virtual IQ7PrivateFontLoader* GetPrivateFontLoader() const = 0;
    // Sets the panel's flag that fonts were substituted.
    virtual void SetFontsSubstituted() = 0;
};
