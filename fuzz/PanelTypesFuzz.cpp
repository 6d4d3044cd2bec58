// Fuzz target for the panel-type database of the support files: the input
// is "PPF.xml", the system code-group include "system.xml" and the reserved
// code-group include "reserved.xml", in that order and parted by NUL bytes
// (a part not given is a file that is not there). The three files are
// written into a "PPFs" folder and read as the program reads them at
// start-up, through the system-file host over the transport controller;
// then every record is looked up as the model looks panel types up (by
// name, id and device id), copied, and its resolutions, code lists and
// reserved sets are taken. Nothing may crash, hang or read outside a
// buffer; a damaged database is refused or read in part. The entry returns
// nonzero when a promise breaks: more records or system code groups than
// the limits, a record not found under its own name or device id, a copy
// that differs from its record, or a resolution not found by its size.
//
// PanelTypesFuzz::RunInput is also driven by the storage tests over
// mutated databases, without libFuzzer; LLVMFuzzerTestOneInput exists only
// in the libFuzzer build.
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/resources/CQ7PanelTypeDatabase.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace PanelTypesFuzz {

// The support-files folder of the target's runs (mkdtemp: 0700, fresh
// name), with its "PPFs" folder; it goes with the object.
class SupportFolder {
public:
    SupportFolder()
    {
        const std::string base = std::filesystem::temp_directory_path().string() + "/rvl-fuzz-ppf-XXXXXX";
        std::vector<char> templ(base.begin(), base.end());
        templ.push_back('\0');
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        m_folder = std::string(templ.data()) + "/";
        if (::mkdir((m_folder + "PPFs").c_str(), 0700) != 0) std::abort();
    }
    SupportFolder(const SupportFolder&) = delete;
    SupportFolder& operator=(const SupportFolder&) = delete;
    ~SupportFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_folder; }

    // The file of the database folder holds the bytes, or is not there.
    void Put(const std::string& name, const std::uint8_t* data, std::size_t size, bool present) const
    {
        const std::string path = m_folder + "PPFs/" + name;
        ::unlink(path.c_str());
        if (!present) return;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) std::abort();
        if (size != 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }

private:
    std::string m_folder;
};

// Every way the model reads a record, on the record and on its copy; false
// when they disagree or a resolution is not found by its own size.
inline bool RecordIsSound(const CQ7PPF& record)
{
    const CQ7PPF copy(record);
    if (copy.PanelTypeName() != record.PanelTypeName() || copy.Features() != record.Features()) return false;
    for (std::int32_t id = kPropPanelTypePanelType; id <= kPropPanelTypeHasSubPageView; ++id) {
        VARIANT a, b;
        const HRESULT ra = record.GetProperty(id, &a, 0);
        const HRESULT rb = copy.GetProperty(id, &b, 0);
        if (ra != rb || a.vt() != b.vt()) return false;
    }
    std::vector<CQ7Resolutions> resolutions;
    record.GetResolutions(&resolutions);
    for (const CQ7Resolutions& resolution : resolutions) {
        CQ7Resolutions found;
        if (record.FindResolution({resolution.Width(), resolution.Height()}, &found) != S_OK) return false;
        VARIANT pages;
        found.GetSetupPages(&pages, 0);
        std::pair<std::string, std::string> set;
        found.FindExternalButtons("0", &set);
    }
    std::vector<CQ7CodeEntry> codes;
    for (const VARIANT_BOOL groups : {VARIANT_FALSE, VARIANT_TRUE}) {
        record.GetSystemAddresses(&codes, groups);
        record.GetSystemChannels(&codes, groups);
        record.GetSystemLevels(&codes, groups);
        for (std::int32_t kind = 0; kind <= 3; ++kind) {
            CQ7ReservedCodeSet set;
            record.GetReservedSet(kind, &set, groups);
        }
    }
    std::vector<const CQ7SysCodeGroup*> systemGroups;
    record.GetSysCodeGroups(&systemGroups);
    std::vector<const CQ7ReservedCodeGroup*> reservedGroups;
    record.GetReservedCodeGroups(&reservedGroups);
    for (const CQ7SysCodeGroup* group : systemGroups)
        if (!group) return false;
    for (const CQ7ReservedCodeGroup* group : reservedGroups)
        if (!group) return false;
    return true;
}

// 0 when the database was refused or read soundly; -1 when a promise broke.
inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    static const SupportFolder support;
    static CTransportController controller;
    static CSystemFileHost host(controller);
    static const bool dictionary = (InitializePropertyDictionary(), true);
    (void)dictionary;
    // The parts: up to the first NUL, up to the next, up to the one after.
    const char* const names[] = {"PPF.xml", "system.xml", "reserved.xml"};
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= size && parts.size() < 3; ++i)
        if (i == size || data[i] == 0) {
            parts.emplace_back(begin, i);
            begin = i + 1;
        }
    for (std::size_t part = 0; part < 3; ++part) {
        const bool present = part < parts.size();
        support.Put(names[part], present ? data + parts[part].first : data,
                    present ? parts[part].second - parts[part].first : 0, present);
    }

    CQ7PanelTypeDatabase database(support.Path(), &host);
    database.ReadPanelProductFiles(VARIANT::Bstr(support.Path() + "PPFs/PPF.xml"));
    if (database.RecordCount() > CQ7PanelTypeDatabase::kMaxRecords ||
        database.SystemCodeGroupCount() > CQ7PanelTypeDatabase::kMaxSystemCodeGroups)
        return -1;
    std::int32_t count = 0;
    if (database.GetPanelTypeCount(&count) != S_OK || count < 0 ||
        static_cast<std::size_t>(count) > database.RecordCount())
        return -1;
    for (std::size_t i = 0; i < database.RecordCount(); ++i) {
        const CQ7PPF* record = database.RecordAt(i);
        if (!record || !RecordIsSound(*record)) return -1;
        std::string name = record->PanelTypeName();
        if (!name.empty()) {
            CQ7PPF found;
            if (database.FindPanelType(&name, &found, VARIANT_FALSE) != S_OK || !database.HasPanelType(name))
                return -1;
            if (!TextCompare::EqualsNoCase(found.PanelTypeName(), record->PanelTypeName())) return -1;
            std::string partial = name;
            database.FindPanelType(&partial, &found, VARIANT_TRUE);
            VARIANT value;
            for (std::int32_t id = kPropPanelTypePanelType; id <= kPropPanelTypeHasSubPageView; ++id)
                database.GetPanelTypeProperty(id, &value, &name);
        }
        std::vector<std::int32_t> ids;
        record->GetDeviceIds(&ids);
        for (const std::int32_t id : ids) {
            CQ7PPF found;
            if (database.FindPanelTypeByDeviceId(id, &found) != S_OK) return -1;
        }
        CQ7PPF byIndex;
        database.FindPanelTypeById(static_cast<std::int32_t>(i), &byIndex);
    }
    return 0;
}

}  // namespace PanelTypesFuzz

extern "C" int PanelTypesFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    return PanelTypesFuzz::RunInput(data, size);
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (PanelTypesFuzzOneInput(data, size) != 0) std::abort();
    return 0;
}
#endif
