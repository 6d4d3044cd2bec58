// One composite of panel set-value commands: each property whose new value
// differs from the model's current one adds a CA_SetValue of type CT_Panel;
// the first becomes the root, each later one its sub-command. A current value
// that cannot be read or is empty adds nothing. The new-project wizard builds
// its chain not undoable, the project properties sheet undoable.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>

class CQ7DocManager;
class CQ8Command;

class CPanelCommandChain {
public:
    CPanelCommandChain(const CQ7DocManager& docManager, std::int32_t panelId, bool undoable);
    ~CPanelCommandChain();
    CPanelCommandChain(const CPanelCommandChain&) = delete;
    CPanelCommandChain& operator=(const CPanelCommandChain&) = delete;

    // 0 when added or nothing was needed; E_FAIL when the command could not
    // be built (traced).
    HRESULT Add(std::int32_t propertyId, const VARIANT& value);
    // The user IR port entry: port id and value as children of the item.
    HRESULT AddUserIRPort(std::int16_t port, std::int32_t value);

    bool IsEmpty() const { return m_root == nullptr; }
    CQ8Command* Root() const { return m_root.get(); }
    std::int32_t CommandCount() const;

    // The first non-zero result of the command tree, depth first; 0 when all
    // succeeded.
    static std::int32_t FirstFailure(const CQ8Command& command);

private:
    HRESULT Append(std::unique_ptr<CQ8Command> command);

    const CQ7DocManager& m_docManager;
    std::int32_t m_panelId;
    bool m_undoable;
    std::unique_ptr<CQ8Command> m_root;
};
