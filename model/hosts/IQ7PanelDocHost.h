// What a panel, its pages and their button services need of the document
// manager that holds them: the panel types and the support files, the
// border styles, the other open panels, the command queue and the target
// resolver, progress and sound-change notices, the clipboard files, the
// paste controls and the preferences. The document manager implements it;
// the panel keeps a pointer to it (not owned), so the panel layer never
// sees the document manager's own header.
#pragma once

#include "model/hosts/PasteControl.h"
#include "platform/Variant.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CQ7BorderDef;
class CQ7DataModelItem;
class CQ7BorderStyle;
class CQ7DMPreferences;
class CQ7PPF;
class CSystemFontInfo;
class CQ8Command;
class CResourceFetcher;
class IDocumentPanel;
class ITextTransport;
struct CommandTargets;

class IQ7PanelDocHost {
public:
    virtual ~IQ7PanelDocHost() = default;

    // ---- Panel types, support files and system graphics ----
    // A copy of the record of that type name (ignoring case); with partial,
    // else the first whose name lies in the text or holds it, and the text
    // becomes that name. 1 when none.
    virtual HRESULT FindPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const = 0;
    // Whether a record of that type name (ignoring case) exists: the
    // FindPanelType without partial names that answers 0, without a copy.
    virtual bool HasPanelType(const std::string& name) const = 0;
    // One property of the named panel type, read in mode 0.
    virtual HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string* name) const = 0;
    virtual HRESULT GetSupportFilesPath(std::string* out) const = 0;
    // A file of the panel-type folder of the support files parsed into a
    // tree (an external-button template).
    virtual HRESULT ReadPanelTypeFile(const std::string& name, std::unique_ptr<CQ7DataModelItem>* out) const = 0;
    virtual HRESULT GetAppsCatalogueVersion(std::int32_t* out) const = 0;
    // The system graphics version the named panel type was made for.
    virtual HRESULT GetPanelTypeGraphicsVersion(const std::string& panelTypeName, std::int32_t* out) const = 0;
    virtual HRESULT GetSystemGraphicsVersion(std::int32_t kind, std::int32_t* out) const = 0;
    // Copies of the style's off, on, drag and drop definitions; always 0.
    virtual HRESULT GetBorderStyleDefs(const std::string& styleName, std::vector<CQ7BorderDef>* out) const = 0;
    // 1 for a null out or no match.
    virtual HRESULT FindBorderStyle(const std::string& name, const CQ7BorderStyle** out) const = 0;
    // Copies of the styles the border family lists; 1 when there is no such
    // family.
    virtual HRESULT GetBorderFamilyStyles(const std::string& familyName, std::vector<CQ7BorderStyle>* out) const = 0;

    // ---- Open panels and the generic getter ----
    // 1 when no open panel has the id.
    virtual HRESULT FindPanel(std::int32_t panelId, IDocumentPanel** out) const = 0;
    virtual HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                                std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteKey,
                                std::int32_t bitmapIndex) const = 0;

    // ---- Commands ----
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) = 0;
    virtual HRESULT ResolveCommandTargets(CQ8Command* step, CommandTargets* out) = 0;
    // The transport that turns item trees into text and back; null when none.
    virtual ITextTransport* GetTransport() const = 0;

    // ---- Notices ----
    virtual HRESULT NotifyProgress(std::int32_t firstPosition, std::int32_t firstRange, std::int32_t secondPosition,
                                   std::int32_t secondRange, const std::string& text) = 0;
    virtual HRESULT NotifySoundChange(const std::string& soundName) = 0;

    // ---- Clipboard files, paste controls and preferences ----
    virtual void ClearClipboardFiles(std::int32_t kind, VARIANT_BOOL internalFolder) = 0;
    virtual HRESULT MakeClipboardFilePath(const std::string& entry, VARIANT_BOOL internalFolder,
                                          std::string* out) const = 0;
    virtual VARIANT_BOOL GetPasteControl(PasteControl control) const = 0;
    virtual const CQ7DMPreferences& GetPreferences() const = 0;

    // ---- Installed fonts ----
    // The installed-font record whose full name (or a localized one) equals
    // the name ignoring case; null when none.
    virtual const CSystemFontInfo* FindSystemFontByName(const std::string& fullName) const = 0;
    // The installed-font record whose file name equals the text ignoring
    // case; null for an empty text or when none.
    virtual const CSystemFontInfo* FindSystemFontByFileName(const std::string& fileName) const = 0;
    // Adds records to the installed-font catalogue; a record whose path is
    // and full name are already held is not added twice.
    virtual void AddSystemFonts(const std::list<CSystemFontInfo>& records) = 0;
    // The fetcher the panels' dynamic resources share; null when none was
    // set up. Shared, so that it outlives the panels still cancelling on it.
    virtual std::shared_ptr<CResourceFetcher> GetResourceFetcher() { return nullptr; }
};
