#include "ui/editors/actions/CActionSingleDlg.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/panel/PageFlipOrigins.h"
#include "ui/editors/actions/ActionText.h"
#include "ui/editors/actions/CLaunchActionListEntry.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Ravlin5 {

namespace {

std::vector<const PROPERTYENUMENTRY*> VisibleValues(std::int32_t propertyId)
{
    std::vector<const PROPERTYENUMENTRY*> out;
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(propertyId, &d) != S_OK || d == nullptr || d->enumeration == nullptr) return out;
    for (const PROPERTYENUMENTRY* e = d->enumeration; e->name != nullptr; ++e)
        if (e->hidden == 0) out.push_back(e);
    return out;
}

}  // namespace

CActionSingleDlg::CActionSingleDlg(std::int32_t kind, std::int32_t panelId, const CActionListEntry* initial,
                                   CQ7DocManager* documents, QWidget* parent)
    : QDialog(parent), m_documents(documents), m_kind(kind), m_panelId(panelId)
{
    setObjectName(QStringLiteral("FindAction"));
    setWindowTitle(QStringLiteral("Find Action"));
    m_entry = MakeActionEntry(kind);
    if (initial != nullptr && initial->GetKind() == kind) m_entry = initial->Clone();
    if (kind == 5 && m_documents != nullptr) {
        VARIANT type;
        if (m_documents->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
            type.vt() == VT_BSTR) {
            const std::string name = type.bstrVal();
            VARIANT has;
            m_animationsSupported = m_documents->GetPanelTypeProperty(kPropPanelTypeHasPageFlipAnimations, &has,
                                                                      &name) == S_OK &&
                                    has.vt() == VT_BOOL && has.boolVal() == VARIANT_TRUE;
        }
    }
    LoadPanelLists();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_typeEdit = new QLineEdit(this);
    m_typeEdit->setReadOnly(true);
    m_typeEdit->setProperty("controlId", 1504);
    m_typeEdit->setText(ToQt(CActionListEntry::EnumName(kPropActionType, kind)));
    m_pageFlipButton = new QPushButton(this);
    m_pageFlipButton->setProperty("controlId", 1673);
    m_launchButton = new QPushButton(this);
    m_launchButton->setProperty("controlId", 1680);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_typeEdit);
    typeRow->addWidget(m_pageFlipButton);
    typeRow->addWidget(m_launchButton);
    form->addRow(QStringLiteral("Type:"), typeRow);
    m_portCombo = new QComboBox(this);
    m_portCombo->setEditable(true);
    m_portCombo->setProperty("controlId", 1678);
    for (int port = 0; port <= 100; ++port) m_portCombo->addItem(QString::number(port), port);
    form->addRow(QStringLiteral("Port:"), m_portCombo);
    m_valueEditor = new QPlainTextEdit(this);
    m_valueEditor->setProperty("controlId", 1679);
    m_valueEditor->setMaximumHeight(70);
    m_valueCombo = new QComboBox(this);
    m_valueCombo->setProperty("controlId", 1169);
    m_passwordCombo = new QComboBox(this);
    m_passwordCombo->setProperty("controlId", 1641);
    for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionPgFlipPassword))
        m_passwordCombo->addItem(QString::fromLatin1(e->name));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_valueEditor);
    valueRow->addWidget(m_valueCombo, 6);
    valueRow->addWidget(m_passwordCombo, 4);
    form->addRow(QStringLiteral("Value:"), valueRow);
    layout->addLayout(form);

    m_animationsLabel = new QLabel(QStringLiteral("Page Flip Animations"), this);
    layout->addWidget(m_animationsLabel);
    auto* animationRow = new QHBoxLayout;
    m_animations = new QListWidget(this);
    m_animations->setMaximumHeight(90);
    if (m_animationsSupported) {
        for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionPgFlipAnimation)) {
            auto* item = new QListWidgetItem(QString::fromLatin1(e->name), m_animations);
            item->setData(Qt::UserRole, e->value);
        }
    } else {
        new QListWidgetItem(QStringLiteral("<none>"), m_animations);
    }
    m_animations->setCurrentRow(0);
    animationRow->addWidget(m_animations);
    auto* originBox = new QGroupBox(QStringLiteral("Origin"), this);
    auto* originLayout = new QGridLayout(originBox);
    const struct {
        const char* text;
        std::int32_t origin;
        int row, column;
    } origins[] = {{"&Left", 4, 1, 0}, {"&Right", 5, 1, 2}, {"&Top", 2, 0, 1}, {"&Bottom", 3, 2, 1}, {"Center", 1, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        m_origins[i] = new QRadioButton(QString::fromLatin1(origins[i].text), originBox);
        originLayout->addWidget(m_origins[i], origins[i].row, origins[i].column);
        const std::int32_t origin = origins[i].origin;
        if (origin != 1)
            connect(m_origins[i], &QRadioButton::clicked, this, [this, origin] {
                if (CPgFlipctionListEntry* f = PageFlip(); f != nullptr && f->IsAnimated()) f->SetOrigin(origin);
            });
    }
    animationRow->addWidget(originBox);
    m_durationLabel = new QLabel(QStringLiteral("Duration:"), this);
    m_duration = new QLineEdit(QStringLiteral("15"), this);
    m_duration->setMaximumWidth(50);
    animationRow->addWidget(m_durationLabel);
    animationRow->addWidget(m_duration);
    layout->addLayout(animationRow);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CActionSingleDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CActionSingleDlg::reject);
    layout->addWidget(box);

    connect(m_valueCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) m_entry->SetValueText(FromQt(m_valueCombo->itemText(index)));
    });
    connect(m_passwordCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (CPgFlipctionListEntry* f = PageFlip(); f != nullptr && index >= 0)
            f->SetPasswordByName(FromQt(m_passwordCombo->itemText(index)));
    });
    connect(m_portCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_entry->SetPort(m_portCombo->itemData(index).toInt()); });
    connect(m_animations, &QListWidget::currentRowChanged, this, [this] {
        CPgFlipctionListEntry* f = PageFlip();
        const QListWidgetItem* item = m_animations->currentItem();
        if (f == nullptr || !f->IsAnimated() || item == nullptr) return;
        const std::int32_t animation = item->data(Qt::UserRole).toInt();
        f->SetAnimation(animation);
        if (!IsPageFlipOriginValid(animation, f->GetOrigin())) f->SetOrigin(GetDefaultPageFlipOrigin(animation));
        m_pageFlipButton->setText(ToQt(f->GetKindText()));
        LayoutPageFlip();
        UpdateAnimationControls();
    });
    connect(m_duration, &QLineEdit::textEdited, this, [this] {
        if (CPgFlipctionListEntry* f = PageFlip(); f != nullptr && m_animationsSupported && f->IsAnimated())
            f->SetDuration(m_duration->text().toInt());
    });

    // The controls by kind.
    const int port = m_portCombo->findData(m_entry->GetPort());
    m_portCombo->setCurrentIndex(port >= 0 ? port : 1);
    m_passwordCombo->hide();
    m_portCombo->setEnabled(kind == 1 || kind == 2);
    std::string description;
    m_entry->GetDescription(&description, false);
    BuildMenu();
    if (kind == 3) {
        auto* launch = static_cast<CLaunchActionListEntry*>(m_entry.get());
        m_valueEditor->setReadOnly(true);
        m_valueEditor->setPlainText(ToQt(m_entry->GetValueText()));
        m_pageFlipButton->hide();
        m_typeEdit->hide();
        m_launchButton->setText(ToQt(launch->GetKindText()));
        m_launchButton->setMenu(m_menu);
        FillValueCombo();
        const bool noTarget = launch->GetLaunchAction() >= 3 && launch->GetLaunchAction() <= 5;
        m_valueEditor->setVisible(noTarget);
        m_valueCombo->setVisible(!noTarget);
    } else if (kind == 5) {
        CPgFlipctionListEntry* flip = PageFlip();
        m_valueEditor->setReadOnly(true);
        m_valueEditor->setPlainText(ToQt(m_entry->GetValueText()));
        m_launchButton->hide();
        m_typeEdit->hide();
        m_pageFlipButton->setText(ToQt(flip->GetKindText()));
        m_pageFlipButton->setMenu(m_menu);
        FillValueCombo();
        const bool noTarget = CPgFlipctionListEntry::HasNoTarget(flip->GetFlipAction());
        m_valueEditor->setVisible(noTarget);
        m_valueCombo->setVisible(!noTarget);
        LayoutPageFlip();
    } else {
        m_pageFlipButton->hide();
        m_launchButton->hide();
        m_valueCombo->hide();
        m_valueEditor->setPlainText(ToQt(kind == 4 ? description : m_entry->GetValueText()));
        if (kind == 4) m_valueEditor->setReadOnly(true);
    }
    UpdateAnimationControls();
}

