#include "ui/transfer/CTransferStatusListCtrl.h"

#include "model/core/CUserPrompt.h"
#include "platform/settings/CSettingsStore.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CTransferManager.h"
#include "ui/transfer/TransferUiText.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>

using namespace TransferUi;

namespace {

const char* const kWidthKeys[] = {"StatusTypeColWidth", "StatusStatusColWidth", "StatusDeviceColWidth",
                                  "StatusProjectColWidth"};
const int kDefaultWidths[] = {20, 100, 150, 180};
constexpr int kRowRole = Qt::UserRole + 1;

// Paints the active row's two bars over its Status cell: files above, the
// current file below.
class CProgressDelegate : public QStyledItemDelegate {
public:
    CProgressDelegate(CTransferStatusModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& rows = m_model.Rows();
        if (index.column() != 1 || index.row() >= static_cast<int>(rows.size()) || !rows[index.row()].bars) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const auto& row = rows[index.row()];
        QRect area = option.rect.adjusted(4, 3, -4, -3);
        const int half = area.height() / 2;
        auto bar = [&](QRect rect, int position, int maximum) {
            QStyleOptionProgressBar bar;
            bar.rect = rect;
            bar.minimum = 0;
            bar.maximum = std::max(1, maximum);
            bar.progress = std::min(position, bar.maximum);
            bar.textVisible = false;
            QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
        };
        bar(QRect(area.left(), area.top(), area.width(), half - 1), row.filesDone, row.filesTotal);
        const auto scale = row.total > 0x7FFFFFFFu ? 1024u : 1u;
        bar(QRect(area.left(), area.top() + half + 1, area.width(), half), static_cast<int>(row.done / scale),
            static_cast<int>(row.total / scale));
    }

private:
    CTransferStatusModel& m_model;
};

}  // namespace

// ---- Model ----

QVariant CTransferStatusModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
    const SRow& row = m_rows[index.row()];
    if (role == kRowRole) return row.job;
    if (role == Qt::DecorationRole && index.column() == 0) {
        // 0 send, 1 receive, 2 send in error, 3 receive in error. The icons
        // are made once: a new one would be read and decoded again for
        // every paint of the cell.
        if (m_icons[0].isNull()) {
            QStyle* style = QApplication::style();
            m_icons[0] = style->standardIcon(QStyle::SP_ArrowUp);
            m_icons[1] = style->standardIcon(QStyle::SP_ArrowDown);
            m_icons[2] = style->standardIcon(QStyle::SP_MessageBoxCritical);
        }
        return m_icons[row.error ? 2 : row.receive ? 1 : 0];
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 1: return row.bars ? QString() : row.status;
    case 2: return row.device;
    case 3: return row.project;
    default: return {};
    }
}

QVariant CTransferStatusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"", "Status", "Device", "Project"};
    return section >= 0 && section < 4 ? QString::fromLatin1(titles[section]) : QVariant();
}

int CTransferStatusModel::RowOf(std::int32_t job) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].job == job && !m_rows[i].gone) return static_cast<int>(i);
    return -1;
}

CTransferStatusModel::CTransferStatusModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { FlushChanges(); });
}

void CTransferStatusModel::Append(const SRow& row)
{
    FlushChanges();
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
    ++m_live;
}

