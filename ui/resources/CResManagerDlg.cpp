/*
 * Builds the resource dialog, routes its commands and mirrors the state of the pages in its
 * widgets. Control runs both ways: a button, key or menu entry looks up the current tab and calls
 * that page, and the page answers through the Enable, Set and Show methods that change the buttons
 * and the status line. The constructor therefore makes the button map, the style menu and the
 * status label before the pages that use them. Preferences are read during construction and
 * written back in done, where accepting and rejecting meet. Dynamic images and sounds may be
 * absent, so their pointers are tested before use.
 */
#include "ui/resources/CResManagerDlg.h"

#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/resources/CImagePreviewDlg.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/resources/CResManDynImagePage.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResManSoundPage.h"
#include "ui/resources/CResMgrDynDataPage.h"
#include "ui/resources/CResPropertyPage.h"

#include <QActionGroup>
#include <QEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

struct ButtonRow {
    int id;
    const char* text;
    bool startsDisabled;
};

// The order here is the order from left to right in the toolbar. An ampersand marks the mnemonic,
// so "Cu&t" answers to Alt+T while the button is enabled. Ids must differ, since each is also the
// key in m_buttons.
const ButtonRow kButtons[] = {
    {CResManagerDlg::kCut, "Cu&t", true},         {CResManagerDlg::kCopy, "&Copy", true},
    {CResManagerDlg::kPaste, "&Paste", true},     {CResManagerDlg::kDelete, "&Delete", false},
    {CResManagerDlg::kRename, "Re&name", false},  {CResManagerDlg::kUndo, "&Undo", false},
    {CResManagerDlg::kRedo, "&Redo", false},      {CResManagerDlg::kImport, "&Import", false},
    {CResManagerDlg::kExport, "E&xport", false},  {CResManagerDlg::kDataMaps, "Data &Maps", false},
    {CResManagerDlg::kListStyle, "&List Style", false},
};

struct KeyRow {
    const char* key;
    int id;
};

// Select all and the two sorts have a key but no button: Button returns null for their ids, while
// RunCommand still carries them out.
const KeyRow kKeys[] = {
    {"Del", CResManagerDlg::kDelete},      {"F2", CResManagerDlg::kRename},     {"Ctrl+C", CResManagerDlg::kCopy},
    {"Ctrl+X", CResManagerDlg::kCut},      {"Ctrl+V", CResManagerDlg::kPaste},  {"Ctrl+Z", CResManagerDlg::kUndo},
    {"Ctrl+Y", CResManagerDlg::kRedo},     {"Ctrl+I", CResManagerDlg::kImport}, {"Ctrl+E", CResManagerDlg::kExport},
    {"Alt+A", CResManagerDlg::kSelectAll}, {"Alt+S", CResManagerDlg::kSortUp},  {"Alt+O", CResManagerDlg::kSortDown},
};

// Menu 277: List, Details, Thumbnails and the styles they stand for.
struct StyleRow {
    const char* text;
    // Stored as the action's data, which CheckListStyle compares. A further style also needs the
    // upper limit there raised.
    int style;
};
const StyleRow kStyles[] = {{"List", 0}, {"Details", 1}, {"Thumbnails", 2}};

}  // namespace

