// The dialog in which a multi-line text value is edited: a large edit box,
// the choice to show the text in the row's font ("Preview Using &Font",
// remembered in the grid's settings as "MultiLineEditUsingFont"), and a
// character map from which characters are inserted at the caret.
// Outside the dialog line breaks are "\n"; the edit box shows them as lines.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>

#include <memory>
#include <string>

class CPropertyListCtrl;
class CTextPropertyCharMapDialog;
class QCheckBox;
class QPushButton;

// The edit box of the dialog: a plain multi-line editor that takes no
// character once its text is as long as the limit.
class CLimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CLimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}
    void SetLimit(int limit) { m_limit = limit; }
    int GetLimit() const { return m_limit; }
    // Replaces the selection with the text, as one undo step, as far as the
    // limit leaves room.
    void InsertLimited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int Room() const;
    int m_limit = 2147483647;
};

class CTextPropertyDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewCheckId = 6001;
    static constexpr int kCharacterMapId = 6005;
    static constexpr const char* kUseFontValue = "MultiLineEditUsingFont";

    explicit CTextPropertyDialog(CPropertyListCtrl* grid);
    ~CTextPropertyDialog() override;

    void SetText(const std::string& text);
    // 0 or less: no limit.
    void SetMaxLength(int length);
    void SetCaption(const std::string& caption);
    void SetPreviewFont(const QFont* font);
    // The text after OK.
    std::string GetText() const { return m_text; }

    bool UsesPreview() const { return m_usePreview; }
    CLimitedTextEdit* EditBox() const { return m_edit; }
    QCheckBox* PreviewCheck() const { return m_previewCheck; }
    QPushButton* CharacterMapButton() const { return m_mapButton; }
    CTextPropertyCharMapDialog* CharacterMap() const { return m_map; }

    // Inserts a character the map reported (its code as a signed byte).
    void OnInsertCharacter(int code);
    void accept() override;

private:
    void ApplyFonts();
    void OnPreviewToggled(bool on);
    void ShowCharacterMap();
    void ShowText();

    CPropertyListCtrl* m_grid = nullptr;
    CTextPropertyCharMapDialog* m_map = nullptr;
    CLimitedTextEdit* m_edit = nullptr;
    QCheckBox* m_previewCheck = nullptr;
    QPushButton* m_mapButton = nullptr;
    int m_maxLength = 2147483647;
    bool m_hasPreviewFont = false;
    QFont m_dialogFont;
    std::unique_ptr<QFont> m_gridFont;
    std::unique_ptr<QFont> m_previewFont;
    bool m_usePreview = true;
    std::string m_text;
    // The edit box's text as shown, so that an untouched text comes back
    // exactly as it went in.
    QString m_shownText;
    std::string m_caption;
};
