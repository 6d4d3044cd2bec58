/*
 * Collects panel changes into one command tree that can be run and undone as a unit. Add and
 * AddUserIRPort build commands and pass them to Append, which makes the first one the root and
 * hangs later ones below it. The chain owns the tree and does not run it; the caller passes Root
 * to a controller and afterwards asks FirstFailure how the parts went.
 */
#include "ui/dialogs/CPanelCommandChain.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "ui/viewctl/CPageViewController.h"

#include <new>
#include <utility>

namespace {
constexpr const char* kConstructorThrew = "ERROR: Could not create command. Constructor threw exception\n";
}

// Only a reference to the manager is kept, so the manager must outlive the chain.
CPanelCommandChain::CPanelCommandChain(const CQ7DocManager& docManager, std::int32_t panelId, bool undoable)
    : m_docManager(docManager), m_panelId(panelId), m_undoable(undoable)
{
}

// Defined here because destroying m_root needs the full CQ8Command type, which the header only
// declares.
CPanelCommandChain::~CPanelCommandChain() = default;

// Compares with the model as it is now, not with values queued earlier in the chain.
HRESULT CPanelCommandChain::Add(std::int32_t propertyId, const VARIANT& value)
{
    VARIANT current;
    if (m_docManager.GetProperty(propertyId, &current, m_panelId, 0, 0, 0, -1, 0) != S_OK) return S_OK;
    if (current.IsEmpty() || !CPageViewController::VariantsDiffer(current, value)) return S_OK;
    try {
        auto command = CCommandBuilder(CA_SetValue, CT_Panel).Property(propertyId).Value(value).Panel(m_panelId).Make();
        if (!m_undoable) command->SetUndoable(VARIANT_FALSE);
        return Append(std::move(command));
    } catch (...) {
        TraceMessage("%s", kConstructorThrew);
        // Drops the commands added before as well, so a half-built chain can't be run; IsEmpty is
        // true again.
        m_root.reset();
        return E_FAIL;
    }
}

// Makes no comparison with the model, so the caller must pass changed ports only. The command's
// own value is empty; the port and its value go in as two children.
HRESULT CPanelCommandChain::AddUserIRPort(std::int16_t port, std::int32_t value)
{
    try {
        auto command = CCommandBuilder(CA_SetValue, CT_Panel).Property(kPropUserIrPortEntry).Value(VARIANT())
                           .Panel(m_panelId).Make();
        CQ7DataModelItem* item = command->DataItem();
        if (item == nullptr) return E_OUTOFMEMORY;
        for (auto [id, v] : {std::pair{kPropUserIrPortId, VARIANT::I2(port)},
                             std::pair{kPropUserIrPortValue, VARIANT::I4(value)}}) {
            std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
            // The child stays owned here until AddChild succeeds, so a refusal frees it.
            if (!child || item->AddChild(child.get()) != S_OK) return E_OUTOFMEMORY;
            child.release();  // the item owns it now
        }
        if (!m_undoable) command->SetUndoable(VARIANT_FALSE);
        return Append(std::move(command));
    } catch (const std::bad_alloc&) {
        TraceMessage("%s", kConstructorThrew);
        m_root.reset();
        return E_FAIL;
    }
}

HRESULT CPanelCommandChain::Append(std::unique_ptr<CQ8Command> command)
{
    if (!m_root) {
        m_root = std::move(command);
        return S_OK;
    }
    return m_root->AddSubCommand(std::move(command));
}

std::int32_t CPanelCommandChain::CommandCount() const
{
    // The root counts too: a root with two sub-commands gives 3.
    return m_root ? 1 + m_root->SubCommandCount() : 0;
}

// A command's own result comes before those of its sub-commands. With a root at 0 and subs at 0, 5
// and 7, the result is 5.
std::int32_t CPanelCommandChain::FirstFailure(const CQ8Command& command)
{
    std::int32_t code = 0;
    command.GetResult(&code);
    if (code != 0) return code;
    std::int32_t found = 0;
    command.ForEachSubCommand([&](const CQ8Command& sub) {
        // Once a code is found the remaining sub-commands are visited but not searched.
        if (found == 0) found = FirstFailure(sub);
    });
    return found;
}
