// The base of both navigator trees: a tree view over workspace items (each
// entry's item data is the item), the label of a project's root entry, the
// indication of the entry the user points at, delayed label editing after a
// slow second click, and the drag and drop formats of the navigator. The
// trees change their entries only in answer to the navigator's
// notifications; every change to the project is a command run through the
// view controller.
#pragma once

#include "ui/navigator/workspace/CNavControllerObserver.h"

#include <QString>
#include <functional>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <string>

class CNavController;
class CQ7DocManager;
class CViewController;
class CWIBase;
class CWIFolder;
class CWIPanel;
class IUiPrompt;
class QStandardItem;
class QStandardItemModel;

class CProjectTreeCtrl : public QTreeView, public CNavControllerObserver {
    Q_OBJECT
public:
    // The role under which an entry carries its workspace item.
    static constexpr int kItemRole = Qt::UserRole + 1;
    // The drag formats: private to this program, offered only to its own windows.
    static QString MimeTypeOfFormat(std::uint32_t format);

    struct Services {
        CNavController* navigator = nullptr;
        IUiPrompt* prompt = nullptr;
        // The preference "Expand Workspace" (on when not given).
        std::function<bool()> expandWorkspace;
        // Sends a command of the main window (Delete, for the project tree).
        std::function<void(std::uint32_t)> sendCommand;
        // Opens the project properties of the indicated project on its
        // sensors page with the control of the property focused.
        std::function<void(std::int32_t propertyId)> openSensorsPage;
    };

    CProjectTreeCtrl(const Services& services, std::int32_t sourceId, QWidget* parent);
    ~CProjectTreeCtrl() override;

    QStandardItemModel* Model() const { return m_model; }
    CWIBase* GetItemData(const QModelIndex& index) const;
    CWIBase* GetItemData(QStandardItem* entry) const;
    // The entry of an item in this tree (null when it has none).
    virtual QStandardItem* EntryOf(const CWIBase* item) const = 0;
    QModelIndex IndexOf(const CWIBase* item) const;
    std::string BuildPanelLabel(CWIPanel* panel) const;
    void SetIndicated(std::int32_t panelId, std::int32_t level, std::int32_t pageId, std::int32_t itemClass);
    virtual void IndicateItem(const QModelIndex& index) = 0;
    virtual std::int32_t GetItemPanelId(const CWIBase* item) const = 0;
    // The text shown for an item.
    static QString TextOf(const std::string& text);
    bool IsEditArmed() const { return m_editTimer.isActive(); }
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }

protected:
    CViewController* ViewController() const { return m_viewController; }
    CQ7DocManager* DocManager() const { return m_docManager; }
    CNavController* Navigator() const { return m_services.navigator; }
    IUiPrompt* Prompt() const { return m_services.prompt; }
    void OpenSensorsPage(std::int32_t propertyId) const
    {
        if (m_services.openSensorsPage) m_services.openSensorsPage(propertyId);
    }
    void SendCommand(std::uint32_t id) const
    {
        if (m_services.sendCommand) m_services.sendCommand(id);
    }
    bool ExpandWorkspace() const { return !m_services.expandWorkspace || m_services.expandWorkspace(); }

    // Inserts the entry for the item under the parent entry (null: a root
    // entry) at the row and stores the handle in the item.
    QStandardItem* InsertEntry(CWIBase* item, QStandardItem* parent, int row, const std::string& text, int image);
    // The entry of an item, not yet inserted (the handle is stored in the item).
    QStandardItem* MakeEntry(CWIBase* item, const std::string& text, int image);
    virtual void SetEntryOf(CWIBase* item, QStandardItem* entry) = 0;
    // Deletes the item's entry (and those below it) and, when the item has a
    // parent, the item itself.
    void RemoveItem(CWIBase* item);
    // Forgets the entries below and at the entry before the model deletes them.
    void ForgetEntries(QStandardItem* entry);
    QStandardItem* InsertPanel(CWIPanel* panel);
    CWIFolder* InsertFolder(CWIBase* parentItem, const std::string& name, std::int32_t type, bool expand);
    void SetImage(QStandardItem* entry, int image);

    // Delayed label editing: armed by a press on the label of the entry that
    // is already current, started when the double-click time has passed.
    void ArmEdit();
    void DisarmEdit() { m_editTimer.stop(); }
    // Ends an edit with the text; the entry keeps its text until the
    // navigator reports the change.
    virtual void OnEndLabelEdit(CWIBase* item, const std::string& text) = 0;
    virtual bool CanEditLabel(CWIBase* item, QString* text, int* maximum) const = 0;

    void focusInEvent(QFocusEvent* event) override;

    std::int32_t m_cachedPanel = 0, m_cachedLevel = 0, m_cachedPage = 0, m_cachedClass = 0;

private:
    friend class CNavLabelDelegate;
    Services m_services;
    CViewController* m_viewController = nullptr;
    CQ7DocManager* m_docManager = nullptr;
    QStandardItemModel* m_model;
    std::int32_t m_sourceId;
    QTimer m_editTimer;
};
