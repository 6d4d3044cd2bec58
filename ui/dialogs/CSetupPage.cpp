/*
 * Shows and edits a panel's setup values, which the caller puts into m_fields through GetFields
 * before the page is shown. SetUp builds the controls, fills the combo lists from the panel type
 * and the document manager, and then lets LoadControls put the fields into the controls. Page
 * choices and popup edits go back into m_fields as the user makes them, while strings, counts and
 * rates wait for ReadControls. SetPanel has to come before SetUp, because the page lists and the
 * limit on popups depend on its panel.
 */
#include "ui/dialogs/CSetupPage.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "ui/dialogs/CAddPowerUpPopupDialog.h"
#include "ui/dialogs/CRangeEdit.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/ProjectDialogTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cctype>
#include <memory>

using namespace ProjectDialogTexts;

namespace Ravlin5 {

namespace {
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The refresh rate a text offers: its leading number ("75 Hz" and "75"
// both 75); 0 when it starts with no digit.
std::int32_t RateOfText(const std::string& text)
{
    std::int32_t value = 0;
    // The size test runs before the multiplication, so the largest result is 100000 * 10 + 9 =
    // 1000009 and a long run of digits cannot overflow. For "75 Hz" the value goes 7, 75 and the
    // space ends the loop.
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 100000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

// The control pointers stay null here; LoadControls, ReadControls and the Take methods use them
// unchecked, so SetUp has to run first.
CSetupPage::CSetupPage(const CProjectDialogServices& services, QWidget* parent) : CProjectPropertyPage(services, parent)
{
    setObjectName(QStringLiteral("setupPage"));
}

// Must run once, as Qt refuses a second layout on the same widget. The controls get Qt parents
// that own and delete them, so the class needs no delete.
void CSetupPage::BuildControls()
{
    auto* grid = new QGridLayout(this);
    auto* pages = new QFormLayout;
    m_powerUp = new QComboBox(this);
    m_powerUp->setObjectName(QStringLiteral("powerUpPage"));
    pages->addRow(QStringLiteral("&Power up page:"), m_powerUp);
    m_popups = new QListWidget(this);
    m_popups->setObjectName(QStringLiteral("powerUpPopups"));
    auto* popupRow = new QHBoxLayout;
    popupRow->addWidget(m_popups, 1);
    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* tip, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(tip), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        buttons->addWidget(b);
        return b;
    };
    m_add = button("Add Popup", "addPopup");
    m_remove = button("Remove Popup", "removePopup");
    m_up = button("Move Popup Up", "movePopupUp");
    m_down = button("Move Popup Down", "movePopupDown");
    popupRow->addLayout(buttons);
    pages->addRow(QStringLiteral("Power up popups:"), popupRow);
    m_inactivity = new QComboBox(this);
    m_inactivity->setObjectName(QStringLiteral("inactivityPage"));
    pages->addRow(QStringLiteral("&Inactivity page:"), m_inactivity);
    m_blink = new CRangeEdit(0, 255, this);
    m_blink->setObjectName(QStringLiteral("blinkRate"));
    pages->addRow(QStringLiteral("&Feedback blink rate (10th of second):"), m_blink);
    grid->addLayout(pages, 0, 0);

    auto* panel = new QGroupBox(QStringLiteral("Panel type:"), this);
    auto* panelLayout = new QVBoxLayout(panel);
    m_product = new QLabel(panel);
    m_product->setObjectName(QStringLiteral("productName"));
    m_screenSize = new QLabel(panel);
    m_screenSize->setObjectName(QStringLiteral("screenSize"));
    m_options = new QLabel(panel);
    m_options->setObjectName(QStringLiteral("options"));
    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setMinimumSize(120, 80);
    m_picture->setWordWrap(true);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet(QStringLiteral("background: white"));
    for (QWidget* w : {static_cast<QWidget*>(m_product), static_cast<QWidget*>(m_screenSize),
                       static_cast<QWidget*>(m_options), static_cast<QWidget*>(m_picture)})
        panelLayout->addWidget(w);
    auto* refresh = new QGroupBox(QStringLiteral("&Refresh frequency"), this);
    auto* refreshLayout = new QVBoxLayout(refresh);
    m_refresh = new QComboBox(refresh);
    m_refresh->setObjectName(QStringLiteral("refreshRate"));
    refreshLayout->addWidget(m_refresh);
    panelLayout->addWidget(refresh);
    grid->addWidget(panel, 0, 1);

    auto* strings = new QGroupBox(QStringLiteral("Panel Strings"), this);
    auto* stringForm = new QFormLayout(strings);
    const auto edit = [&](const char* label, const char* name) {
        auto* e = new QLineEdit(strings);
        e->setObjectName(QString::fromLatin1(name));
        stringForm->addRow(QString::fromLatin1(label), e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return e;
    };
    m_startup = edit("Start&up:", "startupString");
    m_wakeup = edit("&Wakeup:", "wakeupString");
    m_sleep = edit("&Sleep:", "sleepString");
    m_standBy = edit("Stand-&By:", "standByString");
    m_shutdown = edit("Shut&down:", "shutdownString");
    grid->addWidget(strings, 1, 0, 1, 2);

    auto* allocation = new QGroupBox(this);
    auto* allocationLayout = new QGridLayout(allocation);
    auto* prompt = new QLabel(QString::fromLatin1(kAllocationPrompt), allocation);
    prompt->setWordWrap(true);
    allocationLayout->addWidget(prompt, 0, 0, 1, 2);
    const auto radio = [&](const char* text, const char* name, QButtonGroup* group, int row) {
        auto* r = new QRadioButton(QString::fromLatin1(text), allocation);
        r->setObjectName(QString::fromLatin1(name));
        group->addButton(r);
        allocationLayout->addWidget(r, row, 0);
        return r;
    };
    // The four radio buttons share one parent, where Qt would let only one of them be checked. Two
    // groups make ports and channels independent choices.
    auto* ports = new QButtonGroup(this);
    auto* channels = new QButtonGroup(this);
    m_portAuto = radio("Automatically calculate port allocation", "portAuto", ports, 1);
    m_portSpecify = radio("Specify port allocation", "portSpecify", ports, 2);
    m_portCount = new CRangeEdit(1, 100, allocation);
    m_portCount->setObjectName(QStringLiteral("portCount"));
    allocationLayout->addWidget(m_portCount, 2, 1);
    m_channelAuto = radio("Automatically calculate channel allocation", "channelAuto", channels, 3);
    m_channelSpecify = radio("Specify channel allocation", "channelSpecify", channels, 4);
    m_channelCount = new CRangeEdit(0, 4000, allocation);
    m_channelCount->setObjectName(QStringLiteral("channelCount"));
    allocationLayout->addWidget(m_channelCount, 4, 1);
    grid->addWidget(allocation, 2, 0, 1, 2);

    connect(m_blink, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_portCount, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_channelCount, &QLineEdit::textEdited, this, [this] { SetModified(); });
    // activated fires for a choice by the user and not for setCurrentIndex, so loading the combos
    // does not mark the page modified. textEdited and clicked behave likewise.
    connect(m_refresh, qOverload<int>(&QComboBox::activated), this, [this](int) { SetModified(); });
    connect(m_powerUp, qOverload<int>(&QComboBox::activated), this, [this](int) { TakePowerUpPage(); });
    connect(m_inactivity, qOverload<int>(&QComboBox::activated), this, [this](int) { TakeInactivityPage(); });
    connect(m_popups, &QListWidget::currentRowChanged, this, [this] { UpdatePopupButtons(); });
    connect(m_add, &QPushButton::clicked, this, [this] { AddPopups(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { RemovePopup(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MovePopup(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MovePopup(1); });
    const auto allocationChanged = [this] {
        SetModified();
        ApplyAllocationRule(m_portCount, m_portSpecify->isChecked(), true);
        ApplyAllocationRule(m_channelCount, m_channelSpecify->isChecked(), false);
    };
    for (QRadioButton* r : {m_portAuto, m_portSpecify, m_channelAuto, m_channelSpecify})
        connect(r, &QRadioButton::clicked, this, allocationChanged);
}

// The count is zeroed first, so it stays 0 without a valid panel or document manager, or when the
// list cannot be read. UpdatePopupButtons compares it with the length of the popup list.
void CSetupPage::SetPanel(std::int32_t panelId)
{
    m_panelId = panelId;
    m_popupCount = 0;
    std::vector<CPageFileList> popups;
    if (panelId > 0 && Services().docManager != nullptr &&
        Services().docManager->GetPopupPageList(panelId, &popups, VARIANT_TRUE, VARIANT_TRUE) == S_OK)
        m_popupCount = static_cast<std::int32_t>(popups.size());
}

// The order matters: the labels and lists need the controls, and LoadControls selects by text and
// by item data, so the combos must be filled before it.
void CSetupPage::SetUp()
{
    BuildControls();
    m_screenSize->setText(ToQt(Format(kScreenSize, m_fields.width, m_fields.height)));
    CQ7PPF type;
    std::string description;
    QString options;
    if (Services().FindPanelType(m_fields.panelType, &type)) {
        VARIANT image, product;
        type.GetPanelImageFile(&image, 0);
        type.GetPanelProductName(&product, 0);
        m_product->setText(ToQt(VariantText(product)));
        QPixmap pixmap;
        const std::string file = VariantText(image);
        if (!file.empty() && pixmap.load(ToQt(Services().DataFolder() + "PPFs/" + file)))
            m_picture->setPixmap(pixmap.scaled(m_picture->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            m_picture->setText(QString::fromLatin1(kNoPicture));
        if (type.HasExtension() != VARIANT_FALSE) {
            description = Trimmed(Services().PanelText(kPropPanelScreenDescription, m_panelId));
            if (!description.empty()) options = ToQt(Format(kResolutionOption, description));
        }
        const std::string key = m_fields.externalButtonsKey;
        CQ7Resolutions resolution;
        std::pair<std::string, std::string> entry;
        // The tests stop at the first failure: FindExternalButtons needs the resolution that
        // FindResolution has filled in, and entry is read after both succeeded. The default key
        // adds no text.
        if (!key.empty() && key != CQ7Resolutions::kDefaultKey &&
            type.FindResolution({m_fields.width, m_fields.height}, &resolution) == S_OK &&
            resolution.FindExternalButtons(key, &entry) == S_OK)
            options += ToQt(Format(kUsingOption, entry.first));
    }
    m_options->setText(options);
    FillRefreshList(description);
    FillPageLists();
    LoadControls();
    // An inactivity page that is empty or not listed becomes "<none>".
    TakeInactivityPage();
}

// Offers the rates of the first resolution with the panel's width and height and, when a
// description is given, that extension. With no match the combo stays empty and LoadControls
// selects index -1.
void CSetupPage::FillRefreshList(const std::string& description)
{
    m_refresh->clear();
    CQ7PPF type;
    if (!Services().FindPanelType(m_fields.panelType, &type)) return;
    std::vector<CQ7Resolutions> resolutions;
    type.GetResolutions(&resolutions);
    for (const CQ7Resolutions& r : resolutions) {
        if (r.Width() != m_fields.width || r.Height() != m_fields.height) continue;
        if (!description.empty() && ToQt(r.Extension()).compare(ToQt(description), Qt::CaseInsensitive) != 0)
            continue;
        std::vector<std::string> rates;
        r.GetRefreshRates(&rates);
        // The number goes in as item data beside the text shown: "75 Hz" carries 75, which
        // LoadControls compares and ReadControls stores.
        for (const std::string& text : rates) m_refresh->addItem(ToQt(text), RateOfText(text));
        return;
    }
}

void CSetupPage::FillPageLists()
{
    std::vector<CPageFileList> pages;
    QStringList names;
    if (Services().docManager != nullptr && Services().docManager->GetPageList(m_panelId, &pages) == S_OK)
        for (const CPageFileList& entry : pages) {
            std::string name;
            if (entry.GetName(&name) == S_OK && !name.empty()) names << ToQt(name);
        }
    names.sort(Qt::CaseInsensitive);
    // Plain list models: a project may have hundreds of pages.
    m_powerUp->setModel(new QStringListModel(names, m_powerUp));
    // Added after the sort so that it sits at index 0, the fallback for the inactivity page. The
    // power-up combo already has its own copy of the names and does not offer it.
    names.prepend(QString::fromLatin1(kNone));
    m_inactivity->setModel(new QStringListModel(names, m_inactivity));
}

// The match is by prefix and, by Qt's default, ignores case. The lists are sorted, so "main" finds
// "Main" before "Main2", but finds "Main2" when that is listed alone. An empty name skips the
// search, as it would match any text.
void CSetupPage::SelectByPrefix(QComboBox* combo, const std::string& name, int fallback)
{
    int index = -1;
    if (!name.empty()) index = combo->findText(ToQt(name), Qt::MatchStartsWith);
    // On an empty combo the fallback 0 is out of range and Qt leaves no selection, which the Take
    // methods check for.
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

void CSetupPage::LoadControls()
{
    const Fields& f = m_fields;
    SelectByPrefix(m_powerUp, f.powerUpPage, 0);
    m_popups->clear();
    for (const std::string& name : f.powerUpPopups) m_popups->addItem(ToQt(name));
    SelectByPrefix(m_inactivity, f.inactivityPage, 0);
    // Starts at the first rate and moves to the item whose data equals the stored rate. With 60
    // and 75 listed, 75 gives index 1 and 85 stays at index 0.
    int refresh = m_refresh->count() > 0 ? 0 : -1;
    for (int i = 0; i < m_refresh->count(); ++i)
        if (m_refresh->itemData(i).toInt() == f.refreshRate) refresh = i;
    m_refresh->setCurrentIndex(refresh);
    m_blink->SetValue(f.blinkRate);
    m_startup->setText(ToQt(f.startup));
    m_wakeup->setText(ToQt(f.wakeup));
    m_sleep->setText(ToQt(f.sleep));
    m_standBy->setText(ToQt(f.standBy));
    m_shutdown->setText(ToQt(f.shutdown));
    (f.specifyPortCount ? m_portSpecify : m_portAuto)->setChecked(true);
    (f.specifyChannelCount ? m_channelSpecify : m_channelAuto)->setChecked(true);
    m_portCount->SetValue(f.portCount);
    m_channelCount->SetValue(f.channelCount);
    ApplyAllocationRule(m_portCount, f.specifyPortCount, true);
    ApplyAllocationRule(m_channelCount, f.specifyChannelCount, false);
    UpdatePopupButtons();
}

// Runs on a user's choice and again from ReadControls. The comparison keeps an unchanged page from
// being marked modified, while a prefix match is completed: with "Main" stored and "Main2"
// selected, the field becomes "Main2".
void CSetupPage::TakePowerUpPage()
{
    if (m_powerUp->currentIndex() < 0) return;
    const std::string text = FromQt(m_powerUp->currentText());
    if (text == m_fields.powerUpPage) return;
    m_fields.powerUpPage = text;
    SetModified();
}

// The text of the kNone entry is stored like a page name, so an empty field becomes that text when
// SetUp calls this, and the page counts as modified.
void CSetupPage::TakeInactivityPage()
{
    if (m_inactivity->currentIndex() < 0) return;
    const std::string text = FromQt(m_inactivity->currentText());
    if (text == m_fields.inactivityPage) return;
    m_fields.inactivityPage = text;
    SetModified();
}

// Fields are written as they are read, so a false return from one of the number edits leaves the
// earlier fields already changed.
bool CSetupPage::ReadControls()
{
    Fields& f = m_fields;
    TakePowerUpPage();
    TakeInactivityPage();
    if (!m_blink->Read(Services(), &f.blinkRate)) return false;
    f.startup = FromQt(m_startup->text());
    f.wakeup = FromQt(m_wakeup->text());
    f.sleep = FromQt(m_sleep->text());
    f.standBy = FromQt(m_standBy->text());
    f.shutdown = FromQt(m_shutdown->text());
    f.specifyPortCount = m_portSpecify->isChecked();
    f.specifyChannelCount = m_channelSpecify->isChecked();
    // Runs before the counts are read, so that a hidden count is already within its edit's range.
    ApplyAllocationRule(m_portCount, f.specifyPortCount, true);
    ApplyAllocationRule(m_channelCount, f.specifyChannelCount, false);
    if (!m_portCount->Read(Services(), &f.portCount)) return false;
    if (!m_channelCount->Read(Services(), &f.channelCount)) return false;
    // A refresh list that offers nothing keeps the project's rate.
    if (m_refresh->count() > 0)
        f.refreshRate = m_refresh->currentIndex() >= 0 ? m_refresh->currentData().toInt() : kDefaultRefreshRate;
    CopyPopupList();
    return true;
}

// Shows the edit when the count is specified; otherwise hides it and forces its text into range.
// An empty port text becomes 1 and "250" becomes 100; a channel text of "-5" becomes 0. The bounds
// must match those given to the edits in BuildControls.
void CSetupPage::ApplyAllocationRule(CRangeEdit* edit, bool specify, bool port)
{
    edit->setVisible(specify);
    if (specify) return;
    bool ok = false;
    long long value = edit->text().trimmed().toLongLong(&ok);
    if (!ok) value = 0;
    if (port && value <= 0) value = 1;
    if (port && value > 100) value = 100;
    if (!port && value < 0) value = 0;
    if (!port && value > 4000) value = 4000;
    edit->setText(QString::number(value));
}

// Add is off at 100 popups or when the list is as long as the panel's popup count, but stays on
// for an empty list. Up needs a row above the current one and Down a row below: with 3 rows, row 2
// allows Up but not Down.
void CSetupPage::UpdatePopupButtons()
{
    const int n = m_popups->count();
    const int s = m_popups->currentRow();
    m_add->setEnabled(!(n > 0 && (n == kMaxPowerUpPopups || n == m_popupCount)));
    m_remove->setEnabled(n > 0 && s >= 0);
    m_up->setEnabled(n > 0 && s > 0);
    m_down->setEnabled(n > 0 && s != -1 && s < n - 1);
}

// The list widget holds the working order and this rebuilds the field from it in full, so it must
// follow a change to the rows.
void CSetupPage::CopyPopupList()
{
    m_fields.powerUpPopups.clear();
    for (int i = 0; i < m_popups->count(); ++i) m_fields.powerUpPopups.push_back(FromQt(m_popups->item(i)->text()));
}

void CSetupPage::AddPopups()
{
    CopyPopupList();
    CAddPowerUpPopupDialog dialog(Services(), m_panelId, m_fields.powerUpPopups, this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Picked().empty()) {
        const int first = m_popups->count();
        for (const std::string& name : dialog.Picked()) m_popups->addItem(ToQt(name));
        m_popups->setCurrentRow(first);
    }
    CopyPopupList();
    UpdatePopupButtons();
    SetModified();
}

void CSetupPage::RemovePopup()
{
    const int row = m_popups->currentRow();
    if (row < 0) return;
    // takeItem gives up the list's ownership, so the item has to be deleted here; the pointer does
    // that on return.
    std::unique_ptr<QListWidgetItem> removed(m_popups->takeItem(row));
    const int n = m_popups->count();
    // The popup that moved up into the gap becomes current, or else the new last one: of 3 rows,
    // removing row 0 selects row 0 and removing row 2 selects row 1.
    m_popups->setCurrentRow(n == 0 ? -1 : (row < n ? row : n - 1));
    CopyPopupList();
    UpdatePopupButtons();
    SetModified();
}

void CSetupPage::MovePopup(int step)
{
    const int row = m_popups->currentRow();
    const int target = row + step;
    // With nothing selected, row -1 plus step 1 would give target 0, so the row needs its own
    // test.
    if (row < 0 || target < 0 || target >= m_popups->count()) return;
    QListWidgetItem* item = m_popups->takeItem(row);
    // After takeItem the rows below have moved up by one, and target fits both directions: in A,
    // B, C, moving A down leaves B, C and puts A at 1, giving B, A, C.
    m_popups->insertItem(target, item);
    m_popups->setCurrentRow(target);
    CopyPopupList();
    UpdatePopupButtons();
    SetModified();
}

}  // namespace Ravlin5
