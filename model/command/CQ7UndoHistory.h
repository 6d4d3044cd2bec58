// The undo history of one open panel: its undo records, oldest first, with
// the position of the newest edit in effect and the position at the last
// save, the menu texts and the settings it copies from the preferences.
// Before a stored command is handed out for re-running, its object pointers
// are resolved again from its ids.
#pragma once

#include "platform/ResultCodes.h"

#include "model/command/QXMemento.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CQ8Command;
class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;
class CQ7Button;

// The three undo settings of the model preferences.
class IUndoPreferences {
public:
    virtual ~IUndoPreferences() = default;
    virtual VARIANT_BOOL GetUndoEnabled() const = 0;
    virtual VARIANT_BOOL GetNoRedo() const = 0;
    virtual std::int32_t GetUndoStackSize() const = 0;
};

// What the history needs of the panel that holds it: its modified flag and
// the lookups by id with which stored commands are resolved again (the open
// panels of the document manager, the panel's pages and popup pages, their
// buttons). Each lookup answers 0 with the object, or a non-zero code.
class IUndoHistoryOwner {
public:
    virtual ~IUndoHistoryOwner() = default;
    virtual void SetModifiedFlag() = 0;
    virtual HRESULT FindOpenPanel(std::int32_t panelId, CQ7Panel** out) = 0;
    virtual HRESULT FindPage(CQ7Panel* panel, std::int32_t pageId, CQ7Page** out) = 0;
    virtual HRESULT FindPopupPage(CQ7Panel* panel, std::int32_t popupPageId, CQ7PopupPage** out) = 0;
    virtual HRESULT FindButtonOnPage(CQ7Page* page, std::int32_t buttonId, CQ7Button** out) = 0;
    virtual HRESULT FindButtonOnPopupPage(CQ7PopupPage* popupPage, std::int32_t buttonId, CQ7Button** out) = 0;
};

class CQ7UndoHistory {
public:
    // Neither is owned; preferences may be null (the history then keeps the
    // settings it has).
    CQ7UndoHistory(IUndoHistoryOwner* owner, const IUndoPreferences* preferences);
    CQ7UndoHistory(const CQ7UndoHistory&) = delete;
    CQ7UndoHistory& operator=(const CQ7UndoHistory&) = delete;
    ~CQ7UndoHistory();

    // Takes the command's undo record over.
    HRESULT PushUndo(CQ8Command* command);
    void ResetUndoHistory();
    void UpdateUndoRedoText();
    HRESULT GetUndoText(std::string* out) const;
    HRESULT GetRedoText(std::string* out) const;
    HRESULT GetUndoNames(std::vector<std::string>* list, std::int32_t count);
    HRESULT GetRedoNames(std::vector<std::string>* list, std::int32_t count) const;
    HRESULT GetUndoCommandType(std::int32_t* out) const;
    HRESULT GetRedoCommandType(std::int32_t* out) const;
    bool IsUndoEmpty() const;
    bool IsRedoEmpty() const;

    // The command stays owned by its record.
    HRESULT PeekUndoCommand(CQ8Command** out);
    HRESULT PopUndoCommand(CQ8Command** out);
    HRESULT PeekRedoCommand(CQ8Command** out);
    HRESULT PopRedoCommand(CQ8Command** out);

    HRESULT FixupCommandPointers(CQ8Command* command);
    HRESULT ApplyButtonFixup(CQ7Button* button, CQ8Command* command, std::int32_t action, std::int32_t type,
                             HRESULT lookupResult, bool isLaterStep);

    // The saved position becomes the current one (after a successful save).
    void MarkSaved() { m_savedIndex = m_currentIndex; }
    std::int32_t GetCurrentIndex() const { return m_currentIndex; }
    std::int32_t GetSavedIndex() const { return m_savedIndex; }
    std::int32_t GetRecordCount() const { return static_cast<std::int32_t>(m_records.size()); }
    std::int32_t GetLevelLimit() const { return m_levelLimit; }
    bool IsUndoEnabled() const { return m_undoEnabled == VARIANT_TRUE; }
    bool IsNoRedo() const { return m_noRedo == VARIANT_TRUE; }
    // The options as the document manager pushes them when the preferences
    // change (the caller resets the history first).
    void SetUndoEnabledFlag(VARIANT_BOOL on) { m_undoEnabled = on ? VARIANT_TRUE : VARIANT_FALSE; }
    void SetNoRedoFlag(VARIANT_BOOL on) { m_noRedo = on ? VARIANT_TRUE : VARIANT_FALSE; }
    const CQXMemento* RecordAt(std::int32_t index) const;

private:
    void SetModified();
    std::string RecordUndoName(std::int32_t index);
    HRESULT FixupStep(CQ8Command* step, bool isLaterStep);
    // The undo (redo: the redo) command of the record at the index, its
    // pointers fixed up. A pop moves the current index by step first, back
    // again when the fixup fails, and marks the command not undoable.
    HRESULT TakeCommand(std::int32_t index, bool redo, std::int32_t step, CQ8Command** out);

    IUndoHistoryOwner* m_owner;
    const IUndoPreferences* m_preferences;
    // Oldest first. The records are held in place, so that walking a long
    // history does not chase a pointer per record.
    std::deque<CQXMemento> m_records;
    std::int32_t m_currentIndex = -1;
    std::int32_t m_savedIndex = -1;
    std::string m_undoText;
    std::string m_redoText;
    VARIANT_BOOL m_undoEnabled = VARIANT_TRUE;
    VARIANT_BOOL m_noRedo = VARIANT_FALSE;
    std::int32_t m_levelLimit = 500;
};
