/*
 * Lets the designer edit the colour palettes of one panel: a chooser picks the palette, a grid and
 * a list show its entries, and fields edit one entry. The palette operations build a CQ8Command in
 * Make and hand it to Run, which passes it to the view controller and reports a failure.
 * RefreshPaletteList rereads the palettes and LoadPalette the entries, which keeps
 * m_selectedPalette and m_activePalette in step with the model. m_initialised, m_selecting and
 * m_running tell the handlers whether the designer or the dialog itself caused a change. Changes
 * made elsewhere arrive in OnHintObject and lead to a queued reload.
 */
#include "ui/properties/palette/CPaletteDialog.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/dialogs/names/CRenameDlg.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/palette/CPaletteEntryList.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

using Operation = CPaletteDialog::Operation;
// In each pair the first text is shown by Make when the command cannot be allocated; the second is
// shown by Run, with the error's text in place of its %s.
constexpr Operation kNewCommand{"Error creating new palette command.", "Error processing new palette command:\n%s"};
constexpr Operation kCopyCommand{"Error creating copy palette command.", "Error processing copy palette command:\n%s"};
constexpr Operation kPasteCommand{
    "Error creating paste palette command.", "Error processing paste palette command:\n%s"};
constexpr Operation kRenameCommand{
    "Error creating rename palette command.", "Error processing rename palette command:\n%s"};
constexpr Operation kRemoveCommand{
    "Error creating remove palette command.", "Error processing remove palette command:\n%s"};
constexpr Operation kSetActiveCommand{
    "Error creating set as active palette command.", "Error processing set as active palette command:\n%s"};
constexpr Operation kImportCommand{
    "Error creating import palette command.", "Error processing import palette command:\n%s"};
constexpr Operation kExportCommand{
    "Error creating export palette command.", "Error processing export palette command:\n%s"};

// The texts of the model and of the dialog's std::string members are Windows-1252, so every text
// shown or read through these two helpers is converted by way of UTF-8.
QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

// Fills the first "%s" only and does not scan the inserted text again, so a palette name that
// itself contains "%s" appears as typed. A text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, what);
    return text;
}

// Orders "apple" before "Blue", where a plain byte comparison would put the capital B (0x42)
// before the small a (0x61).
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // The parameters are unsigned char because std::tolower is undefined for negative values,
    // which accented Windows-1252 letters such as 0xE9 would give as a signed char.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

// The focus lies in an edit (a line edit or a number field).
bool EditHasFocus()
{
    // Walks up from the focus widget, so focus on a child inside a number field counts as well.
    // With no focus widget the loop does not run and the answer is false.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractSpinBox*>(w) != nullptr) return true;
    return false;
}

