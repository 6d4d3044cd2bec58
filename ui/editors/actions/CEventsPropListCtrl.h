// The "Events " list of the Properties pane: for the page or popup page of
// the design view, or for the buttons that hold the edit focus there, one
// row per event the object supports, each holding that event's ordered
// actions. It follows the view controller, rebuilds (as a queued call) when
// the shown objects' event actions change, copies and pastes one event's
// actions through the clipboard and drags them between rows. Every change
// of an event's actions reaches the model through CommitActions: one
// composite undoable command for every object shown, each object's part
// applied whole or not at all.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/editors/actions/CActionListEntry.h"
#include "ui/properties/lists/CPropListCtrlBase.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CActionEventsPropertyItem;
class CPreferences;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CViewController;
class IUiPrompt;

class CEventsPropListCtrl : public CPropListCtrlBase {
    Q_OBJECT
public:
    static constexpr std::int32_t kPane = 2;
    struct Services {
        CViewController* viewController = nullptr;
        CQ7DocManager* docManager = nullptr;
        // Messages; null: the model's user prompt.
        IUiPrompt* prompt = nullptr;
        // The dialogs' options; null: defaults.
        CPreferences* preferences = nullptr;
    };

    explicit CEventsPropListCtrl(const Services& services, QWidget* parent = nullptr);
    ~CEventsPropListCtrl() override;

    const Services& GetServices() const { return m_services; }
    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t PageID() const { return m_pageId; }
    bool IsLocked() const { return m_locked; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    std::vector<Target> Targets() const;
    // The row of an event id; null when not shown.
    CActionEventsPropertyItem* FindRow(std::int32_t eventId) const;

    void ShowObjects(std::int32_t panelId, std::int32_t pageId, const std::vector<Target>& items);
    HRESULT AddEventRows(const CQ7DataModelItem* objectItem);
    HRESULT AddEventRow(const CQ7DataModelItem* eventItem);
    HRESULT MergeSelectedEvents(std::unique_ptr<CQ7DataModelItem>* out);
    // 0 when the two event items hold the same actions (every field of
    // every action), 1 when not, E_INVALIDARG for items that are no events.
    static HRESULT CompareEventItems(const CQ7DataModelItem* a, const CQ7DataModelItem* b);
    bool IsShownTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const;
    void NotifyActionsChanged(CPropertyItemBase* item);
    // 1 when the new list was applied to all or some of the objects shown,
    // 0 when to none.
    int CommitActions(CActionEventsPropertyItem* row, const Ravlin5::CActionEntryList* entries);
    // Runs a posted rebuild now (tests; the event loop runs it otherwise).
    void RunPostedRebuild();
    // Reloads what the edit focus names.
    void LoadFromEditFocus();
    int ShowMessage(const std::string& text, unsigned style) const;
    // The dialog a row has open; it is closed without a commit when the
    // shown panel closes.
    void SetOpenDialog(QDialog* dialog) { m_openDialog = dialog; }

    // Copy and paste of the current row's actions.
    bool CanCopy() const override;
    bool CanPaste() const override;
    bool CopyCurrentValue() override;
    bool PasteIntoCurrentRow() override;
    // The drag and clipboard payload of a row.
    bool GetRowDragData(CPropertyItemBase* item, QByteArray* data) const;
    // The actions a payload names, read from the open model: 0 with the
    // event item, 1 when the source panel is no longer open, another
    // failure for a payload that names no event of an open object.
    HRESULT ReadPayloadActions(const QByteArray& payload, std::unique_ptr<CQ7DataModelItem>* out) const;
    static QString PayloadMimeType();

    // Grid hooks.
    void ResetContent() override;
    void OnValueChanged(CPropertyItemBase* item, const VARIANT& value) override;
    bool GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects) override;
    void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat) override;
    int OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                   const QPoint& point) override;
    void OnDragLeave() override;
    int OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect, int allowedEffects,
                 const QPoint& point) override;
    void OnContextMenu(CPropertyItemBase* item, int x, int y) override;

    // View-controller observer.
    void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                      std::int32_t first, std::int32_t second) override;
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::int32_t TargetPage(const Target& t) const { return t.pageId > 0 ? t.pageId : m_pageId; }
    HRESULT WriteObjectTree(const Target& t, std::unique_ptr<CQ7DataModelItem>* out) const;
    void UpdateDragDropRow(CPropertyItemBase* row);
    void PostRebuild();
    void Rebuild();
    bool AsksForRebuild(const CQ8Command& command) const;
    // The objects a commit changes.
    std::vector<Target> CommitObjects() const;
    HRESULT BuildObjectCommands(const Target& object, std::int32_t eventId, const Ravlin5::CActionEntryList& entries,
                                std::unique_ptr<CQ8Command>* root, std::vector<const CQ8Command*>* steps) const;
    // Where the panel's undo history stands: a commit that pushed a record
    // moves it.
    struct HistoryMark {
        std::int32_t index = -1;
        std::int32_t count = -1;
        const void* record = nullptr;
        bool operator==(const HistoryMark& o) const
        {
            return index == o.index && count == o.count && record == o.record;
        }
    };
    HistoryMark MarkHistory() const;
    // Takes the panel's last step back; false when it could not.
    bool UndoOwnCommand();
    // Whether the entries' values are all ones the model takes.
    static bool ModelTakesEntries(const Ravlin5::CActionEntryList& entries);

    Services m_services;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::map<std::uint32_t, Target> m_selection;
    bool m_examining = false;
    bool m_rebuildPending = false;
    bool m_locked = false;
    bool m_commandFocus = false;
    const CQ8Command* m_ownCommand = nullptr;
    std::map<std::int32_t, CActionEventsPropertyItem*> m_rows;
    std::map<CPropertyItemBase*, bool> m_deferredRows;
    bool m_pageDrag = false;
    bool m_popupDrag = false;
    std::unique_ptr<CQ7DataModelItem> m_draggedActions;
    QPointer<QDialog> m_openDialog;
};