CActionSingleDlg::~CActionSingleDlg() = default;

CPgFlipctionListEntry* CActionSingleDlg::PageFlip() const { return dynamic_cast<CPgFlipctionListEntry*>(m_entry.get()); }

void CActionSingleDlg::LoadPanelLists()
{
    if (m_documents == nullptr || m_panelId <= 0) return;
    std::vector<CPageFileList> pages;
    if (m_documents->GetPageList(m_panelId, &pages) == S_OK)
        for (const CPageFileList& p : pages) m_pages.push_back(p.EntryName());
    std::vector<CPageFileList> popups;
    if (m_documents->GetPopupPageList(m_panelId, &popups, VARIANT_TRUE, VARIANT_TRUE) == S_OK)
        for (const CPageFileList& p : popups) {
            std::int32_t type = 0;
            if (m_documents->GetPopupType(m_panelId, p.EntryPageID(), &type) == S_OK && type == 1)
                m_standardPopups.push_back(p.EntryName());
        }
    std::vector<CQ7PopupGroup> groups;
    if (m_documents->GetPopupGroupList(m_panelId, &groups) == S_OK)
        for (const CQ7PopupGroup& g : groups) {
            std::string name;
            if (g.GetName(&name) == S_OK) m_popupGroups.push_back(name);
        }
    std::vector<CPageFileList> windows;
    m_documents->GetAppWindowFileEntries(m_panelId, &windows);
    for (const CPageFileList& w : windows) m_appWindows.push_back(w.EntryName());
}

