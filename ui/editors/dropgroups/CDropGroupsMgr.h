// The controller of the "Drop-Target Groups" editor: builds and runs the
// drop-target group commands of one panel, keeps the table of its groups
// and the editor's command-enable flags, and hands every executed command
// of its kind back to the editor.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CQ7DocManager;
class CQ8Command;
class CViewController;

namespace Ravlin5 {

class CDropGroupsDlg;

// One row of a button list.
struct CDropTargetEntry {
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::int32_t groupId = 0;
    std::string pageName;
    std::string buttonName;
    std::int32_t port = 1;  // 1 without an address code entry
    std::int32_t code = 0;  // 0 without one
};

class CDropGroupsMgr : public CViewControllerObserver {
public:
    enum Flag : std::size_t {
        kFlagNew = 0,
        kFlagDelete = 1,
        kFlagRename = 2,
        kFlagAdd = 3,
        kFlagRemove = 4,
        kFlagUndo = 5,
        kFlagRedo = 6,
    };
    // Flags of the group-list update (the low 16 bits are the group id).
    static constexpr std::int32_t kGroupSelect = 0x10000;
    static constexpr std::int32_t kGroupRemoved = 0x20000;
    static constexpr std::int32_t kMembers = 1;
    static constexpr std::int32_t kAvailable = 2;
    static constexpr std::int32_t kDraggable = 3;

    CDropGroupsMgr(CDropGroupsDlg* editor, CQ7DocManager* documents, CViewController* views, std::int32_t panelId);
    ~CDropGroupsMgr() override;

    std::int32_t PanelId() const { return m_panelId; }
    std::int32_t CurrentGroup() const { return m_currentGroup; }
    void SetCurrentGroup(std::int32_t groupId) { m_currentGroup = groupId; }
    const std::map<std::int32_t, std::string>& LoadGroups();
    const std::map<std::int32_t, std::string>& Groups() const { return m_groups; }
    std::string GroupName(std::int32_t groupId) const;

    HRESULT CreateGroup(const std::string& name);
    // A failure's message goes to the name dialog's message line.
    HRESULT RenameGroup(std::int32_t propertyId, const VARIANT& name);
    HRESULT DeleteGroup(std::int32_t groupId);
    HRESULT AddTarget(const CDropTargetEntry& entry);
    HRESULT RemoveTarget(const CDropTargetEntry& entry);
    HRESULT Undo();
    HRESULT Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    bool IsPanelLocked() const;
    // 1 when a group has the name (letter case ignored), 0 when none.
    HRESULT IsNameUsed(const std::string& name) const;

    // The rows of a list kind: 1 when there is nothing to show.
    HRESULT GetEntries(std::int32_t kind, std::int32_t groupId, std::vector<CDropTargetEntry>* out) const;
    HRESULT GetMembers(std::int32_t groupId, std::vector<CDropTargetEntry>* out) const;
    HRESULT GetAvailableTargets(std::vector<CDropTargetEntry>* out) const;
    HRESULT GetDraggableButtons(std::int32_t groupId, std::vector<CDropTargetEntry>* out) const;

    bool IsEnabled(std::size_t bit) const { return m_flags.test(bit); }
    void SetEnabled(std::size_t bit, bool on) { m_flags.set(bit, on); }
    void OnNameDialogCancelled(bool rename);

    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

private:
    HRESULT Run(CQ8Command* command);
    void FillAddress(CDropTargetEntry* entry) const;

    CDropGroupsDlg* m_editor;
    std::bitset<7> m_flags;
    CQ7DocManager* m_documents;
    CViewController* m_views;
    std::map<std::int32_t, std::string> m_groups;
    std::int32_t m_panelId;
    std::int32_t m_currentGroup = 0;
};

}  // namespace Ravlin5
