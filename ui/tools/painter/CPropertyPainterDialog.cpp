/*
 * Runs the Property Painter window: it shows the grabbed properties with check boxes, paints them
 * onto the selection, and keeps named sets of property ids in the user's settings. m_ticked is the
 * shared state: the list's onPropertyChecked callback updates it, saved sets refill it, and
 * ApplyCheckedIds puts it back on the rows after a refill. m_reacting tells the user's ticks from
 * the dialog's own, and only the user's drop the chosen set. Clipboard changes refill the list,
 * while selection hints only refresh the buttons. The destructor saves the settings and detaches
 * from both sources.
 */
#include "ui/tools/painter/CPropertyPainterDialog.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/tools/painter/CPainterListCtrl.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

constexpr SettingsHive kUser = SettingsHive::CurrentUser;
constexpr std::int32_t kFirstPopupPageId = 502;

// Names and messages are held here as code page 1252 bytes, while Qt wants Unicode. Text passes
// through Q on its way to a widget and through Cp on its way back.
QString Q(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string Cp(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, and a code page 1252 letter above 0x7F is
    // negative where char is signed, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Replaces just the first "%s". The inserted text is not scanned again, so a set name that itself
// holds "%s" is shown as typed, and a pattern without the marker comes back unchanged.
std::string WithText(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// The lower bound is exclusive: kPropStateState itself does not count as a state property here,
// although the built-in Appearance set includes it. ApplyCheckedIds uses the answer to choose the
// state in which to look for a row.
bool IsStateProperty(std::int32_t id) { return id > kPropStateState && id <= kPropStateStretchSetupImages; }

// "Save Property Set As": the name of the set.
class CSavePropertySetDialog : public QDialog {
public:
    // Only asks for the text and limits its length while typing. Empty, reserved and duplicate
    // names are judged by OnSaveAs, which opens a new dialog with the last name when the user
    // wants to try again.
    CSavePropertySetDialog(const std::string& name, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("SavePropertySetDialog"));
        setWindowTitle(QStringLiteral("Save Property Set As"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("&Save this Property Set as:"), this);
        m_edit = new QLineEdit(Q(name), this);
        m_edit->setObjectName(QStringLiteral("SetName"));
        m_edit->setMaxLength(static_cast<int>(CPropertyPainterDialog::kMaxSetName));
        label->setBuddy(m_edit);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(label);
        layout->addWidget(m_edit);
        layout->addWidget(buttons);
    }
    std::string Name() const { return Cp(m_edit->text()); }

private:
    QLineEdit* m_edit = nullptr;
};

}  // namespace

// ---- Stored names -------------------------------------------------------------

namespace PropertySetNames {

// Makes a set name usable as a settings value name by writing '%', both slashes and control
// characters as '%' and two hex digits. "A/B" becomes "A%2FB", since '/' is 0x2F. The percent sign
// has to be escaped too, or Decode would take a typed "%2F" for a slash.
std::string Encode(const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '/' || c == '\\' || u < 0x20 || u == 0x7F) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses Encode and is stricter than a plain unescape: a raw slash, a cut-off or non-hex escape
// and an empty result are refused. *name is written only on success, so a caller's value survives
// a failure.
bool Decode(const std::string& encoded, std::string* name)
{
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            if (encoded[i] == '/' || encoded[i] == '\\') return false;
            out += encoded[i];
            continue;
        }
        // Both digits must exist before they are read. In "A%2" the percent sign is at 1 and the
        // size is 3, so 1 + 2 >= 3 refuses it, while "%2F" passes with 0 + 2 < 3.
        if (i + 2 >= encoded.size()) return false;
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int high = digit(encoded[i + 1]), low = digit(encoded[i + 2]);
        if (high < 0 || low < 0) return false;
        // For "2F" this gives 2 * 16 + 15 = 47, the slash. The index then moves over the two
        // digits, and the loop's own step moves past the percent sign's group.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (out.empty()) return false;
    *name = out;
    return true;
}

// Stores each id as four bytes, lowest first, whatever the byte order of the machine: id 1000
// (0x3E8) becomes E8 03 00 00. Unpack depends on exactly this layout, so changing one without the
// other makes saved sets unreadable.
std::vector<std::uint8_t> Pack(const std::vector<std::int32_t>& ids)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(ids.size() * 4);
    for (const std::int32_t id : ids) {
        const auto u = static_cast<std::uint32_t>(id);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
    }
    return bytes;
}

// Data whose size is not a multiple of four is refused before *ids is touched. Empty data is valid
// and gives an empty list.
bool Unpack(const std::vector<std::uint8_t>& data, std::vector<std::int32_t>* ids)
{
    if (data.size() % 4 != 0) return false;
    ids->clear();
    // Puts E8 03 00 00 together as 232 + 3 * 256 = 1000. The top byte is widened to unsigned
    // before its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
    for (std::size_t i = 0; i < data.size(); i += 4)
        ids->push_back(static_cast<std::int32_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) |
                                                 (static_cast<std::uint32_t>(data[i + 3]) << 24)));
    return true;
}

}  // namespace PropertySetNames