void CActionSingleDlg::BuildMenu()
{
    m_menu = new QMenu(this);
    if (m_kind == 3) {
        for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionLaunchAction)) {
            const std::int32_t v = e->value;
            QAction* a = m_menu->addAction(QString::fromLatin1(e->name), this, [this, v] { OnLaunchAction(v); });
            a->setData(v);
            a->setEnabled(!((v == 1 || v == 2) && m_appWindows.empty()));
        }
    } else if (m_kind == 5) {
        const bool fewPages = m_pages.size() < 2;
        for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionAction)) {
            const std::int32_t v = e->value;
            if (v == 9) continue;
            if ((v == 10 || v == 11) && (fewPages || !m_animationsSupported)) continue;
            bool grayed = false;
            if (v == 1 || v == 2 || v == 12) grayed = fewPages;
            if (v >= 3 && v <= 5) grayed = m_standardPopups.empty();
            if (v == 6) grayed = m_popupGroups.empty();
            QAction* a = m_menu->addAction(QString::fromLatin1(e->name), this, [this, v] { OnPageFlipAction(v); });
            a->setData(v);
            a->setEnabled(!grayed);
        }
    }
}

void CActionSingleDlg::FillValueCombo()
{
    m_valueCombo->clear();
    const std::vector<std::string>* names = nullptr;
    if (m_kind == 3) {
        names = &m_appWindows;
    } else if (const CPgFlipctionListEntry* flip = PageFlip()) {
        const std::int32_t a = flip->GetFlipAction();
        if (a == 1 || a == 7 || a == 9 || a == 10 || a == 12)
            names = &m_pages;
        else if (a >= 3 && a <= 5)
            names = &m_standardPopups;
        else if (a == 6)
            names = &m_popupGroups;
    }
    if (names != nullptr) {
        for (const std::string& n : *names) m_valueCombo->addItem(ToQt(n));
    } else if (m_kind != 5) {
        m_valueCombo->addItem(QStringLiteral("n/a"));
    }
    const int found = m_valueCombo->findText(ToQt(m_entry->GetValueText()), Qt::MatchStartsWith);
    m_valueCombo->setCurrentIndex(found >= 0 ? found : (m_valueCombo->count() > 0 ? 0 : -1));
}

void CActionSingleDlg::OnLaunchAction(std::int32_t launchAction)
{
    auto* launch = dynamic_cast<CLaunchActionListEntry*>(m_entry.get());
    if (launch == nullptr || launch->GetLaunchAction() == launchAction) return;
    launch->SetLaunchAction(launchAction);
    m_launchButton->setText(ToQt(launch->GetKindText()));
    FillValueCombo();
    if (launchAction >= 3 && launchAction <= 5) {
        launch->SetValueText("n/a");
        m_valueEditor->setPlainText(QStringLiteral("n/a"));
        m_valueEditor->show();
        m_valueCombo->hide();
    } else {
        m_valueCombo->show();
        m_valueEditor->hide();
        if (!m_appWindows.empty()) launch->SetValueText(m_appWindows.front());
    }
}

