// What the document manager needs of an open project's panel: its id and
// where its project file lives. The panel object implements it; the
// document manager owns the panels it files.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class IDocumentPanel {
public:
    virtual ~IDocumentPanel() = default;

    // The panel id the document manager gave it (0 before).
    virtual std::int32_t GetPanelID() const = 0;
    // Stores a VT_I4 panel id; 0 when stored.
    virtual HRESULT SetPanelID(const VARIANT& id) = 0;
    // The folder of the project file, ending with its separator, and the
    // file name with extension; their concatenation is the project's path.
    virtual HRESULT GetProjectFolder(std::string* out) const = 0;
    virtual HRESULT GetFileName(std::string* out) const = 0;
    // The name of the panel's panel type (a BSTR; empty when none is set).
    virtual HRESULT GetPanelType(VARIANT* out) const = 0;
};
