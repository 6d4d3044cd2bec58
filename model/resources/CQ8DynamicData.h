// A dynamic data source: a dynamic resource whose server delivers data rows
// for list-view buttons. Besides the address fields it holds the layout of
// the data (format and delimiter, which this program only carries to the
// panel), a force-reload flag and its data mappings. It runs the commands
// aimed at one source (type 11) and at its mappings (type 12).
#pragma once

#include "model/resources/CQ7DynamicResource.h"
#include "model/resources/CQ8DataMappingContainer.h"

#include <cstdint>
#include <string>

class CQ8DynamicData : public CQ7DynamicResource {
public:
    // Format values.
    static constexpr std::int32_t kFormatUndefined = 0;
    static constexpr std::int32_t kFormatXportStandard = 1;
    static constexpr std::int32_t kFormatCsvHeaders = 2;
    static constexpr std::int32_t kFormatCsv = 3;
    static constexpr std::int32_t kDefaultDelimiter = ',';

    CQ8DynamicData();
    explicit CQ8DynamicData(IQ7DynamicResourceHost* panel);
    CQ8DynamicData(const std::string& name, std::int32_t protocol, const std::string& user,
                   const std::string& password, const std::string& host, const std::string& path,
                   const std::string& file, std::int32_t refresh, bool preserve, bool newest, std::int32_t format,
                   IQ7DynamicResourceHost* panel);
    // Copies every field and deep-copies the mappings.
    CQ8DynamicData(const CQ8DynamicData& other);
    CQ8DynamicData& operator=(const CQ8DynamicData& other);
    ~CQ8DynamicData() override;

    std::int32_t Format() const { return m_format; }
    std::int32_t Delimiter() const { return m_delimiter; }
    bool ForceReload() const { return m_forceReload; }
    CQ8DataMappingContainer& Mappings() { return m_mappings; }
    const CQ8DataMappingContainer& Mappings() const { return m_mappings; }

    // Getters with the getter modes; E_INVALIDARG for a null out.
    HRESULT GetFormat(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDelimiter(VARIANT* out, std::int32_t mode) const;
    HRESULT GetForceReload(VARIANT* out, std::int32_t mode) const;
    // E_INVALIDARG for another VARTYPE, 1 when unchanged, else the old value
    // is recorded and the new one stored: 0. The delimiter keeps the low
    // byte of its VT_I2.
    HRESULT SetFormat(const VARIANT& value);
    HRESULT SetDelimiter(const VARIANT& value);
    HRESULT SetForceReload(const VARIANT& value);

    HRESULT ReadExtraData(CQ7DataModelItem* item) override;
    HRESULT WriteExtraData(std::int32_t propertyId, CQ7DataModelItem* parent, std::int32_t mode) const override;

    // Commands of type 11 (the source) and 12 (its mappings); 1 for a null
    // command or another type.
    HRESULT ExecuteCommand(CQ8Command* command);

    HRESULT FindMappingByID(std::int32_t id, CQ8DynDataMapping** out) const;
    std::int32_t CountMappingsOfType(std::int32_t type) const;
    // Copies the mapping named by the type's default name with number 1
    // ("listview #1") into target; E_NOTIMPL for types other than 0 and 1.
    HRESULT CopyFirstMappingOfType(std::int32_t type, CQ8DynDataMapping* target) const;
    HRESULT WriteMappingList(CQ7DataModelItem* item, std::int32_t mode) const;

    // Starts the download through the panel's fetch host: E_PENDING, or an
    // error at once. The outcome goes to the host's observers with the
    // source's id: E_NOTIMPL when the data came (nothing is kept), else the
    // error (an error status of the server gives 0xF0000844).
    HRESULT Fetch() override;
    // Stops a download of this source still running; it never completes.
    void CancelFetch();

    // The display name of a format value: 0 and the name; 1 and "undefined"
    // for a value the dictionary does not list.
    static HRESULT DynamicDataFormatName(std::int32_t format, std::string* out);
    // The default-name format of new mappings of a type, null for others.
    static const char* DefaultMappingNameFormat(std::int32_t type);

protected:
    std::int16_t DefaultListType() const override { return kListDataSources; }

private:
    HRESULT SetValueCommand(CQ8Command* command);
    HRESULT MappingCommand(CQ8Command* command);
    HRESULT CreateMapping(CQ8Command* command);
    HRESULT DestroyMapping(CQ8Command* command);
    HRESULT ReplaceMapping(CQ8Command* command);

    std::int32_t m_format = kFormatUndefined;
    std::int32_t m_delimiter = kDefaultDelimiter;
    bool m_forceReload = false;
    CQ8DataMappingContainer m_mappings{this};
};

namespace Q8DataModel {
using ::CQ8DynamicData;
}  // namespace Q8DataModel