void CActionSingleDlg::OnPageFlipAction(std::int32_t flipAction)
{
    CPgFlipctionListEntry* flip = PageFlip();
    if (flip == nullptr || flip->GetFlipAction() == flipAction) return;
    flip->SetFlipAction(flipAction);
    FillValueCombo();
    if (CPgFlipctionListEntry::HasNoTarget(flipAction)) {
        flip->SetValueText("n/a");
        m_valueEditor->setPlainText(QStringLiteral("n/a"));
        m_valueEditor->show();
        m_valueCombo->hide();
    } else {
        m_valueCombo->show();
        m_valueEditor->hide();
        const auto firstOf = [](const std::vector<std::string>& v) { return v.empty() ? std::string() : v.front(); };
        if (flipAction >= 3 && flipAction <= 5)
            flip->SetValueText(firstOf(m_standardPopups));
        else if (flipAction == 6)
            flip->SetValueText(firstOf(m_popupGroups));
        else
            flip->SetValueText(firstOf(m_pages));
        if (m_valueCombo->currentIndex() >= 0) flip->SetValueText(FromQt(m_valueCombo->currentText()));
        if (flipAction == CPgFlipctionListEntry::kPasswordProtected)
            flip->SetPasswordByName(FromQt(m_passwordCombo->currentText()));
    }
    if (!flip->IsAnimated()) {
        flip->SetAnimation(0);
        flip->SetOrigin(0);
        flip->SetDuration(CPgFlipctionListEntry::kDefaultDuration);
    } else {
        const QListWidgetItem* item = m_animations->currentItem();
        const std::int32_t animation = item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
        flip->SetAnimation(animation);
        if (!IsPageFlipOriginValid(animation, flip->GetOrigin())) flip->SetOrigin(GetDefaultPageFlipOrigin(animation));
    }
    m_pageFlipButton->setText(ToQt(flip->GetKindText()));
    LayoutPageFlip();
    UpdateAnimationControls();
}

void CActionSingleDlg::LayoutPageFlip()
{
    CPgFlipctionListEntry* flip = PageFlip();
    if (flip == nullptr) return;
    m_passwordCombo->setVisible(flip->GetFlipAction() == CPgFlipctionListEntry::kPasswordProtected);
    if (flip->GetPassword() > 0) m_passwordCombo->setCurrentIndex(flip->GetPassword() - 1);
    if (!flip->IsAnimated()) {
        m_duration->setText(QString::number(CPgFlipctionListEntry::kDefaultDuration));
        return;
    }
    int row = 0;
    for (int i = 0; i < m_animations->count(); ++i)
        if (m_animations->item(i)->data(Qt::UserRole).toInt() == flip->GetAnimation()) row = i;
    m_animations->blockSignals(true);
    m_animations->setCurrentRow(row);
    m_animations->blockSignals(false);
    const std::int32_t origin = flip->GetOrigin();
    m_origins[origin == 4 ? 0 : origin == 5 ? 1 : origin == 2 ? 2 : origin == 3 ? 3 : 4]->setChecked(true);
    m_duration->setText(QString::number(flip->GetDuration()));
}

void CActionSingleDlg::UpdateAnimationControls()
{
    const CPgFlipctionListEntry* flip = PageFlip();
    const bool shown = m_animationsSupported;
    const bool enabled = flip != nullptr && flip->IsAnimated();
    for (QWidget* w : {static_cast<QWidget*>(m_animationsLabel), static_cast<QWidget*>(m_animations),
                       static_cast<QWidget*>(m_durationLabel), static_cast<QWidget*>(m_duration)}) {
        w->setVisible(shown);
        w->setEnabled(enabled);
    }
    const bool originFree = enabled && IsPageFlipOriginFixed(flip->GetAnimation()) == 0;
    for (QRadioButton* r : m_origins) {
        r->setVisible(shown);
        r->setEnabled(originFree);
    }
    if (QWidget* group = m_origins[0]->parentWidget()) group->setVisible(shown);
}

void CActionSingleDlg::accept()
{
    if (m_kind == 1 || m_kind == 2) {
        QString text = m_valueEditor->toPlainText();
        text.replace(QChar('\r'), QChar('\n'));
        m_entry->SetValueText(FromQt(text));
        const int index = m_portCombo->currentIndex();
        if (index >= 0 && m_portCombo->itemText(index) == m_portCombo->currentText())
            m_entry->SetPort(m_portCombo->itemData(index).toInt());
        else
            m_entry->SetPort(m_portCombo->currentText().toInt());
    }
    QDialog::accept();
}

}  // namespace Ravlin5