// ---- The window -----------------------------------------------------------------

CPropertyPainterDialog::CPropertyPainterDialog(CPropertyClipboard* clipboard, CViewController* viewController,
                                               CQ7DocManager* docManager, CSettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_clipboard(clipboard), m_viewController(viewController), m_docManager(docManager),
      m_settings(settings)
{
    setObjectName(QStringLiteral("PropertyPainterDialog"));
    setWindowTitle(QStringLiteral("Property Painter"));
    setModal(false);
    new CContextHelp(this, kHelpId);

    // The built-in sets.
    CPropertySet appearance{"Appearance",
                            {kPropButtonBorderStyle, kPropButtonValueDirection, kPropButtonCursorName,
                             kPropButtonCursorColor, kPropButtonSliderName, kPropButtonSliderColor},
                            true};
    // Adds the whole run of state properties, both ends included, so an id defined inside this
    // range joins the Appearance set without a change here.
    for (std::int32_t id = kPropStateState; id <= kPropStateStretchSetupImages; ++id) appearance.ids.push_back(id);
    std::sort(appearance.ids.begin(), appearance.ids.end());
    m_builtIn.push_back(appearance);
    m_builtIn.push_back({"Border, Fill, & Text Colors",
                         {kPropStateBorderColor, kPropStateFillColor, kPropStateTextColor, kPropStateTextEffectColor,
                          kPropStateSubPageLayoutColor},
                         true});

    auto* layout = new QVBoxLayout(this);
    auto* setGroup = new QGroupBox(QStringLiteral("Property &Set"), this);
    auto* setRow = new QHBoxLayout(setGroup);
    m_setList = new QComboBox(setGroup);
    m_setList->setObjectName(QStringLiteral("SetList"));
    m_saveAs = new QPushButton(QStringLiteral("Sa&ve As..."), setGroup);
    m_saveAs->setObjectName(QStringLiteral("SaveAs"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), setGroup);
    m_delete->setObjectName(QStringLiteral("DeleteSet"));
    setRow->addWidget(m_setList, 1);
    setRow->addWidget(m_saveAs);
    setRow->addWidget(m_delete);
    auto* listGroup = new QGroupBox(QStringLiteral("P&roperties"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    m_list = new CPainterListCtrl(docManager, listGroup);
    m_list->setObjectName(QStringLiteral("PainterList"));
    m_list->setMinimumSize(300, 360);
    listLayout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_paint = new QPushButton(QStringLiteral("&Paint Selected"), this);
    m_paint->setObjectName(QStringLiteral("PaintSelected"));
    m_grab = new QPushButton(QStringLiteral("&Grab Selected"), this);
    m_grab->setObjectName(QStringLiteral("GrabSelected"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addWidget(m_paint);
    buttons->addWidget(m_grab);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addWidget(setGroup);
    layout->addWidget(listGroup, 1);
    layout->addLayout(buttons);

    connect(m_paint, &QPushButton::clicked, this, [this] { OnPaintSelected(); });
    connect(m_grab, &QPushButton::clicked, this, [this] { OnGrabSelected(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_saveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteSet(); });
    // activated fires for the user's choice only, not for setCurrentIndex. Code that selects an
    // entry itself must therefore call OnSetChosen afterwards, as LoadSettings and OnSaveAs do,
    // and clearing the selection does not disturb the ticks.
    connect(m_setList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSetChosen(); });
    m_list->onPropertyChecked = [this](std::int32_t id, bool ticked) { OnPropertyChecked(id, ticked); };

    if (m_clipboard) {
        CQ7DataModelItem* tree = nullptr;
        CTargID source;
        // Filled before LoadSettings runs, because the ticks restored there can only be shown on
        // rows that already exist. Attaching alone is not relied on for a grab made before the
        // window was created.
        if (m_clipboard->GetGrabbed(&tree, &source) == S_OK) m_list->Populate(tree, source, true);
        m_clipboard->Attach(this);
    }
    if (m_viewController) m_viewController->Attach(this);
    LoadSettings();
    UpdateButtons();
}

CPropertyPainterDialog::~CPropertyPainterDialog()
{
    // Has to happen while the dialog is still whole: the position, the combo box text and m_ticked
    // are read here, and both observed objects must let go of this window before it is gone.
    SaveSettings();
}

// Closing only hides the window, so the ticks and the chosen set are still there when it is shown
// again. Nothing is saved at this point.
void CPropertyPainterDialog::reject() { hide(); }

// Returns a pointer into m_builtIn or m_userSets, or null when no entry is selected. It does not
// outlive a change to the container, which is why OnSetChosen keeps a copy in m_chosen.
const CPropertySet* CPropertyPainterDialog::CurrentSet() const
{
    const int index = m_setList->currentIndex();
    if (index < 0) return nullptr;
    const QString key = m_setList->itemData(index).toString();
    // The item data tells the two kinds apart. "Appearance" is listed as "<Appearance>" with the
    // data "<Appearance", and dropping the first character gives its name. A user set carries its
    // lower-case map key instead.
    const bool builtIn = key.startsWith(QLatin1Char('<'));
    if (builtIn) {
        const std::string name = Cp(key.mid(1));
        for (const CPropertySet& set : m_builtIn)
            if (set.name == name) return &set;
        return nullptr;
    }
    auto found = m_userSets.find(Cp(key));
    return found != m_userSets.end() ? &found->second : nullptr;
}

// Restores the window position, the user's sets and the last ticks. Values that are absent or of
// the wrong type are passed over one by one, so a damaged entry does not stop the rest from
// loading.
void CPropertyPainterDialog::LoadSettings()
{
    CSettingValue value;
    std::uint32_t dword = 0;
    if (m_settings.QueryValue(kUser, kSettingsKey, "StatePropsMsg", &value) == S_OK && value.GetDword(&dword))
        m_noteShown = dword != 0;
    CSettingValue top, left;
    std::uint32_t y = 0, x = 0;
    if (m_settings.QueryValue(kUser, kSettingsKey, "Top", &top) == S_OK &&
        m_settings.QueryValue(kUser, kSettingsKey, "Left", &left) == S_OK && top.GetDword(&y) && left.GetDword(&x)) {
        // Pulled back so that the right and bottom edges stay on the desktop.
        QRect desktop(0, 0, 1024, 768);
        if (QScreen* screen = QApplication::primaryScreen()) desktop = screen->availableGeometry();
        const QSize size = sizeHint().expandedTo(minimumSizeHint());
        int px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
        // With a desktop 1024 wide, right() is 1023, so a window 320 wide stored at 900 is moved
        // to 1023 - 320 = 703.
        if (px + size.width() > desktop.right()) px = desktop.right() - size.width();
        if (py + size.height() > desktop.bottom()) py = desktop.bottom() - size.height();
        // The left and top limits are applied last and therefore win: a window larger than the
        // desktop keeps its upper left corner visible and runs over at the other edges.
        move(std::max(px, desktop.left()), std::max(py, desktop.top()));
        m_placed = true;
    }
    std::string lastName;
    if (m_settings.QueryValue(kUser, kSettingsKey, "LastSetName", &value) == S_OK) value.GetText(&lastName);
    // A name longer than a set may have is treated as no name, which leads to the plain list of
    // ids below.
    if (lastName.size() > kMaxSetName) lastName.clear();
    std::vector<std::int32_t> lastIds;
    if (m_settings.QueryValue(kUser, kSettingsKey, "LastSetData", &value) == S_OK && value.type == REG_BINARY)
        PropertySetNames::Unpack(value.data, &lastIds);

    std::vector<std::string> names;
    m_settings.EnumValues(kUser, kSetsKey, &names);
    for (const std::string& stored : names) {
        std::string name;
        // The stored name is decoded for use in memory, but the value is queried under its stored
        // form, since that is its name in the settings.
        if (!PropertySetNames::Decode(stored, &name) || name.size() > kMaxSetName) continue;
        CSettingValue data;
        if (m_settings.QueryValue(kUser, kSetsKey, stored, &data) != S_OK || data.type != REG_BINARY) continue;
        CPropertySet set{name, {}, false};
        if (!PropertySetNames::Unpack(data.data, &set.ids)) continue;
        // The key is lower case, so "Colors" and "colors" count as one set. Decode accepts either
        // case of hex digits, so two stored names can also decode to the same one.
        m_userSets.emplace(Lower(name), set);  // a second set of that name is dropped
    }
    FillSetList();
    int chosen = -1;
    if (!lastName.empty())
        for (int i = 0; i < m_setList->count() && chosen < 0; ++i)
            if (Cp(m_setList->itemText(i)).rfind(lastName, 0) == 0) chosen = i;
    // A set that is found again supplies the ticks itself and the stored ids are ignored. They
    // count only when no set was selected at saving or its name matches nothing in the list. The
    // match is a case-sensitive "starts with", and the first hit in list order wins.
    if (chosen >= 0) {
        m_setList->setCurrentIndex(chosen);
        OnSetChosen();
    } else {
        m_ticked.insert(lastIds.begin(), lastIds.end());
        ApplyCheckedIds();
    }
}

void CPropertyPainterDialog::SaveSettings()
{
    // The flag makes a second call do nothing, which also keeps the detaching to one time.
    if (m_saved) return;
    m_saved = true;
    m_settings.BeginBatch();
    m_settings.SetDword(kUser, kSettingsKey, "StatePropsMsg", m_noteShown ? 1 : 0);
    // Negative coordinates are stored as 0, so a window partly off the left or top edge returns at
    // that edge.
    m_settings.SetDword(kUser, kSettingsKey, "Top", static_cast<std::uint32_t>(std::max(0, y())));
    m_settings.SetDword(kUser, kSettingsKey, "Left", static_cast<std::uint32_t>(std::max(0, x())));
    // With no set selected the text is empty, and the next start then goes by LastSetData.
    m_settings.SetText(kUser, kSettingsKey, "LastSetName", Cp(m_setList->currentText()));
    m_settings.SetValue(kUser, kSettingsKey, "LastSetData",
                        CSettingValue::Binary(PropertySetNames::Pack({m_ticked.begin(), m_ticked.end()})));
    m_settings.EndBatch();
    if (m_viewController) m_viewController->Detach(this);
    if (m_clipboard) m_clipboard->Detach(this);
}

void CPropertyPainterDialog::FillSetList()
{
    // Rebuilds the list with the built-in sets first and the user's sets after them in the order
    // of their lower-case names.
    m_setList->clear();
    for (const CPropertySet& set : m_builtIn)
        m_setList->addItem(Q("<" + set.name + ">"), QLatin1Char('<') + Q(set.name));
    for (const auto& [key, set] : m_userSets) m_setList->addItem(Q(set.name), Q(key));
    // A combo box selects its first entry when it is filled from empty. Without this line the
    // first built-in set would look chosen although its ids were never applied.
    m_setList->setCurrentIndex(-1);
}

// Only adds marks and never removes one, so a caller that wants an exact match must untick the
// rows first, as OnSetChosen does. Ids without a row stay in m_ticked and take effect when a later
// grab brings such a row.
void CPropertyPainterDialog::ApplyCheckedIds()
{
    m_list->SetRedraw(false);
    m_reacting = false;
    // Iterates over a copy because each mark set here can call OnPropertyChecked, which changes
    // m_ticked.
    const std::set<std::int32_t> ticked = m_ticked;
    // A state property is looked up in state 1 only; the list carries the mark to the other
    // states.
    for (const std::int32_t id : ticked)
        if (CPropertyItemBase* row = m_list->FindRow(id, IsStateProperty(id) ? 1 : 0))
            m_list->SetItemChecked(row, true);
    m_reacting = true;
    m_list->SetRedraw(true);
}

// The refilled rows get their marks from m_ticked, so the user's choice carries over from one grab
// to the next. A null tree empties the list.
void CPropertyPainterDialog::OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source)
{
    m_list->SetRedraw(false);
    if (tree) {
        m_list->Populate(tree, source, true);
        ApplyCheckedIds();
    } else {
        m_list->ResetContent();
    }
    m_list->SetRedraw(true);
    UpdateButtons();
}

void CPropertyPainterDialog::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>*,
                                           std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE || hint == VC_HINT_CHANGE_SELECTIONS) UpdateButtons();
}

void CPropertyPainterDialog::UpdateButtons()
{
    const CViewController::Targets empty;
    const CViewController::Targets& selection = m_viewController ? m_viewController->GetSelection() : empty;
    // S_OK from IsEmpty is read as "something is grabbed", despite the name. OnPaintSelected uses
    // the same test, and the two must agree or the button would be enabled for a paint that
    // returns at once.
    const bool grabbed = m_clipboard && m_clipboard->IsEmpty() == S_OK;
    // Only the first target is examined. Painting may go to several targets, while grabbing needs
    // exactly one.
    const bool firstOk = !selection.empty() && selection.front().PanelID() >= 1 && selection.front().PageID() >= 1;
    m_paint->setEnabled(firstOk && grabbed && !m_ticked.empty());
    m_grab->setEnabled(selection.size() == 1 && firstOk);
    const CPropertySet* current = CurrentSet();
    m_delete->setEnabled(current != nullptr && !current->builtIn);
}

void CPropertyPainterDialog::OnGrabSelected()
{
    if (!m_viewController || !m_clipboard || m_viewController->GetSelection().empty()) return;
    // Taken as a copy, since the target is rewritten below and the controller's selection must
    // stay as it is.
    CTargID target = m_viewController->GetSelection().front();
    // A popup page shown on a page is grabbed as that popup page.
    if (target.ItemID() >= 1) {
        // The item id has to be moved into the page id before it is cleared. Item 7 on page 1
        // becomes popup page 7 with item 0.
        target.SetPageID(target.ItemID(), CTargID::kKindPopupPage);
        target.SetItemID(0);
        if (target.Level() == CTargID::kLevelPage) target.SetLevel(CTargID::kLevelPopupPage);
    }
    const std::int32_t holder = target.ItemID() > 0 ? target.ItemID() : target.PageID();
    if (target.PanelID() <= 0 || holder <= 0) return;
    const HRESULT hr = m_clipboard->Grab(target);
    // Any result other than S_OK is reported, S_FALSE included, whereas OnPaintSelected reports
    // only failures. After a successful grab the list is refilled by OnPropertyClipboardChanged,
    // not here.
    if (hr != S_OK) ShowUserMessage(WithText(CPropertyClipboard::kGrabError, GetErrorMessageText(hr)), MB_ICONERROR);
}

void CPropertyPainterDialog::OnPaintSelected()
{
    if (!m_viewController || !m_clipboard || m_clipboard->IsEmpty() != S_OK) return;
    const CViewController::Targets selection = m_viewController->GetSelection();
    if (selection.empty()) return;
    // No ids are passed: the marks were already written into the grabbed tree by the list. The
    // selection is a copy, so a selection change during the paint does not alter the targets.
    const HRESULT hr = m_clipboard->Paint(selection);
    if (FAILED(hr)) ShowUserMessage(WithText(CPropertyClipboard::kPaintError, GetErrorMessageText(hr)), MB_ICONERROR);
}

void CPropertyPainterDialog::OnPropertyChecked(std::int32_t id, bool ticked)
{
    if (ticked) {
        m_ticked.insert(id);
    } else {
        m_ticked.erase(id);
        const PROPERTYDESCRIPTOR* d = nullptr;
        // The related id must go too. FindRow can return the related property's row, so an id left
        // behind could tick this same row again at the next ApplyCheckedIds.
        if (FindPropertyDescriptor(id, &d) == S_OK && d && d->relatedId) m_ticked.erase(d->relatedId);
    }
    if (m_reacting) {
        if (IsStateProperty(id) && !m_noteShown) {
            // Set before the message is queued, so a second tick made meanwhile does not queue
            // another. The flag is saved as StatePropsMsg and the note stays away in later
            // sessions.
            m_noteShown = true;
            // Delayed until control is back in the event loop, so that the message box does not
            // open in the middle of the list's own check handling. With this dialog as context,
            // the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, this, [] { ShowUserMessage(kStateNote, MB_ICONWARNING); });
        }
        // The marks no longer follow a set.
        m_setList->setCurrentIndex(-1);
        // Save As then starts with an empty name, and saving under the former set's name asks
        // before replacing it.
        m_chosen.reset();
    }
    UpdateButtons();
}

void CPropertyPainterDialog::OnSetChosen()
{
    const CPropertySet* set = CurrentSet();
    if (!set) {
        m_chosen.reset();
        UpdateButtons();
        return;
    }
    m_chosen = *set;
    m_list->SetRedraw(false);
    // Must be off while the rows are unticked: otherwise the first callback would reset m_chosen,
    // whose ids are read a few lines below.
    m_reacting = false;
    for (int i = 0; i < m_list->GetPropertyItemCount(); ++i) m_list->SetItemChecked(m_list->GetPropertyItem(i), false);
    // Filled only after the unticking, because those callbacks erase ids from m_ticked. Clearing
    // it also removes ids that have no row in the list.
    m_ticked.clear();
    m_ticked.insert(m_chosen->ids.begin(), m_chosen->ids.end());
    m_reacting = true;
    ApplyCheckedIds();
    m_list->SetRedraw(true);
    UpdateButtons();
}

HRESULT CPropertyPainterDialog::WritePropertySet(const CPropertySet& set)
{
    return m_settings.SetValue(kUser, kSetsKey, PropertySetNames::Encode(set.name),
                               CSettingValue::Binary(PropertySetNames::Pack(set.ids)));
}

void CPropertyPainterDialog::OnSaveAs()
{
    std::string name;
    // A built-in set cannot be overwritten, so its suggestion is a new name such as "Copy of
    // Appearance". A user's set suggests its own name, ready to be saved over.
    if (m_chosen) name = (m_chosen->builtIn ? "Copy of " : "") + m_chosen->name;
    for (;;) {
        CSavePropertySetDialog ask(name, this);
        if (ask.exec() != QDialog::Accepted) return;
        name = ask.Name();
        if (name.empty()) {
            if (ShowUserMessage("The Property Set name cannot be empty.", MB_ICONERROR | MB_OKCANCEL) == IDOK) continue;
            return;
        }
        while (!name.empty() && name.front() == '<') name.erase(0, 1);
        while (!name.empty() && name.back() == '>') name.pop_back();
        // Brackets at the ends are gone by now, so "<My Set>" is checked as "My Set" and "<>" as
        // empty. A leading '<' must not remain, because CurrentSet would take the entry for a
        // built-in set.
        if (name.empty() || name.size() > kMaxSetName) {
            if (ShowUserMessage("The Property Set name cannot be empty.", MB_ICONERROR | MB_OKCANCEL) == IDOK) continue;
            return;
        }
        const bool reserved = std::any_of(m_builtIn.begin(), m_builtIn.end(),
                                          [&](const CPropertySet& s) { return Lower(s.name) == Lower(name); });
        if (reserved) {
            const std::string text =
                WithText("Property Set '%s' is a reserved Set and cannot be overwritten or deleted.", name);
            if (ShowUserMessage(text, MB_ICONWARNING | MB_OKCANCEL) == IDOK) continue;
            return;
        }
        auto existing = m_userSets.find(Lower(name));
        // Saving over the set that is currently chosen needs no question; any other existing name
        // does. Case is ignored in both comparisons.
        const bool isChosen = m_chosen && !m_chosen->builtIn && Lower(m_chosen->name) == Lower(name);
        if (existing != m_userSets.end() && !isChosen) {
            const std::string text = WithText(
                "A Property Set named '%s' already exists. Do you want to replace the existing Set?", name);
            const int answer = ShowUserMessage(text, MB_ICONQUESTION | MB_YESNOCANCEL);
            if (answer == IDNO) continue;
            if (answer != IDYES) return;
            // Deleted under its own spelling, which may differ in case from the name just typed.
            m_settings.DeleteValue(kUser, kSetsKey, PropertySetNames::Encode(existing->second.name));
            m_userSets.erase(existing);
        }
        break;
    }
    CPropertySet set{name, {}, false};
    m_list->GetCheckedPropertyIds(&set.ids);
    // With no ticked row, for example when nothing is grabbed, the remembered ids are saved
    // instead. Otherwise only ids with a ticked row go into the set.
    if (set.ids.empty()) set.ids.assign(m_ticked.begin(), m_ticked.end());
    const HRESULT hr = WritePropertySet(set);
    if (hr != S_OK) {
        ShowUserMessage(WithText("An error occurred saving the Property Set:\n\n%s", GetErrorMessageText(hr)),
                        MB_ICONERROR);
        return;
    }
    // The set enters memory only after it was written, so a failed save does not list a set that
    // the settings do not hold.
    m_userSets[Lower(name)] = set;
    FillSetList();
    m_setList->setCurrentIndex(m_setList->findText(Q(name)));
    // Makes the saved set the chosen one and reduces m_ticked to exactly its ids.
    OnSetChosen();
}

void CPropertyPainterDialog::OnDeleteSet()
{
    const CPropertySet* set = CurrentSet();
    if (!set || set->builtIn) return;
    const std::string name = set->name;
    if (ShowUserMessage(WithText("Are you sure you want to delete Property Set '%s'?", name),
                        MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
        return;
    m_settings.DeleteValue(kUser, kSetsKey, PropertySetNames::Encode(name));
    m_setList->removeItem(m_setList->currentIndex());
    // Removing the current entry makes the combo box select a neighbour. That set was not applied
    // to the rows, so the selection is cleared; the ticks stay as they were.
    m_setList->setCurrentIndex(-1);
    m_chosen.reset();
    m_userSets.erase(Lower(name));
    UpdateButtons();
}
