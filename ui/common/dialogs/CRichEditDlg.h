// "Enter Text...": a resizable modal dialog that edits one text as UTF-16
// in a rich edit box, optionally in a preview font, shows the text's code
// units as the hexadecimal "Unicode Send Command Value" and offers the
// character map. The preview-font choice is kept as "UseFontCheck" in the
// user's preferences.
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>
#include <QFont>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ravlin5 {

class CCharacterMapDlg;
class CVQRichEditCtrl;

class CRichEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 330;
    static constexpr int kMinHeight = 234;
    static constexpr const char* kUseFontValue = "UseFontCheck";
    static constexpr const char* kPreferencesKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";

    explicit CRichEditDlg(QWidget* parent);
    ~CRichEditDlg() override;

    // E_POINTER without a text, E_INVALIDARG without a font; a font without
    // a family means there is no preview font.
    HRESULT SetText(const std::u16string* text, const QFont* font);
    const std::u16string& GetText() const { return m_text; }
    // Writes "UseFontCheck"; false when it could not be written.
    bool SaveSettings();

    CVQRichEditCtrl* Editor() const { return m_edit; }
    QPlainTextEdit* ValueEdit() const { return m_value; }
    QCheckBox* FontCheck() const { return m_check; }
    QPushButton* CharacterMapButton() const { return m_mapButton; }
    CCharacterMapDlg* CharacterMap() const { return m_map; }
    bool UsesPreviewFont() const { return m_useFont; }
    bool HasPreviewFont() const { return m_previewCreated; }

    // The code units as groups of four upper-case hexadecimal digits.
    static std::string UnicodeSendValue(const std::u16string& text);

    int exec() override;
    void accept() override;

private:
    void Open();
    void ApplyFontChoice();
    void OnTextChanged();
    void OnCharacterMap();
    void OnInsertCharacter(int code);
    void OnCheck(bool on);
    void done(int result) override;

    std::u16string m_text;
    const QFont* m_fontDescription = nullptr;
    QFont m_previewFont;
    bool m_previewCreated = false;
    QFont m_ownFont;
    bool m_useFont = true;
    bool m_opened = false;
    bool m_closed = false;
    CCharacterMapDlg* m_map = nullptr;
    CVQRichEditCtrl* m_edit = nullptr;
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_value = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_mapButton = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace Ravlin5