// The services are kept by reference and done still reads the preferences through them, so the
// caller's object must outlive the dialog. The widgets made with new belong to their Qt parents,
// which delete them.
CResManagerDlg::CResManagerDlg(const CResourceServices& services, std::int32_t panelId, QWidget* parent)
    : QDialog(parent), m_services(services), m_panelId(panelId)
{
    setObjectName(QStringLiteral("ResManagerDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    resize(860, 560);
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    for (const ButtonRow& row : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(row.text), this);
        // The name carries the command id, so Cut can be found as "Button1232".
        button->setObjectName(QStringLiteral("Button%1").arg(row.id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
        // page would then click a toolbar button.
        button->setAutoDefault(false);
        button->setEnabled(!row.startsDisabled);
        toolbar->addWidget(button);
        m_buttons[row.id] = button;
        // List Style only opens its menu; the choice reaches the page through the actions made
        // below.
        if (row.id != kListStyle) connect(button, &QPushButton::clicked, this, [this, id = row.id] { RunCommand(id); });
    }
    toolbar->addStretch(1);
    layout->addLayout(toolbar);
    m_listStyleMenu = new QMenu(this);
    // An action group is exclusive by default, so at most one style carries the check mark.
    auto* group = new QActionGroup(m_listStyleMenu);
    for (const StyleRow& row : kStyles) {
        QAction* action = m_listStyleMenu->addAction(QString::fromLatin1(row.text));
        action->setCheckable(true);
        action->setData(row.style);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, style = row.style] { SetStyleOfActivePage(style); });
    }
    m_buttons[kListStyle]->setMenu(m_listStyleMenu);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    auto* bottom = new QHBoxLayout;
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("Status"));
    m_statusLabel->setFrameShape(QFrame::Panel);
    m_statusLabel->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(m_statusLabel, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button%1").arg(kClose));
    close->setAutoDefault(false);
    // Accepting ends in done, so Close saves the preferences too.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_buttons[kClose] = close;
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // The images page always; dynamic images and sounds as the panel type
    // offers them (neither without a panel type); dynamic data always.
    bool dynamicImages = false, sounds = false;
    // Both flags stay false without a document manager, with an empty type or after a failed
    // lookup, which leaves just the two fixed tabs. The record states audio the other way round:
    // the sounds tab appears when the disabled flag is not set.
    if (CQ7DocManager* dm = services.docManager) {
        std::string type = services.PanelText(panelId, kPropPanelPanelType);
        CQ7PPF record;
        if (!type.empty() && dm->FindPanelType(&type, &record, VARIANT_FALSE) == S_OK) {
            dynamicImages = record.HasDynamicImages() != VARIANT_FALSE;
            sounds = record.IsAudioDisabled() == VARIANT_FALSE;
        }
    }
    m_images = new CResManImagePage(services, panelId, m_tabs);
    // From here on the page can reach the dialog's buttons. Its constructor ran without them.
    m_images->SetDialog(this);
    m_tabs->addTab(m_images, style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Images"));
    if (dynamicImages) {
        m_dynamicImages = new CResManDynImagePage(services, panelId, m_tabs);
        m_dynamicImages->SetDialog(this);
        m_tabs->addTab(m_dynamicImages, style()->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("Dynamic Images"));
    }
    if (sounds) {
        m_sounds = new CResManSoundPage(services, panelId, m_tabs);
        m_sounds->SetDialog(this);
        m_tabs->addTab(m_sounds, style()->standardIcon(QStyle::SP_MediaVolume), QStringLiteral("Sounds"));
    }
    m_dynamicData = new CResMgrDynDataPage(services, panelId, m_tabs);
    m_dynamicData->SetDialog(this);
    m_tabs->addTab(m_dynamicData, style()->standardIcon(QStyle::SP_FileDialogContentsView),
                   QStringLiteral("Dynamic Data Sources"));
    // The saved styles go in before the first CheckListStyle below, which reads them back from the
    // page. The dynamic data page has no saved style, because it holds to Details.
    if (CPreferences* p = services.preferences) {
        m_images->SetListStyle(p->GetImagesListStyle());
        if (m_dynamicImages != nullptr) m_dynamicImages->SetListStyle(p->GetDynamicImagesListStyle());
        if (m_sounds != nullptr) m_sounds->SetListStyle(p->GetSoundsListStyle());
    }
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab and would run the handler on a half-built dialog. Buttons and style menu are shared by
    // the pages, so a tab change must set both again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (CResPropertyPage* page = ActivePage()) {
            CheckListStyle(page->GetListStyle());
            page->UpdateButtons();
        }
    });
    // Images is the fallback when the saved kind is unknown or its page was not made for this
    // panel: a saved 2 gives null on a panel without sounds.
    CResPropertyPage* first = m_images;
    if (services.preferences != nullptr)
        if (CResPropertyPage* last = Page(services.preferences->GetResourceManagerPage())) first = last;
    m_tabs->setCurrentWidget(first);
    // Setting the current widget sends no signal when Images is already current, so the buttons
    // and the style mark are set here explicitly.
    first->UpdateButtons();
    CheckListStyle(first->GetListStyle());

    for (const KeyRow& row : kKeys) {
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(row.key)), this);
        // The keys work while the focus is in the dialog or a widget inside it, but not in a
        // separate child window such as the preview.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, id = row.id] {
            // Inside the images page Cut has no key; elsewhere it cuts.
            if (id == kCut && m_images->isAncestorOf(QApplication::focusWidget())) return;
            // The data sources page takes neither Ctrl+I nor Ctrl+E.
            if ((id == kImport || id == kExport) && m_dynamicData->isAncestorOf(QApplication::focusWidget())) return;
            RunCommand(id);
        });
    }
}

