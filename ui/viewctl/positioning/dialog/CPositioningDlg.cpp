#include "ui/viewctl/positioning/dialog/CPositioningDlg.h"

#include "model/core/PropertyIds.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/positioning/CPositioningMgr.h"
#include "ui/viewctl/positioning/dialog/CPositioningCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

const char* const kAnchors[] = {"top-left",    "top-middle",    "top-right",    "center-left", "center-middle",
                                "center-right", "bottom-left", "bottom-middle", "bottom-right"};

}  // namespace

CPositioningDlg::CPositioningDlg(CPositioningMgr* manager, const Services& services, QWidget* parent,
                                 std::int32_t preselect)
    : QDialog(parent), m_manager(manager), m_services(services)
{
    setObjectName(QStringLiteral("PositioningDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    if (m_manager != nullptr) {
        m_services.view.panelAccess = m_manager->PanelAccess();
        m_services.view.folder = m_manager->ProjectFolder();
    }
    m_area = new QScrollArea(this);
    m_area->setMinimumSize(520, 420);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setWidgetResizable(false);

    auto* nudgeBox = new QGroupBox(QStringLiteral("Nudge"), this);
    auto* nudge = new QGridLayout(nudgeBox);
    static const char* const kNudges[] = {"o", "^", ">", "v", "<"};
    static const int kCells[][2] = {{1, 1}, {0, 1}, {1, 2}, {2, 1}, {1, 0}};
    for (int d = 0; d < 5; ++d) {
        m_nudge[d] = new QPushButton(QString::fromLatin1(kNudges[d]), nudgeBox);
        m_nudge[d]->setFixedWidth(32);
        nudge->addWidget(m_nudge[d], kCells[d][0], kCells[d][1]);
        connect(m_nudge[d], &QPushButton::clicked, this, [this, d] {
            if (m_ctrl != nullptr) m_ctrl->Nudge(d, d == 0 ? 1 : m_step->value());
        });
    }
    m_step = new QSpinBox(nudgeBox);
    m_step->setRange(1, 50);
    m_step->setValue(1);
    nudge->addWidget(new QLabel(QStringLiteral("Pixels"), nudgeBox), 3, 0);
    nudge->addWidget(m_step, 3, 1, 1, 2);

    auto* viewBox = new QGroupBox(QStringLiteral("View"), this);
    auto* viewLayout = new QVBoxLayout(viewBox);
    m_states = new QListWidget(viewBox);
    m_prev = new QPushButton(QStringLiteral("&Prev"), viewBox);
    m_next = new QPushButton(QStringLiteral("&Next"), viewBox);
    auto* prevNext = new QHBoxLayout;
    prevNext->addWidget(m_prev);
    prevNext->addWidget(m_next);
    viewLayout->addWidget(m_states);
    viewLayout->addLayout(prevNext);
    m_back = new QPushButton(QStringLiteral("Send to &Back"), this);
    m_front = new QPushButton(QStringLiteral("Bring to &Front"), this);
    auto* justBox = new QGroupBox(QStringLiteral("Justification"), this);
    auto* justLayout = new QVBoxLayout(justBox);
    m_justification = new QComboBox(justBox);
    for (int i = 0; i < 9; ++i) m_justification->addItem(QString::fromLatin1(kAnchors[i]), i + 1);
    m_justification->setCurrentIndex(-1);
    justLayout->addWidget(m_justification);
    m_applyAll = new QCheckBox(QStringLiteral("Apply to &All"), this);
    m_itemKind = new QLabel(this);
    m_itemPos = new QLabel(this);
    m_cursor = new QLabel(this);
    m_errors = new QPlainTextEdit(this);
    m_errors->setReadOnly(true);
    m_errors->setMaximumHeight(48);
    QPalette red = m_errors->palette();
    red.setColor(QPalette::Text, Qt::red);
    m_errors->setPalette(red);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(nudgeBox);
    side->addWidget(viewBox, 1);
    side->addWidget(m_back);
    side->addWidget(m_front);
    side->addWidget(justBox);
    side->addWidget(m_applyAll);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(new QLabel(QStringLiteral("Item"), this));
    itemRow->addWidget(m_itemKind);
    itemRow->addWidget(m_itemPos, 1);
    itemRow->addWidget(new QLabel(QStringLiteral("Cursor"), this));
    itemRow->addWidget(m_cursor, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_area, 1);
    left->addLayout(itemRow);
    left->addWidget(m_errors);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);

    connect(m_states, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_current) ShowState(m_states->item(row)->data(Qt::UserRole).toInt());
    });
    connect(m_prev, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { Move(1); });
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_ctrl != nullptr) m_ctrl->SendToBack();
    });
    connect(m_front, &QPushButton::clicked, this, [this] {
        if (m_ctrl != nullptr) m_ctrl->BringToFront();
    });
    connect(m_justification, &QComboBox::activated, this, [this](int index) {
        const int anchor = m_justification->itemData(index).toInt();
        if (m_ctrl != nullptr && anchor >= 1 && anchor <= 9) m_ctrl->ApplyJustification(anchor);
    });

    if (m_manager != nullptr) {
        for (std::int32_t i = 0; i < m_manager->GetStateCount(); ++i) {
            auto* line = new QListWidgetItem(ToQt(m_manager->GetState(i)->GetDisplayName()), m_states);
            line->setData(Qt::UserRole, i);
        }
        m_applyAll->setChecked(m_manager->CanApplyToAll());
        m_applyAll->setEnabled(m_manager->CanApplyToAll());
        if (m_manager->GetStateCount() > 0) {
            m_states->setCurrentRow(m_manager->FirstShown());
            ShowState(m_manager->FirstShown());
        }
    } else {
        m_applyAll->setEnabled(false);
    }
    SetItemFields(1, 0, 0);
    if (m_ctrl != nullptr) {
        if (preselect >= kPropStateTextJustification && preselect <= kPropStateTextYOffset)
            m_ctrl->SelectItem(CPositioningView::kText, 0);
        else if (preselect >= kPropBitmapJustification && preselect <= kPropBitmapYOffset)
            m_ctrl->SelectItem(CPositioningView::kBitmap, 1);
        m_ctrl->setFocus();
    }
    UpdateItemControls();
}

