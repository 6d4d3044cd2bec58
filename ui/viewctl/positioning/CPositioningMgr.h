// One run of the positioning editor: the states to edit, taken from the
// view controller's selected states or selected items, whether an edit may
// be copied to all of them, and the one undoable command made on OK.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/positioning/CPositioningState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPanelAccess;
class CPageViewController;
class CQ7DocManager;
class CViewController;
class IUiPrompt;

class CPositioningMgr {
public:
    static constexpr const char* kCommandName = "Image/Text Positioning";
    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        CPageViewController* pageViews = nullptr;  // the panels' shared access for images
        IUiPrompt* prompt = nullptr;               // the failed command's message
    };

    CPositioningMgr(const Services& services, std::int32_t defaultState);
    virtual ~CPositioningMgr() = default;

    void CollectStates();
    bool AddState(const CTargID& target);
    std::int32_t GetStateCount() const { return static_cast<std::int32_t>(m_states.size()); }
    CPositioningState* GetState(std::int32_t index) const;
    std::int32_t FirstShown() const { return m_first; }
    bool CanApplyToAll() const { return m_applyToAll; }
    CPanelAccess* PanelAccess() const { return m_access; }
    const std::string& ProjectFolder() const { return m_folder; }
    // Kinds: 2 a bitmap entry, 3 the text.
    void ApplyToAll(std::int32_t kind, std::int32_t entry, const CPositioningState& source);
    // 1 when the command ran.
    std::int32_t ApplyChanges();

private:
    Services m_services;
    std::vector<std::unique_ptr<CPositioningState>> m_states;
    std::int32_t m_first = 0;
    bool m_applyToAll = false;
    CPanelAccess* m_access = nullptr;  // the page views' access of the panel
    std::string m_folder;
    std::int32_t m_defaultState;
};
