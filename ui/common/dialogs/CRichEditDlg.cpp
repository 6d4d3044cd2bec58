/*
 * Runs one editing session on a UTF-16 text. The caller hands over text and font with SetText(),
 * exec() loads them once through Open(), and each edit refreshes the hexadecimal value. Only
 * accept() copies the edited text back, so after Cancel GetText() still returns what was set. Each
 * way out through done() saves the font choice and ends the character map, once per dialog object.
 */
#include "ui/common/dialogs/CRichEditDlg.h"

#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"
#include "ui/common/dialogs/CCharacterMapDlg.h"
#include "ui/common/dialogs/CVQRichEditCtrl.h"
#include "ui/common/dialogs/CVQRichEditField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include <cstdio>

namespace Ravlin5 {

CRichEditDlg::CRichEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Text..."));
    setSizeGripEnabled(true);
    m_edit = new CVQRichEditCtrl(this);
    m_edit->setProperty("controlId", 1000);
    m_label = new QLabel(QStringLiteral("&Unicode Send Command Value:"), this);
    m_label->setProperty("controlId", 1004);
    m_value = new QPlainTextEdit(this);
    m_value->setReadOnly(true);
    m_value->setProperty("controlId", 1001);
    m_value->setMaximumHeight(48);
    m_label->setBuddy(m_value);
    m_check = new QCheckBox(QStringLiteral("Preview Using &Font"), this);
    m_check->setProperty("controlId", 1002);
    m_mapButton = new QPushButton(QStringLiteral("Character Map"), this);
    m_mapButton->setProperty("controlId", 1003);
    m_mapButton->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setProperty("controlId", 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setProperty("controlId", 2);
    m_cancel->setAutoDefault(false);

    // The edit takes every change of the dialog's size; the buttons keep
    // their corner and the value edit its bottom edge.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_edit, 0, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(m_ok);
    side->addWidget(m_cancel);
    side->addStretch(1);
    side->addWidget(m_mapButton);
    grid->addLayout(side, 0, 2);
    grid->addWidget(m_label, 1, 0, 1, 2);
    grid->addWidget(m_value, 2, 0, 1, 2);
    grid->addWidget(m_check, 3, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth + 90, kMinHeight + 40);

    connect(m_ok, &QPushButton::clicked, this, &CRichEditDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CRichEditDlg::reject);
    connect(m_edit, &QTextEdit::textChanged, this, &CRichEditDlg::OnTextChanged);
    connect(m_mapButton, &QPushButton::clicked, this, &CRichEditDlg::OnCharacterMap);
    connect(m_check, &QCheckBox::toggled, this, &CRichEditDlg::OnCheck);
}

CRichEditDlg::~CRichEditDlg()
{
    // Covers a dialog that was opened but destroyed without done(). After done() m_closed is set
    // and the preference is not written a second time.
    if (m_opened && !m_closed) SaveSettings();
}

// Both arguments are checked before anything is stored, so a failed call leaves the earlier text
// and font in place. The text is copied but only the address of the font is kept: the font must
// live until Open() has read it.
HRESULT CRichEditDlg::SetText(const std::u16string* text, const QFont* font)
{
    if (text == nullptr) return E_POINTER;
    if (font == nullptr) return E_INVALIDARG;
    m_text = *text;
    m_fontDescription = font;
    return S_OK;
}

// Works on code units, not characters: "A" followed by the euro sign gives "004120AC", and a
// character beyond U+FFFF gives eight digits, one group for each half of its surrogate pair.
std::string CRichEditDlg::UnicodeSendValue(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() * 4);
    char group[8];
    for (const char16_t unit : text) {
        std::snprintf(group, sizeof group, "%04X", static_cast<unsigned>(unit));
        out += group;
    }
    return out;
}

