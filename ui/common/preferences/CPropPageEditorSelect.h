// The "Editor Selection" page of the Preferences sheet: the external
// editors of images and of sounds. The page works on copies of both lists;
// the store takes them only when the sheet applies.
#pragma once

#include "ui/common/preferences/CEditorCol.h"
#include "ui/common/preferences/CPreferencePage.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

class CPropPageEditorSelect : public CPreferencePage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 63;

    explicit CPropPageEditorSelect(const CPreferencesSheetServices& services, QWidget* parent = nullptr);

    void ApplyValues();
    // Both working copies from the store again.
    void ResetValues();
    std::int32_t RefreshList();

    // Adding, editing (the selected row) and removing (the selected row).
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void SelectKind(std::int32_t kind);

    std::int32_t CurrentKind() const { return m_kind; }
    const CEditorCol& ImageEditors() const { return m_images; }
    const CEditorCol& SoundEditors() const { return m_sounds; }
    const CEditorCol& CurrentEditors() const { return m_current; }
    QComboBox* KindList() const { return m_kindList; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void OnInitDialog() override;

private:
    CEditorCol& WorkingCopy(std::int32_t kind) { return kind == CResourceEditor::kSoundEditor ? m_sounds : m_images; }
    // The definition of the selected row; false without one.
    bool Selected(CResourceEditor* out) const;

    CEditorCol m_images;
    CEditorCol m_sounds;
    CEditorCol m_current;
    std::int32_t m_kind = CResourceEditor::kImageEditor;
    QComboBox* m_kindList;
    QPushButton* m_add;
    QPushButton* m_remove;
    QTreeWidget* m_list;
    QPushButton* m_reset;
};