// Shows the wait cursor for the lifetime of the object. Qt keeps override cursors on a stack, so
// each set needs exactly one restore; a copy would restore twice, hence no copying.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Builds the controls but reads neither palettes nor settings; that waits for the first show, so
// SetEntryNumber can still choose the starting entry in between.
CPaletteDialog::CPaletteDialog(std::int32_t panelId, const CPaletteEditorServices& services, QWidget* parent)
    : QDialog(parent), CViewControllerObserver(services.viewController), m_panelId(panelId), m_services(services)
{
    setObjectName(QStringLiteral("PaletteDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    BuildControls();
    InstallShortcuts();
    new CContextHelp(this, kHelpId);
}

CPaletteDialog::~CPaletteDialog() = default;

// Entries count from 1. A number outside 1 to kEntryCount is ignored and the former entry stays.
// The controls are not touched here: LoadPalette selects m_entry the next time it runs.
void CPaletteDialog::SetEntryNumber(int entry)
{
    if (entry >= 1 && entry <= kEntryCount) m_entry = entry;
}

// Blocks until the dialog closes and gives IDCANCEL however it was closed, since changes reach the
// model through commands while it is open and leave the caller nothing to apply.
int CPaletteDialog::DoModal()
{
    exec();
    return IDCANCEL;
}

// ---- Controls ------------------------------------------------------------------

QPushButton* CPaletteDialog::AddButton(int id, const char* text, QWidget* parent)
{
    // Registers the button in m_buttons under its id, which is how the handlers table, the
    // shortcuts and UpdateButtons find it.
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QStringLiteral("Button%1").arg(id));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then press one of them.
    button->setAutoDefault(false);
    m_buttons[id] = button;
    return button;
}

// Gives null for an id that AddButton never saw. UpdateButtons uses the result untested, so each
// id it names must have been added in BuildControls.
QPushButton* CPaletteDialog::Button(int id) const
{
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

void CPaletteDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    // The palettes.
    auto* top = new QHBoxLayout;
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("PaletteChooser"));
    m_chooser->setMinimumContentsLength(20);
    top->addWidget(m_chooser, 1);
    const std::pair<int, const char*> paletteButtons[] = {
        {kNew, "&New"},
        {kCopy, "&Copy"},
        {kPaste, "&Paste"},
        {kRename, "Rena&me"},
        {kRemove, "&Remove"},
        {kSetActive, "Set &Active"},
        {kImport, "&Import"},
        {kExport, "E&xport"},
    };
    for (const auto& [id, text] : paletteButtons) top->addWidget(AddButton(id, text, this));
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    // The entries.
    auto* entries = new QGroupBox(QStringLiteral("Entries"), this);
    auto* entriesLayout = new QVBoxLayout(entries);
    m_views = new QStackedWidget(entries);
    m_grid = new CAlphaColorPickerCtrl(m_views);
    m_grid->setObjectName(QStringLiteral("PaletteGrid"));
    m_grid->SetType(CColorPickerCtrl::PALETTE);
    m_grid->SetUseAlpha(true);
    m_grid->setMinimumSize(240, 220);
    m_list = new CPaletteEntryList(m_views);
    // The order of these two calls matters: the grid becomes page 0 and the list page 1, and
    // SetViewStyle selects the page by style minus 1.
    m_views->addWidget(m_grid);
    m_views->addWidget(m_list);
    entriesLayout->addWidget(m_views, 1);
    auto* entryRow = new QGridLayout;
    m_index = new QSpinBox(entries);
    m_index->setObjectName(QStringLiteral("Index"));
    // Raising the minimum to 1 moves the box from its initial 0 to 1. The valueChanged handler is
    // connected further down, so this step does not reach it.
    m_index->setRange(1, kEntryCount);
    m_name = new QLineEdit(entries);
    m_name->setObjectName(QStringLiteral("EntryName"));
    entryRow->addWidget(new QLabel(QStringLiteral("Index:"), entries), 0, 0);
    entryRow->addWidget(m_index, 0, 1);
    entryRow->addWidget(new QLabel(QStringLiteral("Name:"), entries), 0, 2);
    entryRow->addWidget(m_name, 0, 3);
    m_view = new QPushButton(QStringLiteral("&View"), entries);
    m_view->setObjectName(QStringLiteral("ViewButton"));
    m_view->setAutoDefault(false);
    auto* viewMenu = new QMenu(m_view);
    viewMenu->addAction(QStringLiteral("Color Grid"), this, [this] { SetViewStyle(1); });
    viewMenu->addAction(QStringLiteral("Details"), this, [this] { SetViewStyle(2); });
    m_view->setMenu(viewMenu);
    entryRow->addWidget(m_view, 1, 0);
    entryRow->addWidget(AddButton(kCopyEntry, "Cop&y Entry", entries), 1, 1);
    entryRow->addWidget(AddButton(kPasteEntry, "Paste &Entry", entries), 1, 2);
    entryRow->addWidget(AddButton(kClearEntry, "Clear Entry", entries), 1, 3);
    entriesLayout->addLayout(entryRow);
    middle->addWidget(entries, 1);

    // The colour value: red, green, blue and opacity, and the same as hex.
    auto* value = new QGroupBox(QStringLiteral("Color Value"), this);
    auto* valueLayout = new QGridLayout(value);
    const char* const fieldNames[] = {"Red:", "Green:", "Blue:", "Opacity:"};
    const char* const objectNames[] = {"Red", "Green", "Blue", "Opacity"};
    for (int i = 0; i < 4; ++i) {
        m_rgba[i] = new QSpinBox(value);
        m_rgba[i]->setObjectName(QString::fromLatin1(objectNames[i]));
        m_rgba[i]->setRange(0, 255);
        valueLayout->addWidget(new QLabel(QString::fromLatin1(fieldNames[i]), value), i, 0);
        valueLayout->addWidget(m_rgba[i], i, 1);
        // valueChanged also fires when code sets a value, so OnFieldsChanged runs for programmatic
        // updates too unless the signals are blocked.
        connect(m_rgba[i], &QSpinBox::valueChanged, this, [this] { OnFieldsChanged(); });
    }
    m_hex = new QLineEdit(value);
    m_hex->setObjectName(QStringLiteral("Hex"));
    m_hex->setMaxLength(8);
    // Accepts zero to eight hex digits, so an empty or short text is valid and can reach
    // OnHexEdited.
    m_hex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,8}")), m_hex));
    valueLayout->addWidget(new QLabel(QStringLiteral("Hex:"), value), 4, 0);
    valueLayout->addWidget(m_hex, 4, 1);
    // editingFinished comes on Enter or when the focus leaves the field, not on each keystroke, so
    // a half-typed value is not taken over.
    connect(m_hex, &QLineEdit::editingFinished, this, [this] { OnHexEdited(); });
    middle->addWidget(value);

    // The preview: the edited colour over the stored one.
    auto* preview = new QGroupBox(QStringLiteral("Preview"), this);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(new QLabel(QStringLiteral("New"), preview));
    // New over Current, on a checkerboard that shows the opacity.
    m_preview = new CAlphaColorPickerCtrl(preview);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->SetType(CColorPickerCtrl::CURRENT_COLOR);
    m_preview->setMinimumSize(48, 96);
    previewLayout->addWidget(m_preview, 1);
    previewLayout->addWidget(new QLabel(QStringLiteral("Current"), preview));
    middle->addWidget(preview);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    m_autoCommit = new QCheckBox(QStringLiteral("A&uto commit on selection change"), this);
    m_autoCommit->setObjectName(QStringLiteral("AutoCommit"));
    bottom->addWidget(m_autoCommit);
    bottom->addStretch(1);
    bottom->addWidget(AddButton(kCommit, "Commit", this));
    bottom->addWidget(AddButton(kReset, "Reset", this));
    bottom->addWidget(AddButton(kClose, "Close", this));
    layout->addLayout(bottom);

    const std::pair<int, void (CPaletteDialog::*)()> handlers[] = {
        {kNew, &CPaletteDialog::OnNew},
        {kCopy, &CPaletteDialog::OnCopy},
        {kPaste, &CPaletteDialog::OnPaste},
        {kRename, &CPaletteDialog::OnRename},
        {kRemove, &CPaletteDialog::OnRemove},
        {kSetActive, &CPaletteDialog::OnSetActive},
        {kImport, &CPaletteDialog::OnImport},
        {kExport, &CPaletteDialog::OnExport},
        {kCopyEntry, &CPaletteDialog::OnCopyEntry},
        {kPasteEntry, &CPaletteDialog::OnPasteEntry},
        {kClearEntry, &CPaletteDialog::OnClearEntry},
        {kCommit, &CPaletteDialog::Commit},
        {kReset, &CPaletteDialog::OnReset},
        {kClose, &CPaletteDialog::reject},
    };
    // Runs after all AddButton calls, because m_buttons[id] would insert a null pointer for an id
    // not yet added. The lambda copies the member pointer, as the table it comes from is local and
    // gone once this method returns.
    for (const auto& [id, handler] : handlers)
        connect(m_buttons[id], &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });

    // Connected only now that the controls exist; RefreshPaletteList blocks this signal while it
    // refills the chooser, so a refill does not count as the designer's choice.
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this] { OnChooserChanged(); });
    // The designer picks another cell or row; the editor's own updates of
    // the grid and the list are made with their signals blocked.
    connect(m_grid, &CColorPickerCtrl::colorChanged, this,
            [this] { MoveToEntry(m_grid->GetSelectedPaletteIndex() + 1, true); });
    connect(m_list, &CPaletteEntryList::EntryPicked, this, [this](int entry) { MoveToEntry(entry, true); });
    // Ignores values the dialog sets itself while m_updating is on, and anything before the first
    // load.
    connect(m_index, &QSpinBox::valueChanged, this, [this](int entry) {
        if (!m_updating && m_initialised) MoveToEntry(entry, true);
    });
}