void CRichEditDlg::Open()
{
    m_opened = true;
    // The control's own font is noted before the preview font replaces it; ApplyFontChoice() and
    // done() both go back to it.
    m_ownFont = m_edit->font();
    if (m_fontDescription != nullptr && !m_fontDescription->family().isEmpty()) {
        m_previewFont = *m_fontDescription;
        m_previewCreated = true;
        m_edit->setFont(m_previewFont);
    }
    std::uint32_t stored = 1;
    CSettingsStore* store = CAppProfile::GetStore();
    if (store == nullptr || store->GetDword(SettingsHive::CurrentUser, kPreferencesKey, kUseFontValue, &stored) != S_OK)
        stored = 1;
    m_useFont = stored != 0;
    {
        // Setting the box must not run OnCheck(); the font is applied once, just below, from
        // m_useFont.
        const QSignalBlocker quiet(m_check);
        m_check->setChecked(m_useFont);
    }
    ApplyFontChoice();
    m_edit->setPlainText(QString::fromUtf16(m_text.data(), static_cast<qsizetype>(m_text.size())));
    m_edit->moveCursor(QTextCursor::Start);
    // Called directly so that the value and its scroll position are set for the starting text too,
    // even when that text is empty.
    OnTextChanged();
    m_edit->setFocus();
}

int CRichEditDlg::exec()
{
    if (!m_opened) Open();
    return QDialog::exec();
}

// Picks the font from two flags: the preview font needs both m_previewCreated and m_useFont.
// Without a preview font the box is hidden and the own font is used, while m_useFont keeps the
// stored preference. An existing character map gets the same font as the editor.
void CRichEditDlg::ApplyFontChoice()
{
    const QFont* font = &m_ownFont;
    if (m_previewCreated) {
        m_check->setVisible(true);
        if (m_useFont) font = &m_previewFont;
    } else {
        m_check->setVisible(false);
    }
    m_edit->setFont(*font);
    if (m_map != nullptr) m_map->SetMapFont(font);
}

void CRichEditDlg::OnCheck(bool on)
{
    m_useFont = on;
    ApplyFontChoice();
}

void CRichEditDlg::OnTextChanged()
{
    m_value->setPlainText(QString::fromStdString(UnicodeSendValue(EditTextUtf16(*m_edit))));
    m_value->moveCursor(QTextCursor::End);
    m_value->ensureCursorVisible();
}

void CRichEditDlg::OnCharacterMap()
{
    if (m_map == nullptr) {
        m_map = new CCharacterMapDlg(this);
        connect(m_map, &CCharacterMapDlg::InsertCharacter, this, &CRichEditDlg::OnInsertCharacter);
        // The map is made on first use, after the font was chosen, so the choice is applied again
        // to reach it.
        ApplyFontChoice();
        m_map->move(geometry().center() - m_map->rect().center());
    }
    if (m_map == nullptr) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Unable to create Character Map window."));
        m_mapButton->setEnabled(false);
        return;
    }
    if (m_map->isHidden()) m_map->show();
}

void CRichEditDlg::OnInsertCharacter(int code)
{
    // The character of the 8-bit code page, replacing the selection as one
    // undoable change.
    const char32_t point = TextCodec::Cp1252ToCodePoint(static_cast<unsigned char>(code & 0xFF));
    // Only the low eight bits of the code count: 0x180 inserts the same character as 0x80, the
    // euro sign.
    m_edit->textCursor().insertText(QString::fromUcs4(&point, 1));
}

void CRichEditDlg::accept()
{
    // The text must be read before the base class closes the dialog through done().
    m_text = EditTextUtf16(*m_edit);
    QDialog::accept();
}

void CRichEditDlg::done(int result)
{
    if (!m_closed) {
        // Set before the clean-up, so that a repeated done() and the destructor both skip it.
        m_closed = true;
        SaveSettings();
        if (m_map != nullptr) {
            m_map->close();
            delete m_map;
            m_map = nullptr;
        }
        m_edit->setFont(m_ownFont);
    }
    QDialog::done(result);
}

bool CRichEditDlg::SaveSettings()
{
    CSettingsStore* store = CAppProfile::GetStore();
    if (store == nullptr ||
        store->SetDword(SettingsHive::CurrentUser, kPreferencesKey, kUseFontValue, m_useFont ? 1 : 0) != S_OK) {
        TraceMessage("ERROR: CRichEditDlg::SaveSettings() could not write Use-Font preference\n");
        return false;
    }
    return true;
}

}  // namespace Ravlin5
