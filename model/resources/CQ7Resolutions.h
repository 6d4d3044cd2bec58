// One screen resolution a panel type offers: its size, the setup-pages
// project and extension that go with it, its external-button configurations
// and refresh rates.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CQ7Resolutions {
public:
    // key -> (description, file name)
    using ConfigurationMap = std::map<std::string, std::pair<std::string, std::string>>;

    static constexpr const char* kDefaultKey = "0";
    static constexpr const char* kDefaultDescription = "Default Configuration";
    static constexpr std::int32_t kMaxExtent = 2048;

    CQ7Resolutions() = default;
    CQ7Resolutions(const CQ7Resolutions&) = default;
    CQ7Resolutions& operator=(const CQ7Resolutions&) = default;
    virtual ~CQ7Resolutions() = default;

    // VT_I4 from 0 to 2048 (else 1); complete once both sizes are known.
    HRESULT SetWidth(const VARIANT& value);
    HRESULT SetHeight(const VARIANT& value);
    HRESULT SetSystemOnly(const VARIANT& value);
    HRESULT SetExtension(const VARIANT& value);
    // A non-empty text makes the resolution complete.
    HRESULT SetSetupPages(const VARIANT& value);
    // The file of the default configuration (key "0"); a non-empty one makes
    // the resolution complete.
    HRESULT SetExternalButtons(const VARIANT& value);
    // E_INVALIDARG for a blank file name. An empty key is "0"; a description
    // marks the resolution as having named configurations.
    HRESULT AddExternalButtonsEntry(const std::string& key, const std::string& file, const std::string& description);
    // A text is appended when not empty; an array of texts replaces the list.
    HRESULT AddRefreshRate(const VARIANT& value);

    void Reset();
    VARIANT_BOOL IsComplete() const { return m_complete; }

    HRESULT GetWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetExtension(VARIANT* out, std::int32_t mode) const;
    HRESULT GetSetupPages(VARIANT* out, std::int32_t mode) const;
    HRESULT GetSystemOnly(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasNamedConfigurations(VARIANT* out, std::int32_t mode) const;
    // Mode 1 an empty text; otherwise the default configuration's file.
    HRESULT GetExternalButtons(VARIANT* out, std::int32_t mode) const;
    // E_INVALIDARG for a null out; an empty key means "0"; 1 when absent.
    HRESULT FindExternalButtons(const std::string& key, std::pair<std::string, std::string>* out) const;
    // 1 when there are none, else 0 and copies.
    HRESULT GetExternalButtonConfigurations(ConfigurationMap* out) const;
    HRESULT GetRefreshRates(std::vector<std::string>* out) const;

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    const std::string& Extension() const { return m_extension; }
    bool IsSystemOnly() const { return m_systemOnly != VARIANT_FALSE; }

private:
    std::int32_t m_height = -1;
    std::int32_t m_width = -1;
    std::string m_setupPages;
    std::string m_extension;
    ConfigurationMap m_configurations;
    std::vector<std::string> m_refreshRates;
    VARIANT_BOOL m_complete = VARIANT_FALSE;
    VARIANT_BOOL m_hasNamedConfigurations = VARIANT_FALSE;
    VARIANT_BOOL m_systemOnly = VARIANT_FALSE;
};