void CPaletteDialog::InstallShortcuts()
{
    // Not while an edit has the focus: there the keys edit the text.
    const std::pair<const char*, int> keys[] = {
        {"Ctrl+C", kCopyEntry},
        {"Ctrl+Shift+C", kCopy},
        {"Ctrl+N", kNew},
        {"Ctrl+V", kPasteEntry},
        {"Ctrl+Shift+V", kPaste},
        {"Delete", kClearEntry},
        {"F2", kRename},
    };
    // Each key presses the button instead of calling the handler, so a key does nothing while its
    // button is disabled and UpdateButtons governs both.
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        // Makes the key work while the focus is on the dialog or any of its child widgets, not
        // only on the dialog itself.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id = id] {
            QPushButton* button = Button(id);
            if (!EditHasFocus() && button != nullptr && button->isEnabled()) button->click();
        });
    }
}

// ---- Start and end -----------------------------------------------------------------

void CPaletteDialog::showEvent(QShowEvent* event)
{
    // A show event can come more than once, for example after the window was hidden; OnInitDialog
    // returns at once from the second one on.
    QDialog::showEvent(event);
    OnInitDialog();
}

bool CPaletteDialog::event(QEvent* event)
{
    // Coming back to the editor: the clipboard may hold something else now.
    if (event->type() == QEvent::WindowActivate && m_initialised && EnsureSelection()) UpdateButtons();
    // The base class gets every event, the activation included. If EnsureSelection had to reload,
    // the buttons were already updated by LoadPalette and the call above is skipped.
    return QDialog::event(event);
}

