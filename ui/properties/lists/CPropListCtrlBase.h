// What the General, Programming, States and Events lists of the Properties
// pane share: the messages they show, the commands they answer while they
// hold the command focus (Copy and Paste of the current row), one shown
// object, the redraw lock and the tally of a run command's results.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class IClipboard;
class QByteArray;

class CPropListCtrlBase : public CPropertyListCtrl, public CViewControllerObserver {
    Q_OBJECT
public:
    // The texts the lists show.
    static constexpr const char* kCommandFailedText = "There was an error processing the command.\r\nChange not applied.";
    static constexpr const char* kPartialWithReasonText =
        "The value entered is not valid for all selected buttons.\r\nChange applied only those where it is "
        "valid:\r\n\r\n%s";
    static constexpr const char* kPartialText =
        "The value entered is not valid for all\r\nselected buttons.  Change applied only\r\nto those where it is "
        "valid.";
    static constexpr const char* kNotValidText = "The value entered is not valid.";
    static constexpr const char* kClosedSourceText =
        "The panel the value is being pasted from has been closed.\nThe operation cannot be completed.";
    static constexpr const char* kIncompatiblePasteText =
        "The value being pasted is incompatible with\r\nthe current property.";

    // Commands a list answers while it holds the command focus.
    static constexpr std::uint32_t kCmdRename = 32827;
    static constexpr std::uint32_t kCmdSelectAll = 32828;
    static constexpr std::uint32_t kCmdDelete = 32836;
    static constexpr std::uint32_t kCmdCopy = 57634;
    static constexpr std::uint32_t kCmdCut = 57635;
    static constexpr std::uint32_t kCmdPaste = 57637;
    static constexpr std::uint32_t kCmdReplace = 57641;

    // One object a list shows: a page id of 0 or below is the shown page, a
    // button id of 0 or below the page or popup page itself.
    struct Target {
        std::int32_t pageId = 0;
        std::int32_t buttonId = 0;
        bool operator==(const Target& other) const { return pageId == other.pageId && buttonId == other.buttonId; }
    };

    explicit CPropListCtrlBase(QWidget* parent = nullptr) : CPropertyListCtrl(parent) {}

    // Whether the list answers the command while it holds the command
    // focus, and then whether it is enabled: Copy and Paste by the list's
    // rules, Rename, Select All, Delete, Cut and Replace answered disabled.
    bool QueryCommand(std::uint32_t commandId, bool* enabled) const;
    std::int32_t OnUpdateCommand(std::uint32_t commandId, CCmdUI* commandUi) override;
    std::int32_t OnCommand(std::uint32_t commandId) override;

    // Whether Copy (Paste) is enabled now, by the list's rules.
    virtual bool CanCopy() const = 0;
    virtual bool CanPaste() const = 0;
    // Copy and Paste of the current row's value through the clipboard.
    virtual bool CopyCurrentValue() = 0;
    virtual bool PasteIntoCurrentRow() = 0;

protected:
    // Holds one redraw lock of the grid for its lifetime.
    class CRedrawScope {
    public:
        explicit CRedrawScope(CPropertyListCtrl& grid) : m_grid(grid) { m_grid.SetRedraw(false); }
        ~CRedrawScope() { m_grid.SetRedraw(true); }
        CRedrawScope(const CRedrawScope&) = delete;
        CRedrawScope& operator=(const CRedrawScope&) = delete;

    private:
        CPropertyListCtrl& m_grid;
    };

    // Target map key: (button id << 16) | (page id & 0xFFFF).
    static std::uint32_t KeyOf(const Target& t);

    // The results of a run command and of its sub-commands that were not
    // queued: how many succeeded, the first failure code and whether every
    // failure gave that one code.
    struct ResultTally {
        std::int32_t successes = 0;
        HRESULT firstFailure = S_OK;
        bool oneCode = true;
    };
    static ResultTally TallyResults(const CQ8Command& root);

    // The item tree the model writes for one object of (panel, page): a
    // button's tree when the button id is above 0, else the page's (popup
    // page's) own item.
    // Puts a copied row on the clipboard: its payload in the list's format
    // and its value text as plain text; false when the clipboard does not open.
    static bool PutOnClipboard(IClipboard& clipboard, std::uint32_t format, const QByteArray& payload,
                               std::string valueText);

    static HRESULT WriteObjectItem(CQ7DocManager* documents, std::int32_t panelId, std::int32_t pageId,
                                   std::int32_t buttonId, std::unique_ptr<CQ7DataModelItem>* out);
};
