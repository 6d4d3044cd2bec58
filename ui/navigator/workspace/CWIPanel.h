// The workspace item of one open project: the root of its folders and items,
// the indexes of its page-like items by id and the lists of its function
// maps by map kind.
//
// Ownership: an item hung into a tree belongs to its parent there. An item
// the navigator made that no tree has taken yet (no tree window, or a tree
// that does not show that kind) is kept by the panel item in its store of
// unplaced items; a tree takes it from there when it hangs it in. So every
// item has exactly one owner, and an item taken out of the lists while
// unplaced is deleted by the panel.
// The indexes and the function-map lists only point at items.
#pragma once

#include "ui/navigator/workspace/CWIBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7DocManager;
class CWIAppWindow;
class CWIExternalButtons;
class CWIFolder;
class CWIFunctionMap;
class CWIPage;
class CWIPopupPage;
class CWISubPage;

class CWIPanel : public CWIBase {
public:
    static constexpr const char* kInvalidTitle = "Invalid Project Title";
    using FunctionMapList = std::vector<CWIFunctionMap*>;

    explicit CWIPanel(std::int32_t panelId);
    ~CWIPanel() override;

    std::int32_t GetPanelId() const { return m_panelId; }
    CWIExternalButtons* GetExternalControls() const { return m_externalControls; }
    void SetExternalControls(CWIExternalButtons* item) { m_externalControls = item; }

    // ---- Items no tree has taken ----
    // Keeps the item (its parent is cleared); returns it.
    CWIBase* KeepUnplaced(std::unique_ptr<CWIBase> item);
    bool IsUnplaced(const CWIBase* item) const;
    // Hands a kept item over to a tree (null when the panel does not keep it).
    std::unique_ptr<CWIBase> TakeUnplaced(const CWIBase* item);
    // Deletes a kept item; false when the panel does not keep it.
    bool DeleteUnplaced(const CWIBase* item);
    std::size_t UnplacedCount() const { return m_unplaced.size(); }

    // ---- Indexes (not owning) ----
    void AddPageItem(CWIPage* item);
    void AddPopupPageItem(CWIPopupPage* item);
    void AddSubPageItem(CWISubPage* item);
    void AddAppWindowItem(CWIAppWindow* item);
    CWIPage* FindPageItem(std::int32_t id) const;
    // From the popup-page index, else the sub-page index, else the
    // application-window index.
    CWIBase* FindPopupItem(std::int32_t id) const;
    void ErasePageItem(std::int32_t id);
    // 1 when no index held the id, else 0.
    std::int32_t ErasePopupItem(std::int32_t id);
    const std::map<std::int32_t, CWIPage*>& Pages() const { return m_pages; }
    const std::map<std::int32_t, CWIPopupPage*>& PopupPages() const { return m_popupPages; }
    const std::map<std::int32_t, CWISubPage*>& SubPages() const { return m_subPages; }
    const std::map<std::int32_t, CWIAppWindow*>& AppWindows() const { return m_appWindows; }

    // ---- Function-map lists (not owning) ----
    void AddFunctionMap(std::int32_t mapKind, CWIFunctionMap* item);
    // Takes the item out of its kind's list by identity; false when it was
    // not listed.
    bool RemoveFunctionMap(const CWIFunctionMap* item);
    bool IsListed(const CWIFunctionMap* item) const;
    // The list of a map kind (1 to 5); an empty list for any other kind.
    const FunctionMapList& GetFunctionMaps(std::int32_t mapKind) const;
    // Empties the five lists and hands over what they held, in map-kind order.
    FunctionMapList TakeAllFunctionMaps();
    CWIFunctionMap* FindFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId) const;
    CWIFunctionMap* FindActionFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId,
                                          std::int32_t eventIndex, std::int32_t actionIndex) const;
    CWIFunctionMap* FindPortFunctionMap(std::int32_t mapKind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, std::int32_t port) const;
    // Every map of the holder (and, for a button id other than 0, of that
    // button), in map-kind order.
    FunctionMapList CollectFunctionMaps(std::int32_t holderId, std::int32_t buttonId) const;
    // Takes every map of the template's kind (4 or 5) with its panel,
    // holder, button and event out of the list and hands them over.
    FunctionMapList RemoveEventFunctionMaps(const CWIFunctionMap& pattern);

    // ---- Folders ----
    // The folder among the panel's children (and the popup groups) the item belongs in.
    CWIFolder* FindFolderFor(const CWIBase* item) const;
    CWIFolder* FindSubPagesFolder() const;
    CWIFolder* FindChildFolder(std::int32_t folderType) const;

    // The project's "Job Name"; kInvalidTitle when it cannot be read.
    std::string GetTitle(const CQ7DocManager* docManager) const;

private:
    std::int32_t m_panelId;
    CWIExternalButtons* m_externalControls = nullptr;
    std::unordered_map<const CWIBase*, std::unique_ptr<CWIBase>> m_unplaced;
    std::map<std::int32_t, CWIPage*> m_pages;
    std::map<std::int32_t, CWIPopupPage*> m_popupPages;
    std::map<std::int32_t, CWISubPage*> m_subPages;
    std::map<std::int32_t, CWIAppWindow*> m_appWindows;
    std::array<FunctionMapList, 5> m_functionMaps;
};