void CPaletteDialog::OnInitDialog()
{
    // The settings are read first, so the grid or list and its sort order are in place before the
    // entries are filled in. m_selecting stays on throughout, which keeps the load from committing
    // anything.
    if (m_initialised) return;
    m_selecting = true;
    ReadSettings();
    m_initialised = true;
    RefreshPaletteList(0, true);
    m_selecting = false;
}

void CPaletteDialog::ReadSettings()
{
    // These defaults apply when there is no settings store: the colour grid, sorting by column 0
    // with ascending off, and no auto commit.
    std::uint32_t style = 1, column = 0, ascending = 0, commit = 0;
    if (CSettingsStore* store = CAppProfile::GetStore()) {
        const std::string key = CAppProfile::SectionKey(kSettingsSection);
        (void)store->GetDword(SettingsHive::CurrentUser, key, "ViewStyle", &style);
        (void)store->GetDword(SettingsHive::CurrentUser, key, "SortColumn", &column);
        (void)store->GetDword(SettingsHive::CurrentUser, key, "SortAscending", &ascending);
        (void)store->GetDword(SettingsHive::CurrentUser, key, "CommitOnChange", &commit);
    }
    // Stored numbers are brought into range: a style of 7 becomes 1, the grid, and a column of 5
    // becomes 0.
    SetViewStyle(style == 2 ? 2 : 1);
    m_list->Sort(column <= 2 ? static_cast<int>(column) : 0, ascending != 0);
    m_autoCommit->setChecked(commit != 0);
}

// Called from reject, so the settings are saved on closing. Without a store nothing is written.
void CPaletteDialog::WriteSettings()
{
    CSettingsStore* store = CAppProfile::GetStore();
    if (store == nullptr) return;
    const std::string key = CAppProfile::SectionKey(kSettingsSection);
    // Lives until the end of the method and so spans all four writes. A negative sort column is
    // stored as 0, since the cast would turn -1 into 4294967295.
    CSettingsBatch batch(*store);
    (void)store->SetDword(SettingsHive::CurrentUser, key, "ViewStyle", static_cast<std::uint32_t>(m_viewStyle));
    (void)store->SetDword(
        SettingsHive::CurrentUser, key, "SortColumn", static_cast<std::uint32_t>(std::max(0, m_list->SortColumn())));
    (void)store->SetDword(SettingsHive::CurrentUser, key, "SortAscending", m_list->SortAscending() ? 1u : 0u);
    (void)store->SetDword(SettingsHive::CurrentUser, key, "CommitOnChange", m_autoCommit->isChecked() ? 1u : 0u);
}

// The Close button, Escape and the window's own close box all end here in Qt, so this is the one
// place for the last commit and for saving the settings. With auto commit off, uncommitted edits
// of the entry are not sent.
void CPaletteDialog::reject()
{
    if (m_initialised && m_autoCommit->isChecked() && !m_selecting) CommitEntry(true);
    WriteSettings();
    QDialog::reject();
}

// 1 is the colour grid and 2 the details list; any other number falls back to 1. The choice is
// kept in m_viewStyle for WriteSettings.
void CPaletteDialog::SetViewStyle(int style)
{
    m_viewStyle = style == 2 ? 2 : 1;
    m_views->setCurrentIndex(m_viewStyle - 1);
}

// ---- The model ----------------------------------------------------------------------

std::int32_t CPaletteDialog::PasteKind() const { return m_services.pasteKind ? m_services.pasteKind() : 0; }

// Counts the chooser's rows, so it reflects the last RefreshPaletteList and not a fresh query of
// the model; it is 0 before the first one.
std::int32_t CPaletteDialog::PaletteCount() const { return m_chooser->count(); }

// Operations on the shown palette call this first. If the palette no longer has a name in the
// model, the active palette is loaded in its place and false is returned, so the operation stops
// instead of acting on a palette the designer did not choose.
bool CPaletteDialog::EnsureSelection()
{
    if (m_selectedPalette > 0 && !PaletteName(m_selectedPalette).empty()) return true;
    // The former value is put back afterwards, not simply false, so that a caller which had
    // already set the flag keeps it.
    const bool selecting = m_selecting;
    m_selecting = true;
    RefreshPaletteList(0, true);
    m_selecting = selecting;
    return false;
}

