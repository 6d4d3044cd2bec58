// One action of an event as the editors hold it: a copy of the model's
// action with its kind, value text and port, which reads itself from an
// action item, writes itself back as one, describes and checks itself and
// builds the set-value commands that give a newly created model action its
// fields. This class serves the command and string actions; launch, custom
// and page-flip entries add the fields of their kinds. No Qt here.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ8Command;
class CTargID;

namespace Ravlin5 {

class CActionListEntry {
public:
    // Validation results.
    static constexpr int kValid = 0;
    static constexpr int kValueRequired = 1;
    static constexpr int kDurationOutOfRange = 2;
    static constexpr int kPasswordRequired = 3;

    explicit CActionListEntry(std::int32_t kind = 0);
    CActionListEntry(const CActionListEntry&) = default;
    CActionListEntry& operator=(const CActionListEntry&) = default;
    virtual ~CActionListEntry();

    // Reads an action item of the entry's kind: 0, or E_INVALIDARG for an
    // item of another id, a value that is no text or a known child of
    // another type.
    virtual HRESULT ReadData(const CQ7DataModelItem* item);
    // Appends to the composite the set-value commands that give the new
    // action at the index of the target's event its fields.
    virtual HRESULT AddPropertyCommands(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                        CQ8Command* composite) const;
    // A new action item holding the entry.
    virtual HRESULT WriteData(std::unique_ptr<CQ7DataModelItem>* out) const;
    virtual int Validate() const;
    virtual std::string GetKindText() const;
    // 1 for a custom summary, else 0.
    virtual int GetDescription(std::string* out, bool decorated) const;
    // A deep copy of the entry's own class.
    virtual std::unique_ptr<CActionListEntry> Clone() const;

    std::int32_t GetKind() const { return m_kind; }
    const std::string& GetValueText() const { return m_valueText; }
    HRESULT CopyValueText(std::string* out) const;
    void SetValueText(const std::string& text) { m_valueText = text; }
    std::int32_t GetPort() const { return m_port; }
    void SetPort(std::int32_t port) { m_port = port; }
    // Kind, value text and port.
    bool operator==(const CActionListEntry& other) const;

    // The name of an enumeration value of the property; "Undefined" when
    // the value has none.
    static std::string EnumName(std::int32_t propertyId, std::int32_t value);

protected:
    // Reads the kind's id and the value text; the children are left to the
    // caller.
    HRESULT ReadHead(const CQ7DataModelItem* item, std::int32_t expectedId, std::int32_t otherId);
    // The item of the kind with the value text and the port child.
    HRESULT WriteHead(std::unique_ptr<CQ7DataModelItem>* out) const;
    static HRESULT AddChild(CQ7DataModelItem* parent, std::int32_t propertyId, VARIANT value);
    // One set-value command for a property of the new action.
    static HRESULT AddSetValue(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                               CQ8Command* composite, std::int32_t propertyId, const VARIANT& value);
    static HRESULT CheckCommandArguments(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                         const CQ8Command* composite);

    std::int32_t m_kind = 0;
    std::string m_valueText = "none";
    std::int32_t m_port = 1;
};

using CActionEntryList = std::vector<std::unique_ptr<CActionListEntry>>;

// A new entry of the kind's class (a base entry for kinds 1, 2 and others).
std::unique_ptr<CActionListEntry> MakeActionEntry(std::int32_t kind);
// The entry class of an action item id (0x741..0x745); null for others.
std::unique_ptr<CActionListEntry> MakeActionEntryForItem(std::int32_t propertyId);
// Deep copies of every entry.
CActionEntryList CopyActionEntries(const CActionEntryList& entries);

}  // namespace Ravlin5