CResManagerDlg::~CResManagerDlg() = default;

QPushButton* CResManagerDlg::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it != m_buttons.end() ? it->second : nullptr;
}

// Done stores these kinds in the preferences, so renumbering them would make the dialog open on
// the wrong tab.
CResPropertyPage* CResManagerDlg::Page(std::int32_t kind) const
{
    switch (kind) {
    case CResPropertyPage::kImagesPage: return m_images;
    case CResPropertyPage::kDynamicImagesPage: return m_dynamicImages;
    case CResPropertyPage::kSoundsPage: return m_sounds;
    case CResPropertyPage::kDynamicDataPage: return m_dynamicData;
    default: return nullptr;
    }
}

CResPropertyPage* CResManagerDlg::ActivePage() const
{
    return qobject_cast<CResPropertyPage*>(m_tabs->currentWidget());
}

// Looks at no button state: a key gets here even while the matching button is disabled, so the
// page's method has to decide for itself whether it can act. List Style and Close have no case, as
// they are wired up separately.
void CResManagerDlg::RunCommand(int id)
{
    CResPropertyPage* page = ActivePage();
    if (page == nullptr) return;
    switch (id) {
    case kDelete: page->Delete(); break;
    case kCut: page->Cut(); break;
    case kCopy: page->Copy(); break;
    case kPaste: page->Paste(); break;
    case kRename: page->Rename(); break;
    case kUndo: page->Undo(); break;
    case kRedo: page->Redo(); break;
    // Import hands over ownership of its command. Nothing here needs it, so it is destroyed at
    // once.
    case kImport: (void)page->Import(2); break;
    case kExport: page->Export(); break;
    case kSelectAll: page->SelectAll(); break;
    case kSortUp: page->SortAscending(); break;
    case kSortDown: page->SortDescending(); break;
    case kDataMaps: page->ShowDataMaps(); break;
    default: break;
    }
}

void CResManagerDlg::SetStyleOfActivePage(int style)
{
    if (CResPropertyPage* page = ActivePage()) {
        page->SetListStyle(style);
        CheckListStyle(style);
    }
}

void CResManagerDlg::OnResourceFileReplaced(std::int32_t watchId, const CQ8Command& command)
{
    if (m_preview != nullptr) m_preview->OnResourceFileChanged();
    if (m_images != nullptr) m_images->OnResourceFileReplaced(watchId, command);
    if (m_sounds != nullptr) m_sounds->OnResourceFileReplaced(watchId, command);
}

namespace {
void Enable(QPushButton* button, bool on)
{
    if (button != nullptr) button->setEnabled(on);
}
}  // namespace