// Both values are read and their types checked before either output is written, so on false *name
// and *argb are unchanged.
bool CPaletteDialog::ReadEntry(int entry, std::string* name, std::uint32_t* argb) const
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || m_selectedPalette < 1) return false;
    VARIANT n, v;
    if (dm->GetProperty(kPropPaletteName, &n, m_panelId, 0, 0, 0, Code(entry), 0) != S_OK || n.vt() != VT_BSTR
        || dm->GetProperty(kPropPaletteColorValue, &v, m_panelId, 0, 0, 0, Code(entry), 0) != S_OK || v.vt() != VT_I4)
        return false;
    *name = n.bstrVal();
    *argb = static_cast<std::uint32_t>(v.lVal());
    // The colour came as a signed 32-bit number, and the cast restores its bits: opaque black,
    // 0xFF000000, arrives as -16777216.
    return true;
}

// Asks with the palette number in bits 8 and up and entry 0 below, so palette 2 is asked for as
// 512. An empty result covers a missing manager, a failed read and a wrong type alike;
// EnsureSelection and OnHintObject take it to mean that the palette is gone.
std::string CPaletteDialog::PaletteName(std::int32_t palette) const
{
    VARIANT v;
    if (m_services.docManager == nullptr
        || m_services.docManager->GetProperty(kPropPaletteListName, &v, m_panelId, 0, 0, 0, palette << 8, 0) != S_OK
        || v.vt() != VT_BSTR)
        return {};
    return v.bstrVal();
}

// Uses the prompt service when one was supplied, else the general message function. The button
// pressed is not passed on, so this suits notices and not questions.
void CPaletteDialog::Message(const std::string& text, unsigned style) const
{
    if (m_services.prompt != nullptr)
        (void)m_services.prompt->ShowMessage(text, style, {});
    else
        (void)ShowUserMessage(text, style);
}

// The command still belongs to the caller, which reads its result and palette code after the call.
// Without a view controller the command is not run and E_FAIL is returned.
HRESULT CPaletteDialog::ProcessCommand(CQ8Command* command)
{
    if (m_services.viewController == nullptr) return E_FAIL;
    return m_services.viewController->ProcessCommand(command, CViewController::kModeNormal);
}

// True only when the call, the command and all its sub-commands gave S_OK; any other code counts
// as a failure and is shown once. Callers therefore need no message of their own.
bool CPaletteDialog::Run(CQ8Command& command, const Operation& operation)
{
    HRESULT hr = S_OK;
    {
        // The inner block ends the wait cursor before a message can appear. m_running makes
        // OnHintObject ignore hints sent during the call, because the caller refreshes the dialog
        // itself afterwards.
        WaitCursor wait;
        m_running = true;
        hr = ProcessCommand(&command);
        m_running = false;
    }
    // Every step's own result counts: a composite whose first step ran but
    // whose next one was refused has not done what the editor asked.
    const auto stepResult = [](const CQ8Command& step) {
        // A step without a result of its own counts as S_OK, so only a recorded failure code can
        // spoil the outcome.
        std::int32_t result = 0;
        return step.GetResult(&result) == S_OK ? static_cast<HRESULT>(result) : S_OK;
    };
    if (hr == S_OK) hr = stepResult(command);
    if (hr == S_OK)
        command.ForEachSubCommand([&](const CQ8Command& step) {
            // The test keeps the first failure: with step results S_OK, E_FAIL, E_INVALIDARG the
            // message reports E_FAIL.
            if (hr == S_OK) hr = stepResult(step);
        });
    if (hr == S_OK) return true;
    Message(Replace(operation.processingText, GetErrorMessageText(hr)), MB_OK | MB_ICONWARNING);
    return false;
}

void CPaletteDialog::OnHintObject(
    CViewControllerObservable*, std::int32_t, const CQ8Command* command, std::int32_t, std::int32_t)
{
    // A change made elsewhere (an undo, another window) is shown once the
    // current message has been handled.
    if (m_running || !m_initialised || command == nullptr || command->PanelID() != m_panelId || m_reloadQueued) return;
    // Several hints in a row lead to a single reload, since the flag turns the later ones away
    // until the timer has run. The timer has the dialog as its context, so it does not fire into a
    // destroyed dialog.
    m_reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadQueued = false;
        // Looked up when the timer runs, not when the hint came, so a palette removed in the
        // meantime is noticed and the active one is shown instead.
        const bool stillThere = !PaletteName(m_selectedPalette).empty();
        m_selecting = true;
        RefreshPaletteList(stillThere ? m_selectedPalette : 0, true);
        m_selecting = false;
    });
}

