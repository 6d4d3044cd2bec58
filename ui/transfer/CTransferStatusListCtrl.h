// The Transfer Status pane's list: one row per job of the transfer queue
// with its image, status word, target device and project. The active job's
// status cell shows two bars (files, and the current file) while the
// transfer reports files, else the state's name. It carries the commands
// that cancel and clear jobs, answers the transfer client's questions and
// hands errors and lost connections to the main window, each with its own
// copy of the text.
//
// Progress notices come once per data block: they only record the figures,
// and the model tells the view of changed cells at most once per flush
// interval (rows added or removed at once).
#pragma once

#include "transfer/CTransferManagerObserver.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSettingsStore;
class CTransferManager;
class IUiPrompt;

class CTransferStatusModel : public QAbstractTableModel {
public:
    struct SRow {
        std::int32_t job = 0;
        bool receive = false;
        bool error = false;
        QString status;
        QString device;
        QString project;
        // The bars of the active row.
        bool bars = false;
        int filesDone = 0, filesTotal = 0;
        std::uint32_t done = 0, total = 0;
        // Removed from the queue; the row goes at the next flush.
        bool gone = false;
    };
    // How long a changed cell waits at most before the views hear of it.
    static constexpr int kFlushMs = 40;
    explicit CTransferStatusModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::vector<SRow>& Rows() { return m_rows; }
    const std::vector<SRow>& Rows() const { return m_rows; }
    int RowOf(std::int32_t job) const;
    void Append(const SRow& row);
    // Marks a row gone: it leaves the views at the next flush, together
    // with every other row gone meanwhile (a queue emptying job by job
    // relays the list once per flush, not once per job).
    void Remove(int row);
    // The rows not gone.
    int LiveCount() const { return m_live; }
    // Called for each row index taken out at a flush, highest first.
    std::function<void(int row)> onRowTaken;
    // Marks a cell changed. The views hear of all cells changed meanwhile
    // in one notice when the flush timer runs out (or at FlushChanges), so
    // a burst of progress repaints the pane once.
    void Changed(int row, int column);
    // Tells the views now of the cells changed since the last flush, then
    // takes out the rows gone.
    void FlushChanges();
    bool HasWaitingChanges() const { return m_dirtyFirst >= 0 || m_rowsGone; }

private:
    std::vector<SRow> m_rows;
    QTimer m_flushTimer;
    int m_dirtyFirst = -1, m_dirtyLast = -1;
    int m_dirtyLeft = 0, m_dirtyRight = 0;
    bool m_rowsGone = false;
    int m_live = 0;
    mutable QIcon m_icons[3];  // send, receive, error
};

class CTransferStatusListCtrl : public QTableView, public CTransferManagerObserver {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCancelTransfer = 33087;
    static constexpr std::uint32_t kClearTransfer = 33085;
    static constexpr std::uint32_t kClearAllCompleted = 33084;
    // Shows a message on the main window, later (message 3027).
    using MessagePoster = std::function<void(const std::string& text, unsigned style)>;

    CTransferStatusListCtrl(CTransferManager& manager, CSettingsStore* settings, IUiPrompt* prompt,
                            MessagePoster poster, QWidget* parent = nullptr);
    ~CTransferStatusListCtrl() override;

    CTransferStatusModel& Model() { return m_model; }
    int ActiveRow() const { return m_activeRow; }
    // The commands of the pane: non-zero when handled.
    int OnCommand(std::uint32_t id);
    bool IsCommandEnabled(std::uint32_t id) const;
    std::int32_t SelectedJob() const;
    // The Status cell's text of a job's row.
    QString StatusText(std::int32_t job) const;

    void OnTransferAdded(std::int32_t job) override;
    void OnTransferRemoved(std::int32_t job) override;
    void OnTransferStatusChanged(std::int32_t job, std::int32_t status) override;
    void OnTransferFileProgress(std::int32_t job, const std::string& file, const std::string& status,
                                int filesDone, int filesTotal, std::uint32_t done, std::uint32_t total) override;
    void OnStateEntered(std::int32_t connection, const std::string& state) override;
    bool OnConfirmContinue(std::int32_t connection, std::int32_t job, const std::string& state,
                           const std::string& question) override;
    void OnTransferError(std::int32_t connection, std::int32_t job, const std::string& state,
                         const std::string& message) override;
    void OnConnectionLost(std::int32_t connection) override;

    // The status words, by status.
    static const char* StatusWord(std::int32_t status);

signals:
    void queueEmptied();
    void jobAdded();

private:
    void SetStatusText(int row, const QString& text);
    // Ends a row's bars.
    void EndBars(int row);
    // A gone row left the model: the active row's index follows.
    void OnRowTaken(int row);

    CTransferManager& m_manager;
    CSettingsStore* m_settings;
    IUiPrompt* m_prompt;
    MessagePoster m_poster;
    CTransferStatusModel m_model;
    int m_activeRow = -1;
    QString m_stateText;
};