// Commands that change resources also depend on the edit lock; Copy, Export, Undo, Redo and Data
// Maps do not. The lock is read at the moment of the call, so a later change shows only after the
// page updates its buttons again.
void CResManagerDlg::EnableCut(bool on) { Enable(Button(kCut), on && !EditsLocked()); }
void CResManagerDlg::EnablePaste(bool on) { Enable(Button(kPaste), on && !EditsLocked()); }
void CResManagerDlg::EnableDelete(bool on) { Enable(Button(kDelete), on && !EditsLocked()); }
void CResManagerDlg::EnableCopy(bool on) { Enable(Button(kCopy), on); }
void CResManagerDlg::EnableExport(bool on) { Enable(Button(kExport), on); }
void CResManagerDlg::EnableUndo(bool on) { Enable(Button(kUndo), on); }
void CResManagerDlg::EnableRedo(bool on) { Enable(Button(kRedo), on); }
void CResManagerDlg::EnableDataMaps(bool on) { Enable(Button(kDataMaps), on); }

void CResManagerDlg::SetImportButton(const std::string& text, int icon, bool on)
{
    (void)icon;
    if (QPushButton* b = Button(kImport)) {
        b->setText(QString::fromLatin1(text.c_str()));
        b->setEnabled(on && !EditsLocked());
        // Paints at once instead of waiting for the event loop, so the new label is visible even
        // if the caller goes on working.
        b->repaint();
    }
}

void CResManagerDlg::SetRenameButton(const std::string& text, bool on)
{
    if (QPushButton* b = Button(kRename)) {
        b->setText(QString::fromLatin1(text.c_str()));
        b->setEnabled(on && !EditsLocked());
    }
}

void CResManagerDlg::SetStatusText(const std::string& text)
{
    m_status = text;
    if (m_statusLabel != nullptr) m_statusLabel->setText(QString::fromLatin1(text.c_str()));
}

// A count of 5 gives "5 item(s)". The longest int makes 19 characters, well within the buffer.
void CResManagerDlg::ShowItemCount(int count)
{
    char text[64];
    std::snprintf(text, sizeof text, kItemCountFormat, count);
    SetStatusText(text);
}

void CResManagerDlg::CheckListStyle(int style)
{
    // An unknown style leaves the present mark alone. The setChecked calls below do not emit
    // triggered, so marking an action never sets the page's style again.
    if (style < 0 || style > 2) return;
    for (QAction* action : m_listStyleMenu->actions()) action->setChecked(action->data().toInt() == style);
}

// Made at first use and then kept for the life of the dialog. Since m_preview is never reset, the
// window must not delete itself when it is closed.
CImagePreviewDlg* CResManagerDlg::MakePreviewWindow()
{
    if (m_preview == nullptr) m_preview = new CImagePreviewDlg(this);
    return m_preview;
}

// The event also arrives when the dialog loses activation, hence the test for the active window.
void CResManagerDlg::changeEvent(QEvent* event)
{
    // Coming back to the dialog: Paste follows what the clipboard holds now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (CResPropertyPage* page = ActivePage()) page->UpdateButtons();
    QDialog::changeEvent(event);
}

void CResManagerDlg::done(int result)
{
    // Saves and closes the preview once, even if done is called again; the base class still gets
    // each call.
    if (!m_closed) {
        m_closed = true;
        if (CPreferences* p = m_services.preferences) {
            if (CResPropertyPage* page = ActivePage()) p->SetResourceManagerPage(page->PageKind());
            // The constructor makes the images page in every case, so it needs no null test,
            // unlike the two optional pages.
            p->SetImageSortAscending(m_images->IsSortAscending());
            p->SetImageSortColumn(m_images->GetSortColumn());
            p->SetImagesListStyle(m_images->GetListStyle());
            if (m_dynamicImages != nullptr) {
                p->SetDynamicImageSortAscending(m_dynamicImages->IsSortAscending());
                p->SetDynamicImageSortColumn(m_dynamicImages->GetSortColumn());
                p->SetDynamicImagesListStyle(m_dynamicImages->GetListStyle());
            }
            if (m_sounds != nullptr) {
                p->SetSoundSortAscending(m_sounds->IsSortAscending());
                p->SetSoundSortColumn(m_sounds->GetSortColumn());
                p->SetSoundsListStyle(m_sounds->GetListStyle());
            }
        }
        if (m_preview != nullptr) m_preview->close();
    }
    QDialog::done(result);
}
