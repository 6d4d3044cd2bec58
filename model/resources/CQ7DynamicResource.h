// A panel resource whose content is fetched from an HTTP or FTP server: the
// common record of dynamic images and dynamic data sources. It holds the
// address fields, the fetched copy's name and size, and writes and reads
// itself as a "resourceList" item tree (the project, the clipboard and undo
// snapshots all use the same tree).
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7DataModelItem;
class CQ8Command;
class IQ7DynamicResourceHost;

class CQ7DynamicResource : public CQ7DMBase {
public:
    static constexpr std::size_t kMaxNameLength = 127;
    static constexpr std::size_t kMaxPathLength = 259;
    static constexpr std::int32_t kProtocolHttp = 0;
    static constexpr std::int32_t kProtocolFtp = 1;
    // List types of the "resourceList" item.
    static constexpr std::int16_t kListImages = 0;
    static constexpr std::int16_t kListSounds = 1;
    static constexpr std::int16_t kListDataSources = 2;
    // The replacement tokens, index 0 to 17.
    static constexpr std::int32_t kTokenCount = 18;

    CQ7DynamicResource();
    explicit CQ7DynamicResource(IQ7DynamicResourceHost* panel);
    // Host and path lose "/" and "\" at both ends; no length is checked.
    CQ7DynamicResource(const std::string& name, std::int32_t protocol, const std::string& user,
                       const std::string& password, const std::string& host, const std::string& path,
                       const std::string& file, std::int32_t refresh, bool preserve, bool newest,
                       IQ7DynamicResourceHost* panel);
    CQ7DynamicResource(const CQ7DynamicResource& other) = default;
    CQ7DynamicResource& operator=(const CQ7DynamicResource& other) = default;
    ~CQ7DynamicResource() override;

    void SetPanel(IQ7DynamicResourceHost* panel) { m_panel = panel; }
    IQ7DynamicResourceHost* GetPanel() const { return m_panel; }

    // Same name and host (letter case ignored) and the same other address
    // fields; ids and fetch results do not count.
    bool operator==(const CQ7DynamicResource& other) const;

    // Getters with the getter modes; E_INVALIDARG for a null out. The
    // protocol always yields its value, so it is always written.
    HRESULT GetIDValue(VARIANT* out) const;
    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetProtocol(VARIANT* out, std::int32_t mode) const;
    HRESULT GetUser(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPassword(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHost(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPath(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFile(VARIANT* out, std::int32_t mode) const;
    HRESULT GetRefresh(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPreserve(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNewest(VARIANT* out, std::int32_t mode) const;
    HRESULT GetLocalFileName(VARIANT* out, std::int32_t mode) const;
    // The getter of a property id 0x2104 to 0x210f; E_INVALIDARG otherwise.
    HRESULT GetPropertyValue(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;

    // Setters: E_INVALIDARG for another VARTYPE or a text beyond its limit,
    // 1 for the current value (the host compares ignoring case), else the
    // old value is recorded for undo, the new one stored and 0 returned.
    HRESULT SetName(const VARIANT& value);
    HRESULT SetProtocol(const VARIANT& value);
    HRESULT SetUser(const VARIANT& value);
    HRESULT SetPassword(const VARIANT& value);
    HRESULT SetHost(const VARIANT& value);
    HRESULT SetPath(const VARIANT& value);
    HRESULT SetFile(const VARIANT& value);
    HRESULT SetRefresh(const VARIANT& value);
    HRESULT SetPreserve(const VARIANT& value);
    HRESULT SetNewest(const VARIANT& value);
    // The setter of a property id 0x2105 to 0x210e; 1 for any other id.
    HRESULT SetPropertyValue(std::int32_t propertyId, const VARIANT& value);

    // The panel's naming: at most 127 characters (E_INVALIDARG), 1 when
    // equal ignoring case; records no undo and moves no image record.
    HRESULT SetNameText(const std::string& name);
    HRESULT GetNameText(std::string* out) const;

    const std::string& ResourceName() const { return m_resourceName; }
    std::int32_t Protocol() const { return m_protocol; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    const std::string& Host() const { return m_host; }
    const std::string& Path() const { return m_path; }
    const std::string& File() const { return m_file; }
    std::int32_t Refresh() const { return m_refresh; }
    bool Preserve() const { return m_preserve; }
    bool Newest() const { return m_newest; }
    const std::string& WorkingFile() const { return m_workingFile; }
    std::int32_t FetchedSize() const { return m_fetchedSize; }

    // The address built from the fields (no token expansion); the password
    // only with includePassword.
    std::string GetUrl(bool includePassword) const;
    // The text with "$PX"/"$PY" replaced by the panel's size and every other
    // token by its replacement value (empty when it has none).
    std::string ExpandTokens(const std::string& text) const;

    // Removes the fetched copy and its thumbnail and returns to the unfetched
    // state. Always 0.
    virtual HRESULT DeleteCacheFile();
    // The fetch; E_NOTIMPL for the common record.
    virtual HRESULT Fetch();

    // The item format: WriteData makes root > resourceList(type) > resource
    // under the given item; E_OUTOFMEMORY leaves no partial subtree.
    // WriteSnapshot adds the id and writes only values that differ from
    // their defaults.
    HRESULT WriteData(CQ7DataModelItem* item, std::int32_t mode) const;
    HRESULT WriteSnapshot(CQ7DataModelItem* item) const;
    // Reads every resource of a list of type 0 or 2 into this object,
    // values through the setters; always 0.
    HRESULT ReadData(CQ7DataModelItem* item);

    // The extra items of a data source (0x2111 to 0x2114); the common
    // record handles none and returns 0.
    virtual HRESULT ReadExtraData(CQ7DataModelItem* item);
    virtual HRESULT WriteExtraData(std::int32_t propertyId, CQ7DataModelItem* parent, std::int32_t mode) const;

    // Process-wide replacement values of the tokens.
    static void GetDynamicImageDefault(std::int32_t index, VARIANT* out);
    static void SetDynamicImageDefault(std::int32_t index, const VARIANT& value);
    static void ResetReplacementValues();
    // The token text of an index ("$DV" ...) and its description; empty out
    // of range.
    static const char* TokenText(std::int32_t index);
    static const char* TokenDescription(std::int32_t index);

protected:
    virtual std::int16_t DefaultListType() const { return kListImages; }
    // The name is about to change (after the undo record, before storing).
    virtual void OnRename(const std::string&, const std::string&) {}
    // Called after the fetched copy is gone; the image clears its size.
    virtual void ClearFetchResults() {}
    HRESULT WriteTree(CQ7DataModelItem* item, std::int32_t mode, bool withId) const;
    void SetWorkingFile(const std::string& file, std::int32_t size)
    {
        m_workingFile = file;
        m_fetchedSize = size;
    }

    IQ7DynamicResourceHost* m_panel = nullptr;  // not owned
    std::string m_resourceName;
    std::int32_t m_protocol = 0;
    std::string m_user;
    std::string m_password;
    std::string m_host;
    std::string m_path;
    std::string m_file;
    std::int32_t m_refresh = 0;
    bool m_preserve = false;
    bool m_newest = false;
    std::string m_workingFile;
    std::int32_t m_fetchedSize = 0;

private:
    HRESULT SetText(std::string& field, const VARIANT& value, std::size_t limit, bool trim, bool caseless);
    HRESULT SetShort(std::int32_t& field, const VARIANT& value);
    HRESULT SetFlag(bool& field, const VARIANT& value);
};
