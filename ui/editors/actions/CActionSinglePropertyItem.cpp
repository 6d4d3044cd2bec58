#include "ui/editors/actions/CActionSinglePropertyItem.h"

#include "model/actions/CQ8Action.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/ActionText.h"
#include "ui/editors/actions/CActionSingleDlg.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"

#include <QPainter>

CActionSinglePropertyItem::CActionSinglePropertyItem(const std::string& name, std::int32_t panelId,
                                                     std::int32_t actionItemId, CQ7DocManager* documents)
    : CPropertyItemBase(name, VT_USERDEFINED, static_cast<std::uint32_t>(actionItemId)),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()),
      m_panelId(panelId),
      m_kind(Q8DataModel::ActionPropertyIdToType(actionItemId))
{
    SetHasButton(true);
}

CActionSinglePropertyItem::~CActionSinglePropertyItem() = default;

std::string CActionSinglePropertyItem::GetValueText() const
{
    if (!m_entry) return {};
    std::string description;
    m_entry->GetDescription(&description, true);
    return description;
}

bool CActionSinglePropertyItem::SetValue(VARIANT&, bool, bool) { return false; }

bool CActionSinglePropertyItem::CustomDraw(QPainter& painter, const QRect& valueCell)
{
    const QString text = Ravlin5::ToQt(GetValueText());
    const Qt::Alignment align = Qt::AlignVCenter | (text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(valueCell.adjusted(2, 0, -2, 0), static_cast<int>(align) | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, valueCell.width() - 4));
    return true;
}

void CActionSinglePropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) EditCriterion();
}

void CActionSinglePropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) EditCriterion();
}

void CActionSinglePropertyItem::EditCriterion()
{
    Ravlin5::CActionSingleDlg dialog(m_kind, m_panelId, m_entry.get(), m_documents, nullptr);
    const CWatch watch = Watch();
    if (dialog.exec() == QDialog::Accepted && watch.Alive()) SetEntry(dialog.Entry(), true);
    if (CPropertyListCtrl* owner = watch.Alive() ? GetOwner() : nullptr) owner->setFocus();
}

int CActionSinglePropertyItem::SetEntry(const Ravlin5::CActionListEntry* entry, bool redraw)
{
    m_entry.reset();
    if (entry != nullptr && m_kind >= 1 && m_kind <= 5 && entry->GetKind() == m_kind) m_entry = entry->Clone();
    if (redraw) Redraw();
    return 1;
}

int CActionSinglePropertyItem::SetFromItem(const CQ7DataModelItem* item, bool redraw)
{
    m_entry.reset();
    if (item == nullptr) return 0;
    std::unique_ptr<Ravlin5::CActionListEntry> entry;
    switch (item->PropertyId()) {
    case kPropActionPageFlip: entry = Ravlin5::MakeActionEntry(5); break;
    case kPropActionLaunch: entry = Ravlin5::MakeActionEntry(3); break;
    case kPropActionCommand: entry = std::make_unique<Ravlin5::CActionListEntry>(1); break;
    default: entry = std::make_unique<Ravlin5::CActionListEntry>(2); break;
    }
    // A custom item fails to read as a string entry: it is never a criterion.
    if (entry->ReadData(item) != S_OK) return 0;
    m_entry = std::move(entry);
    if (redraw) Redraw();
    return 1;
}

HRESULT CActionSinglePropertyItem::WriteCriterion(std::unique_ptr<CQ7DataModelItem>* out) const
{
    if (!m_entry) return E_FAIL;
    return m_entry->WriteData(out);
}
