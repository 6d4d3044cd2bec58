// What a dynamic image or data source needs of the panel that owns it: the
// folders its fetched copy and thumbnail live in, the panel's size for the
// "$PX"/"$PY" tokens, and the image collection's record of a dynamic image
// that follows the image's name. The panel's dynamic-resource facet
// implements it; tests provide a double.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class IQ7DynamicFetchHost;

class IQ7DynamicResourceHost {
public:
    virtual ~IQ7DynamicResourceHost() = default;

    // E_INVALIDARG for a null out.
    virtual HRESULT GetImageFolder(std::string* out) const = 0;
    virtual HRESULT GetThumbnailFolder(std::string* out) const = 0;
    // The panel's width and height in pixels.
    virtual void GetPanelSize(std::int32_t* width, std::int32_t* height) const = 0;
    // The dynamic image's record moves from the old name to the new one.
    virtual HRESULT MoveDynamicImageRecord(const std::string& oldName, const std::string& newName) = 0;
    // Where the resources' fetches run; null when the host fetches nothing.
    virtual IQ7DynamicFetchHost* GetFetchHost() { return nullptr; }
};
