// The controller of the "Edit Sub-Page Sets" editor: builds and runs the
// commands of the sub-page sets of one panel, keeps the table of the sets
// and of the sub-pages' names and sizes, and hands every executed command
// of its kind back to the editor.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/common/controls/CPopupPageListCtrl.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CQ7DocManager;
class CQ8Command;
class CViewController;

namespace Ravlin5 {

class CSubPageSetEditDlg;

class CSubPageSetMgr : public CViewControllerObserver, public ISubPageSource {
public:
    // Flags of the set-list update (the low 16 bits are the set id).
    static constexpr std::int32_t kSetSelect = 0x10000;
    static constexpr std::int32_t kSetRemoved = 0x20000;

    struct SetRecord {
        std::string name;
        std::int32_t id = 0;
        bool verified = false;
    };
    struct PageRecord {
        std::string name;
        std::int16_t width = 0;
        std::int16_t height = 0;
    };

    CSubPageSetMgr(CSubPageSetEditDlg* editor, CQ7DocManager* documents, CViewController* views,
                   std::int32_t panelId);
    ~CSubPageSetMgr() override;

    std::int32_t PanelId() const { return m_panelId; }
    const std::map<std::int32_t, SetRecord>& Sets() const { return m_sets; }

    HRESULT CreateSet(const std::string& name, std::int16_t width, std::int16_t height);
    HRESULT AddSubCommand(CQ8Command* parent, std::int32_t type, std::int32_t propertyId, const VARIANT& value,
                          std::int32_t setId) const;
    HRESULT DeleteSet(std::int32_t setId);
    HRESULT SetSetProperty(std::int32_t setId, std::int32_t propertyId, const VARIANT& value);
    HRESULT AddSubPage(std::int32_t setId, std::int32_t pageId);
    HRESULT AddFirstSubPage(std::int32_t setId, std::int32_t pageId, std::int16_t width, std::int16_t height);
    HRESULT RemoveSubPage(std::int32_t setId, std::int32_t pageId, bool last);
    HRESULT MoveSubPage(std::int32_t setId, std::int32_t pageId, bool up);
    HRESULT MoveSubPageWithSize(std::int32_t setId, std::int32_t pageId, bool up, std::int16_t width,
                                std::int16_t height);
    HRESULT Undo();
    HRESULT Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    bool IsPanelLocked() const;
    // 1 when a set has the name (letter case ignored), 0 when none.
    HRESULT IsNameUsed(const std::string& name) const;
    HRESULT LoadSets();
    HRESULT GetSubPages(std::vector<std::pair<std::int32_t, std::string>>* pages, bool subPagesOnly) const;
    HRESULT LoadPage(std::int32_t pageId);
    HRESULT VerifySlotSize(std::int32_t setId);
    // S_OK when the set's size was not compared yet, S_FALSE when it was.
    HRESULT NeedsVerification(std::int32_t setId) const;

    // The set's property (0x3103 name, 0x3104 width, 0x3105 height).
    HRESULT GetSetProperty(std::int32_t setId, std::int32_t propertyId, VARIANT* out) const;
    // The page ids of the set in their order.
    HRESULT GetSetPages(std::int32_t setId, std::vector<std::int32_t>* pages) const;

    // ISubPageSource
    HRESULT GetCandidatePages(std::vector<std::pair<std::int32_t, std::string>>* pages,
                              std::int32_t subPagesOnly) override;
    HRESULT GetPageProperty(std::int32_t pageId, std::int32_t propertyId, VARIANT* value) override;

    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

private:
    HRESULT Run(CQ8Command* command);
    HRESULT ItemCommand(std::int32_t action, std::int32_t setId, std::int32_t pageId, const VARIANT& value,
                        std::unique_ptr<CQ8Command>* out) const;
    HRESULT AddSize(CQ8Command* parent, std::int16_t width, std::int16_t height) const;

    CSubPageSetEditDlg* m_editor;
    CQ7DocManager* m_documents;
    CViewController* m_views;
    std::map<std::int32_t, SetRecord> m_sets;
    std::map<std::int32_t, PageRecord> m_pages;
    std::int32_t m_panelId;
};

}  // namespace Ravlin5