// ---- The palette list -------------------------------------------------------------

void CPaletteDialog::RefreshPaletteList(std::int32_t palette, bool load)
{
    // Takes the number of the palette to select, 0 meaning the active one. With load true the
    // entries are read again; with false just the names and buttons are renewed and the entry
    // fields stay as they are.
    CQ7DocManager* dm = m_services.docManager;
    m_activePalette = 0;
    std::vector<std::pair<std::string, std::int32_t>> items;
    if (dm != nullptr) {
        VARIANT active;
        // The number is accepted as a 32-bit or a 16-bit integer; a failed read or any other type
        // leaves 0, which matches no palette.
        if (dm->GetProperty(kPropPanelActivePalette, &active, m_panelId, 0, 0, 0, -1, 0) == S_OK)
            m_activePalette = active.vt() == VT_I4 ? active.lVal() : active.vt() == VT_I2 ? active.iVal() : 0;
        std::vector<std::int32_t> numbers;
        dm->GetPaletteIDs(m_panelId, &numbers);
        for (const std::int32_t number : numbers) {
            std::string text = PaletteName(number);
            if (number == m_activePalette) text += kActiveMark;
            items.emplace_back(std::move(text), number);
        }
    }
    // The chooser is sorted by its texts.
    std::stable_sort(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    // If the wanted palette is not in the list, chosen stays 0 and the first row is selected.
    const std::int32_t wanted = palette == 0 ? m_activePalette : palette;
    {
        // Clearing, adding and selecting would each change the current index, and OnChooserChanged
        // would then commit and load in the middle of the refill.
        const QSignalBlocker quiet(m_chooser);
        m_chooser->clear();
        int chosen = 0;
        for (const auto& [text, number] : items) {
            if (number == wanted) chosen = m_chooser->count();
            m_chooser->addItem(ToQt(text), number);
        }
        // -1 means no selection and makes m_selectedPalette 0, which in turn disables the
        // operations that need a palette.
        m_chooser->setCurrentIndex(items.empty() ? -1 : chosen);
    }
    if (load) {
        LoadPalette();
    } else {
        m_selectedPalette = m_chooser->currentIndex() >= 0 ? m_chooser->currentData().toInt() : 0;
        UpdateButtons();
    }
}

// Shows the palette the chooser stands on, keeping the same entry number across palettes. This is
// where m_selectedPalette moves to a newly chosen palette.
void CPaletteDialog::LoadPalette()
{
    const bool selecting = m_selecting;
    m_selecting = true;
    m_selectedPalette = m_chooser->currentIndex() >= 0 ? m_chooser->currentData().toInt() : 0;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    if (m_services.docManager != nullptr && m_selectedPalette > 0)
        (void)m_services.docManager->GetPaletteEntries(m_panelId, m_selectedPalette, &entries);
    // The grid gets exactly kEntryCount colours: entries the model did not give stay 0, and any
    // beyond that number are left out.
    std::vector<std::uint32_t> colors(kEntryCount, 0u);
    for (std::size_t i = 0; i < entries.size() && i < colors.size(); ++i) colors[i] = entries[i].second;
    {
        const QSignalBlocker quietGrid(m_grid);
        const QSignalBlocker quietList(m_list);
        m_grid->SetPaletteColors(colors);
        // The grid counts cells from 0 and m_entry from 1, so entry 1 is cell 0, while the list
        // takes the entry number itself.
        m_grid->SelectPaletteIndex(m_entry - 1);
        m_list->Fill(entries);
        m_list->SelectRow(m_entry, true);
    }
    UpdateButtons();
    ShowEntry(m_entry);
    m_selecting = selecting;
}

// Derives each state from the chooser's count, the clipboard's kind and the selection, so it has
// to run after any of them changes. Remove stays enabled for the active palette; OnRemove then
// explains why it cannot go.
void CPaletteDialog::UpdateButtons()
{
    const std::int32_t n = PaletteCount();
    const std::int32_t kind = PasteKind();
    const bool palette = m_selectedPalette > 0;
    Button(kNew)->setEnabled(n < kMaxPalettes);
    Button(kPaste)->setEnabled(n < kMaxPalettes && kind == kPasteKindPalette);
    Button(kRemove)->setEnabled(n > 1);
    Button(kSetActive)->setEnabled(palette && m_selectedPalette != m_activePalette);
    Button(kImport)->setEnabled(n < kMaxPalettes);
    Button(kPasteEntry)->setEnabled(palette && kind == kPasteKindEntry);
    for (const int id : {kCopy, kRename, kExport, kCopyEntry, kClearEntry, kCommit, kReset})
        Button(id)->setEnabled(palette);
}

void CPaletteDialog::OnChooserChanged()
{
    // Edits of the entry being left go into the palette being left, never
    // into the one that is loaded now.
    if (m_initialised && m_autoCommit->isChecked() && !m_selecting) CommitEntry(true);
    LoadPalette();
}

void CPaletteDialog::ShowNewPalette(const CQ8Command& command)
{
    // After a successful run the command carries the new palette's number in bits 8 to 15: a code
    // of 0x0300 gives palette 3.
    RefreshPaletteList((command.PaletteCode() >> 8) & 0xFF, true);
}

// ---- Palette operations ----------------------------------------------------------------

std::unique_ptr<CQ8Command> CPaletteDialog::Make(
    const Operation& operation, const std::function<std::unique_ptr<CQ8Command>()>& build)
{
    // The command is built inside the callable, so its allocations happen within this try. Running
    // out of memory gives a message and null; other exceptions pass through to the caller.
    try {
        return build();
    } catch (const std::bad_alloc&) {
        Message(operation.creationText, MB_OK | MB_ICONERROR);
        return nullptr;
    }
}

void CPaletteDialog::OnNew()
{
    // Repeats the limit UpdateButtons applies to the button, so the handler holds to it by itself.
    if (PaletteCount() >= kMaxPalettes) return;
    auto command
        = Make(kNewCommand, [&] { return CCommandBuilder(CA_Create, CT_Palette).Property(0).Panel(m_panelId).Make(); });
    if (command && Run(*command, kNewCommand)) ShowNewPalette(*command);
}

void CPaletteDialog::OnCopy()
{
    if (!EnsureSelection()) return;
    auto command = Make(kCopyCommand, [&] {
        return CCommandBuilder(CA_Copy, CT_Palette)
            .Property(0)
            .Panel(m_panelId)
            .PaletteCode(m_selectedPalette << 8)
            .Make();
    });
    // The palettes are unchanged and need no refresh, but the clipboard may now hold a palette,
    // which can enable Paste.
    if (command && Run(*command, kCopyCommand)) UpdateButtons();
}

void CPaletteDialog::OnPaste()
{
    // The clipboard may have changed since the buttons were last updated; in that case the buttons
    // are corrected and nothing is pasted.
    if (PasteKind() != kPasteKindPalette || PaletteCount() >= kMaxPalettes) {
        UpdateButtons();
        return;
    }
    auto command = Make(
        kPasteCommand, [&] { return CCommandBuilder(CA_Paste, CT_Palette).Property(0).Panel(m_panelId).Make(); });
    if (command && Run(*command, kPasteCommand)) ShowNewPalette(*command);
}

void CPaletteDialog::OnRename()
{
    if (!EnsureSelection()) return;
    if (m_selectedPalette < 1) return;
    const std::string old = PaletteName(m_selectedPalette);
    // old stays the stored name while proposal follows what was typed, so each further round of
    // the dialog starts from the last attempt.
    std::string proposal = old;
    for (;;) {
        CRenameDlg dialog(this);
        dialog.SetCurrentName(old);
        dialog.SetNewName(proposal);
        if (dialog.DoModal() != IDOK) return;
        proposal = dialog.GetNewName();
        if (proposal == old) return;
        // Another palette of exactly this name: asked again. A change of
        // letter case alone is this palette's own name.
        bool used = false;
        for (int i = 0; i < m_chooser->count(); ++i) {
            const std::int32_t number = m_chooser->itemData(i).toInt();
            // Compares with the names in the model, because the chooser's text of the active
            // palette also carries the active mark. The match is exact: renaming "Warm" to "warm"
            // is allowed.
            if (number != m_selectedPalette && PaletteName(number) == proposal) used = true;
        }
        if (used) {
            Message(Replace(kNameUsed, proposal), MB_OK | MB_ICONWARNING);
            continue;
        }
        auto command = Make(kRenameCommand, [&] {
            return CCommandBuilder(CA_SetValue, CT_Palette)
                .Property(kPropPaletteListName)
                .Value(VARIANT::Bstr(proposal))
                .Panel(m_panelId)
                .PaletteCode(m_selectedPalette << 8)
                .Make();
        });
        // Without memory for the command the rename ends here; a command that ran and failed loops
        // back instead, and the designer can correct the name.
        if (!command) return;
        if (Run(*command, kRenameCommand)) {
            // The new name can move the row in the sorted chooser, so the list is rebuilt, but the
            // entries are not loaded again and edits in the fields survive.
            RefreshPaletteList(m_selectedPalette, false);
            return;
        }
    }
}

void CPaletteDialog::OnRemove()
{
    if (!EnsureSelection()) return;
    if (PaletteCount() < 2 || m_selectedPalette < 1) return;
    // The active palette has to be replaced by Set Active before it can be removed, so the
    // designer is told instead of the command being run.
    if (m_selectedPalette == m_activePalette) {
        Message(kActiveNotRemovable, MB_OK | MB_ICONWARNING);
        return;
    }
    auto command = Make(kRemoveCommand, [&] {
        return CCommandBuilder(CA_Destroy, CT_Palette)
            .Property(0)
            .Panel(m_panelId)
            .PaletteCode(m_selectedPalette << 8)
            .Make();
    });
    // The palette that was shown is gone, so 0 selects the active one, and its entries are loaded.
    if (command && Run(*command, kRemoveCommand)) RefreshPaletteList(0, true);
}

void CPaletteDialog::OnSetActive()
{
    if (!EnsureSelection()) return;
    if (m_selectedPalette != m_activePalette) (void)SetActivePalette(m_selectedPalette, true);
}

// Returns E_INVALIDARG for a number below 1 and E_OUTOFMEMORY when no command could be made. Make
// and Run have already shown the message for their failures, so a caller need not show another.
HRESULT CPaletteDialog::SetActivePalette(std::int32_t palette, bool refresh)
{
    if (palette < 1) return E_INVALIDARG;
    auto command = Make(kSetActiveCommand, [&] {
        return CCommandBuilder(CA_SetValue, CT_Panel)
            .Property(kPropPanelActivePalette)
            .Value(VARIANT::I4(palette))
            .Panel(m_panelId)
            .Make();
    });
    if (!command) return E_OUTOFMEMORY;
    if (!Run(*command, kSetActiveCommand)) {
        std::int32_t result = 0;
        // Run can also fail through the view controller or a sub-command while the command's own
        // result is 0 or absent; E_FAIL then keeps the failure from looking like success.
        return command->GetResult(&result) == S_OK && result != 0 ? static_cast<HRESULT>(result) : E_FAIL;
    }
    // Keeps the shown palette and moves just the active mark. With refresh false, m_activePalette
    // and the mark keep their old values until the next RefreshPaletteList.
    if (refresh) RefreshPaletteList(m_selectedPalette, false);
    emit ActivePaletteChanged(palette);
    return S_OK;
}

// Gives an empty string when the designer cancels, which both callers take as a silent end. The
// path is returned as UTF-8 and does not go through FromQt.
std::string CPaletteDialog::ChooseFile(bool save, const std::string& proposal)
{
    QFileDialog dialog(this);
    dialog.setNameFilter(QString::fromLatin1(kFileFilter));
    // Added when a name is typed without an extension: "warm" becomes "warm.pal".
    dialog.setDefaultSuffix(QStringLiteral("pal"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Only saving proposes a name; opening ignores the proposal and accepts one existing file.
        dialog.selectFile(ToQt(proposal));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

void CPaletteDialog::OnImport()
{
    // Tested before the file dialog opens, so the designer is not asked for a file that could not
    // be added.
    if (PaletteCount() >= kMaxPalettes) return;
    const std::string path = ChooseFile(false, {});
    if (path.empty()) return;
    auto command = Make(kImportCommand, [&] {
        return CCommandBuilder(CA_Open, CT_Palette)
            .Property(kPropPaletteListFile)
            .Value(VARIANT::Bstr(path))
            .Panel(m_panelId)
            .Make();
    });
    if (command && Run(*command, kImportCommand)) ShowNewPalette(*command);
}

void CPaletteDialog::OnExport()
{
    if (!EnsureSelection()) return;
    if (m_selectedPalette < 1) return;
    // Proposes the palette's name as the file name, so "Warm" is offered as "Warm.pal".
    const std::string path = ChooseFile(true, PaletteName(m_selectedPalette) + ".pal");
    if (path.empty()) return;
    auto command = Make(kExportCommand, [&] {
        return CCommandBuilder(CA_Save, CT_Palette)
            .Property(kPropPaletteListFile)
            .Value(VARIANT::Bstr(path))
            .Panel(m_panelId)
            .PaletteCode(m_selectedPalette << 8)
            .Make();
    });
    // Exporting changes no palette, so nothing is refreshed; Run has already reported a failure.
    if (command) (void)Run(*command, kExportCommand);
}
