// The panel-type database as the document manager holds it for the life of
// the process: up to 99 panel-type records, up to 40 system code groups and
// the reserved code groups by trimmed lower-case name; the readers of the
// database file and its include files, and the lookups that hand out copies.
#pragma once

#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeGroup.h"
#include "model/resources/CQ7SysCodeGroup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class IQ7SystemFileHost;

class CQ7PanelTypeDatabase {
public:
    static constexpr std::size_t kMaxRecords = 99;
    static constexpr std::size_t kMaxSystemCodeGroups = 40;
    static constexpr const char* kDatabaseFolder = "PPFs/";
    static constexpr const char* kLoadWarning =
        "An error occurred while initializing the panel product file options.\n\n"
        "If this error persists, please contact Technical Support.";

    // The support-files folder ends with a separator; the host is not owned
    // and may be null when only trees are read.
    explicit CQ7PanelTypeDatabase(std::string supportFilesFolder = std::string(), IQ7SystemFileHost* host = nullptr);
    CQ7PanelTypeDatabase(const CQ7PanelTypeDatabase&) = delete;
    CQ7PanelTypeDatabase& operator=(const CQ7PanelTypeDatabase&) = delete;
    ~CQ7PanelTypeDatabase();

    // Opens and reads the database file: 1 when the path is not a text, the
    // transport's code, 0xF0000800 without a tree, else the reader's result
    // (a failure of which is shown to the user).
    HRESULT ReadPanelProductFiles(const VARIANT& path);
    // Reads the tree of the database file; 0 or the code that ended the read.
    // Everything read before an error stays.
    HRESULT ReadPPFEntry(const CQ7DataModelItem* root);
    HRESULT AddSystemCodeGroupInclude(const std::string& name, const std::string& file);
    HRESULT AddReservedCodeGroupInclude(const std::string& name, const std::string& file);
    HRESULT ReadSystemCodeGroup(CQ7SysCodeGroup* group, const CQ7DataModelItem* tree);
    // Parses the file of that plain name in the database folder (an
    // external-button template, for instance) into a tree for the caller.
    // E_INVALIDARG for an empty name or one that is not plain, E_FAIL when
    // the parse throws, else the parse's result.
    HRESULT ReadPanelTypeFile(const std::string& name, std::unique_ptr<CQ7DataModelItem>* out) const;
    // The first group of that name ignoring case; 1 when none.
    HRESULT FindSystemCodeGroup(const std::string& name, const CQ7SysCodeGroup** out) const;
    // The group stored under the lower-cased name; 1 when none.
    HRESULT FindReservedCodeGroup(const std::string& name, const CQ7ReservedCodeGroup** out) const;

    // Copies the record whose type name equals the text ignoring case; with
    // partial, else the first whose name lies in the text or holds it (the
    // text is then rewritten to that name). 1 when none.
    HRESULT FindPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const;
    // Whether FindPanelType without partial finds the name, without a copy.
    bool HasPanelType(const std::string& name) const;
    // 1 when none or the record is private.
    HRESULT FindPanelTypeById(std::int32_t index, CQ7PPF* out) const;
    // 1 when no record holds the id (out unchanged).
    HRESULT FindPanelTypeByDeviceId(std::int32_t deviceId, CQ7PPF* out) const;
    HRESULT GetPanelTypeCount(std::int32_t* out) const;
    // E_POINTER for null arguments; E_INVALIDARG for an empty or unknown name
    // or an id that is not served; else the record's getter in mode 0.
    HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string* name) const;

    std::size_t RecordCount() const { return m_records.size(); }
    const CQ7PPF* RecordAt(std::size_t index) const { return index < m_records.size() ? m_records[index].get() : nullptr; }
    std::size_t SystemCodeGroupCount() const { return m_systemCodeGroups.size(); }
    std::size_t ReservedCodeGroupCount() const { return m_reservedCodeGroups.size(); }

private:
    // The record of that type name (ignoring case); null when none.
    const CQ7PPF* FindExact(const std::string& name) const;
    HRESULT ReadIncludes(const CQ7DataModelItem* includes);
    HRESULT ReadPanelEntry(const CQ7DataModelItem* entry, CQ7PPF* record);
    HRESULT ReadIncludeTree(const std::string& file, std::unique_ptr<CQ7DataModelItem>* out) const;

    std::string m_supportFilesFolder;
    IQ7SystemFileHost* m_host = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ7PPF>> m_records;
    std::vector<std::unique_ptr<CQ7SysCodeGroup>> m_systemCodeGroups;
    std::map<std::string, std::unique_ptr<CQ7ReservedCodeGroup>> m_reservedCodeGroups;
    // One working code entry and one working resolution serve a whole read.
    CQ7CodeEntry m_workingCode;
    CQ7Resolutions m_workingResolution;
};