void CPositioningDlg::Move(std::int32_t by)
{
    const int row = m_states->currentRow() + by;
    if (row < 0 || row >= m_states->count()) return;
    m_states->setCurrentRow(row);
}

void CPositioningDlg::ShowState(std::int32_t index)
{
    CPositioningState* state = m_manager != nullptr ? m_manager->GetState(index) : nullptr;
    if (state == nullptr) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_current = index;
    m_errors->clear();
    setWindowTitle(ToQt(state->GetDisplayName()) + (state->AnyChanged() ? QStringLiteral("*") : QString()));
    delete m_area->takeWidget();
    m_ctrl = new CPositioningCtrl(m_services.view, state, nullptr);
    connect(m_ctrl, &CPositioningCtrl::report, this,
            [this](int code, const CPositioningView::EditRecord& record) { OnReport(code, record); });
    m_area->setWidget(m_ctrl);
    m_ctrl->Load();
    m_prev->setEnabled(index > 0);
    m_next->setEnabled(index < m_manager->GetStateCount() - 1);
    SetItemFields(1, 0, 0);
    m_cursor->clear();
    UpdateItemControls();
    QApplication::restoreOverrideCursor();
}

void CPositioningDlg::SetItemFields(std::int32_t kind, std::int32_t x, std::int32_t y)
{
    m_itemKind->setText(kind == 2 ? QStringLiteral("Image") : kind == 3 ? QStringLiteral("Text") : QString());
    if (kind == 2 || kind == 3)
        m_itemPos->setText(QStringLiteral("%1, %2").arg(static_cast<std::int16_t>(x)).arg(static_cast<std::int16_t>(y)));
    else
        m_itemPos->clear();
}

std::string CPositioningDlg::ErrorText() const { return m_errors->toPlainText().toStdString(); }

std::string CPositioningDlg::ItemText() const
{
    return (m_itemKind->text() + QLatin1Char(' ') + m_itemPos->text()).trimmed().toStdString();
}

void CPositioningDlg::UpdateItemControls()
{
    const std::vector<std::int32_t> selected = m_ctrl != nullptr ? m_ctrl->GetSelectedItems() : std::vector<std::int32_t>();
    const bool any = !selected.empty();
    for (QPushButton* b : m_nudge) b->setEnabled(any);
    m_justification->setEnabled(any);
    m_back->setEnabled(selected.size() == 1);
    m_front->setEnabled(selected.size() == 1);
    m_justification->setCurrentIndex(-1);
    CPositioningState* state = m_manager != nullptr ? m_manager->GetState(m_current) : nullptr;
    if (selected.size() == 1 && state != nullptr) {
        const std::int32_t id = selected.front();
        std::int32_t j = 0;
        if (CPositioningView::KindOf(id) == CPositioningView::kText) j = state->TextJustification();
        else if (const auto* b = state->BitmapEntry(CPositioningView::EntryOf(id))) j = b->justification;
        // "absolute" and "scale to fit" show no anchor.
        m_justification->setCurrentIndex(j >= 1 && j <= 9 ? j - 1 : -1);
    }
}

void CPositioningDlg::OnReport(int code, const CPositioningView::EditRecord& r)
{
    CPositioningState* state = m_manager != nullptr ? m_manager->GetState(m_current) : nullptr;
    switch (code) {
    case CPositioningView::kMoved:
    case CPositioningView::kReanchored: {
        if (state == nullptr || (r.kind != 2 && r.kind != 3)) return;
        if (!windowTitle().endsWith(QLatin1Char('*'))) setWindowTitle(windowTitle() + QLatin1Char('*'));
        if (m_applyAll->isChecked()) m_manager->ApplyToAll(r.kind, r.entry, *state);
        if (r.kind == 3) SetItemFields(3, state->TextX(), state->TextY());
        else if (const auto* b = state->BitmapEntry(r.entry)) SetItemFields(2, b->x, b->y);
        UpdateItemControls();
        break;
    }
    case CPositioningView::kSelected:
    case CPositioningView::kDeselected: UpdateItemControls(); break;
    case CPositioningView::kOverItem: SetItemFields(r.kind, r.x, r.y); break;
    case CPositioningView::kPointer: m_cursor->setText(QStringLiteral("%1, %2").arg(r.x).arg(r.y)); break;
    case CPositioningView::kDoesNotFit: {
        const char* item = r.kind == 3 ? "Button Text" : r.kind == 2 ? "Button Bitmap Image" : "Unknown";
        std::string side;
        if (r.flags & 1) side = (r.flags & 2) ? "top-left" : "top";
        else if (r.flags & 2) side = "left";
        else if (r.flags & 4) side = (r.flags & 8) ? "bottom-right" : "bottom";
        else side = "right";
        const QString line = QStringLiteral("Error  :  The %1 position exceeds the %2 boundary of the view.")
                                 .arg(QString::fromLatin1(item), QString::fromStdString(side));
        QString text = m_errors->toPlainText();
        m_errors->setPlainText(text.isEmpty() ? line : text + QStringLiteral("\n") + line);
        break;
    }
    default: break;
    }
}
