// The "Choose Editor" dialog: adds an external editor of one kind to a
// collection, or edits one. Only an existing, executable regular file is
// taken as the program.
#pragma once

#include "ui/common/preferences/CEditorCol.h"
#include "ui/common/preferences/CPreferencesSheetServices.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CEditorSelectionDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 18;
    static constexpr std::size_t kMaxPath = 256;
    static constexpr const char* kEmptyText =
        "A valid editor application must exist.\n\nThe entry provided was either empty or invalid.";
    static constexpr const char* kNotFoundText =
        "Unable to open the following file %s.\n\nThe file was not found in the specified folder.";
    static constexpr const char* kDuplicateText = "The file is already open.";

    CEditorSelectionDlg(std::int32_t kind, CEditorCol& collection, const CPreferencesSheetServices& services,
                        QWidget* parent = nullptr);

    int DoModal();
    int DoModalEdit(const CResourceEditor& editor);
    CResourceEditor GetEditor() const { return m_editor; }

    QLineEdit* PathEdit() const { return m_path; }
    QCheckBox* DefaultBox() const { return m_default; }
    QPushButton* BrowseButton() const { return m_browse; }
    // The OK button's work: true when the dialog closed with OK.
    bool OnOK();

private:
    void Initialise();
    void OnBrowse();
    void TakePathText();

    std::int32_t m_kind;
    // The page's current collection: a new default takes the mark from the old one.
    CEditorCol& m_collection;
    CPreferencesSheetServices m_services;
    CResourceEditor m_editor;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QCheckBox* m_default;
    bool m_editMode = false;
};