void CTransferStatusModel::Remove(int row)
{
    if (m_rows[row].gone) return;
    m_rows[row].gone = true;
    --m_live;
    m_rowsGone = true;
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void CTransferStatusModel::Changed(int row, int column)
{
    if (m_dirtyFirst < 0) {
        m_dirtyFirst = m_dirtyLast = row;
        m_dirtyLeft = m_dirtyRight = column;
    } else {
        m_dirtyFirst = std::min(m_dirtyFirst, row);
        m_dirtyLast = std::max(m_dirtyLast, row);
        m_dirtyLeft = std::min(m_dirtyLeft, column);
        m_dirtyRight = std::max(m_dirtyRight, column);
    }
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void CTransferStatusModel::FlushChanges()
{
    m_flushTimer.stop();
    if (m_dirtyFirst >= 0) {
        const int last = std::min(m_dirtyLast, static_cast<int>(m_rows.size()) - 1);
        const int first = m_dirtyFirst;
        m_dirtyFirst = m_dirtyLast = -1;
        if (first <= last) emit dataChanged(index(first, m_dirtyLeft), index(last, m_dirtyRight));
    }
    if (!m_rowsGone) return;
    m_rowsGone = false;
    // Runs of gone rows, from the end, one notice per run.
    for (int end = static_cast<int>(m_rows.size()); end > 0;) {
        if (!m_rows[end - 1].gone) {
            --end;
            continue;
        }
        int start = end - 1;
        while (start > 0 && m_rows[start - 1].gone) --start;
        beginRemoveRows({}, start, end - 1);
        m_rows.erase(m_rows.begin() + start, m_rows.begin() + end);
        endRemoveRows();
        if (onRowTaken)
            for (int row = end - 1; row >= start; --row) onRowTaken(row);
        end = start;
    }
}

// ---- List ----

CTransferStatusListCtrl::CTransferStatusListCtrl(CTransferManager& manager, CSettingsStore* settings,
                                                 IUiPrompt* prompt, MessagePoster poster, QWidget* parent)
    : QTableView(parent), m_manager(manager), m_settings(settings), m_prompt(prompt), m_poster(std::move(poster)),
      m_model(this)
{
    setObjectName(QStringLiteral("TransferStatusList"));
    setModel(&m_model);
    setItemDelegate(new CProgressDelegate(m_model, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < 4; ++i) {
        std::uint32_t width = static_cast<std::uint32_t>(kDefaultWidths[i]);
        if (m_settings) m_settings->GetDword(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, kWidthKeys[i], &width);
        setColumnWidth(i, static_cast<int>(width));
    }
    m_model.onRowTaken = [this](int row) { OnRowTaken(row); };
    m_manager.AddObserver(this);
}

CTransferStatusListCtrl::~CTransferStatusListCtrl()
{
    m_manager.RemoveObserver(this);
    if (!m_settings) return;
    CSettingsBatch batch(*m_settings);
    for (int i = 0; i < 4; ++i)
        m_settings->SetDword(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, kWidthKeys[i],
                             static_cast<std::uint32_t>(columnWidth(i)));
}

const char* CTransferStatusListCtrl::StatusWord(std::int32_t status)
{
    static const char* const words[] = {"Pending", "Waiting", "Active", "Complete", "Error", "Canceled"};
    return status >= 0 && status < 6 ? words[status] : "";
}

std::int32_t CTransferStatusListCtrl::SelectedJob() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) return 0;
    return m_model.data(rows.front(), kRowRole).toInt();
}

QString CTransferStatusListCtrl::StatusText(std::int32_t job) const
{
    const int row = m_model.RowOf(job);
    return row < 0 ? QString() : m_model.Rows()[row].status;
}

bool CTransferStatusListCtrl::IsCommandEnabled(std::uint32_t id) const
{
    const STransferJob* job = m_manager.GetTransfer(SelectedJob());
    switch (id) {
    case kCancelTransfer:
        return job && (job->status == STransferJob::kPending || job->status == STransferJob::kWaiting);
    case kClearTransfer: return job && job->IsFinished();
    case kClearAllCompleted: return m_model.LiveCount() > 0;
    default: return false;
    }
}

int CTransferStatusListCtrl::OnCommand(std::uint32_t id)
{
    switch (id) {
    case kCancelTransfer:
        if (IsCommandEnabled(id)) m_manager.CancelTransfer(SelectedJob());
        return 1;
    case kClearTransfer:
        if (IsCommandEnabled(id)) m_manager.RemoveTransfer(SelectedJob());
        m_model.FlushChanges();
        return 1;
    case kClearAllCompleted:
        m_manager.RemoveFinishedTransfers();
        // Asked for: the rows go now.
        m_model.FlushChanges();
        return 1;
    default: return 0;
    }
}

void CTransferStatusListCtrl::SetStatusText(int row, const QString& text)
{
    auto& r = m_model.Rows()[row];
    // A cell is written only when its text changes.
    if (r.status == text) return;
    r.status = text;
    m_model.Changed(row, 1);
}

void CTransferStatusListCtrl::OnTransferAdded(std::int32_t id)
{
    const STransferJob* job = m_manager.GetTransfer(id);
    if (!job) return;
    CTransferStatusModel::SRow row;
    row.job = id;
    row.receive = job->kind == STransferJob::kReceiveProject;
    // The device's own name, printable and bounded.
    std::string name;
    for (char c : job->deviceName.substr(0, 64)) name += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    row.device = ToQt(Format("[%d:%d] %s", job->device, job->system, name.c_str()));
    row.project = ToQt(job->name);
    row.status = QString::fromLatin1(StatusWord(job->status));
    m_model.Append(row);
    emit jobAdded();
}

void CTransferStatusListCtrl::OnTransferRemoved(std::int32_t id)
{
    const int row = m_model.RowOf(id);
    if (row < 0) return;
    if (row == m_activeRow) m_activeRow = -1;
    // The row leaves the view at the model's next flush (OnRowTaken).
    m_model.Remove(row);
    if (m_model.LiveCount() == 0) emit queueEmptied();
}

void CTransferStatusListCtrl::OnRowTaken(int row)
{
    if (row == m_activeRow)
        m_activeRow = -1;
    else if (row < m_activeRow)
        --m_activeRow;
}

void CTransferStatusListCtrl::OnTransferStatusChanged(std::int32_t id, std::int32_t)
{
    const int row = m_model.RowOf(id);
    const STransferJob* job = m_manager.GetTransfer(id);
    if (row < 0 || !job) return;
    auto& r = m_model.Rows()[row];
    SetStatusText(row, QString::fromLatin1(StatusWord(job->status)));
    if (job->status == STransferJob::kActive) {
        if (m_activeRow >= 0 && m_activeRow != row) EndBars(m_activeRow);
        m_activeRow = row;
        scrollTo(m_model.index(row, 0));
        r.filesDone = r.filesTotal = 0;
        r.done = r.total = 0;
        r.bars = false;
    } else if (row == m_activeRow) {
        EndBars(row);
        m_activeRow = -1;
    }
    if (job->status == STransferJob::kError && !r.error) {
        r.error = true;
        m_model.Changed(row, 0);
    }
}

void CTransferStatusListCtrl::OnTransferFileProgress(std::int32_t id, const std::string&, const std::string&,
                                                     int filesDone, int filesTotal, std::uint32_t done,
                                                     std::uint32_t total)
{
    if (m_activeRow < 0 || m_model.Rows()[m_activeRow].job != id) return;
    auto& r = m_model.Rows()[m_activeRow];
    if (filesTotal != 0) {
        if (r.bars && r.filesDone == filesDone && r.filesTotal == filesTotal && r.done == done && r.total == total)
            return;
        if (!r.bars || r.filesDone != filesDone || r.filesTotal != filesTotal)
            // The text under the bars, for readers of the cell.
            r.status = ToQt(Format("%d of %d files", filesDone, filesTotal));
        r.bars = true;
        r.filesDone = filesDone;
        r.filesTotal = filesTotal;
        r.done = done;
        r.total = total;
        m_model.Changed(m_activeRow, 1);
    } else {
        EndBars(m_activeRow);
        SetStatusText(m_activeRow, m_stateText);
    }
}

void CTransferStatusListCtrl::EndBars(int row)
{
    auto& r = m_model.Rows()[row];
    if (!r.bars) return;
    r.bars = false;
    m_model.Changed(row, 1);
}

void CTransferStatusListCtrl::OnStateEntered(std::int32_t, const std::string& state)
{
    m_stateText = ToQt(state);
    if (m_activeRow >= 0 && !m_model.Rows()[m_activeRow].bars) SetStatusText(m_activeRow, m_stateText);
}

bool CTransferStatusListCtrl::OnConfirmContinue(std::int32_t, std::int32_t id, const std::string&,
                                                const std::string& question)
{
    const STransferJob* job = m_manager.GetTransfer(id);
    std::string text = question;
    if (job) {
        if (job->kind == STransferJob::kReceiveProject)
            text = Format("Receiving %s from %s [%d:%d]:\n\n%s", job->path.c_str(), job->deviceName.c_str(),
                          job->device, job->system, question.c_str());
        else
            text = Format("Sending %s to %s [%d:%d]:\n\n%s", job->name.c_str(), job->deviceName.c_str(), job->device,
                          job->system, question.c_str());
    }
    return Ask(m_prompt, text, MB_OKCANCEL | MB_ICONWARNING) != IDCANCEL;
}

void CTransferStatusListCtrl::OnTransferError(std::int32_t connection, std::int32_t id, const std::string& state,
                                              const std::string& message)
{
    const STransferJob* job = m_manager.GetTransfer(id);
    // A connection that did not open posts the connecting state's error with
    // no job and no text: whoever asked for it has already said so ("Failed
    // to Connect"), and a second box would name only the state. Every other
    // error is shown, with or without a text.
    if (!job && message.empty() && state == CHaldenTransport::GetStateName(CHaldenTransport::kStateConnecting))
        return;
    std::string text;
    if (job) {
        if (job->kind == STransferJob::kReceiveProject)
            text = Format("Error performing action %s while receiving\n%s from %s [%d:%d]:\n\n%s", state.c_str(),
                          job->path.c_str(), job->deviceName.c_str(), job->device, job->system, message.c_str());
        else
            text = Format("Error performing action %s while sending\n%s to %s [%d:%d]:\n\n%s", state.c_str(),
                          job->path.c_str(), job->deviceName.c_str(), job->device, job->system, message.c_str());
    } else if (const SSavedConnection* saved = m_manager.GetConnection(connection)) {
        text = Format("Error performing action %s on connection %s:\n\n%s", state.c_str(), saved->name.c_str(),
                      message.c_str());
    } else {
        text = Format("Error performing action %s:\n\n%s", state.c_str(), message.c_str());
    }
    // Each post carries its own text.
    if (m_poster) m_poster(text, MB_ICONERROR);
}

void CTransferStatusListCtrl::OnConnectionLost(std::int32_t connection)
{
    const SSavedConnection* saved = m_manager.GetConnection(connection);
    if (!saved) return;
    if (m_poster) m_poster(Format("Connection to %s lost.", saved->name.c_str()), MB_ICONERROR);
}
