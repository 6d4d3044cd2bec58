// An edit of the sub-page set editor, the "Set Name:" box or one of the two
// "Slot Size:" boxes: it remembers its text (or number) when it gets the
// focus and commits a changed one to the selected set when it loses it, as
// one undoable command (a used name is refused with a message and put back).
// The editor suppresses it while it writes the text itself.
#pragma once

#include "platform/ResultCodes.h"

#include <QLineEdit>

#include <cstdint>
#include <string>

namespace Ravlin5 {

class CSubPageSetEditDlg;
class CSubPageSetMgr;

class CSubPageSetEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kTextKind = 8;
    static constexpr int kNumberKind = 2;

    explicit CSubPageSetEdit(QWidget* parent = nullptr);

    void Setup(CSubPageSetEditDlg* editor, CSubPageSetMgr* manager, std::int32_t propertyId, int kind);
    void SetSetId(std::int32_t setId) { m_setId = setId; }
    std::int32_t SetId() const { return m_setId; }
    void SetSuppress(bool on) { m_suppress = on; }
    // Writes the text without committing anything.
    void SetTextQuietly(const std::string& text);
    // What losing the focus does (also called by the tests' road through
    // the focus); S_FALSE when nothing changed.
    HRESULT Commit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string Trimmed() const;

    CSubPageSetEditDlg* m_editor = nullptr;
    CSubPageSetMgr* m_manager = nullptr;
    std::int32_t m_setId = 0;
    std::int32_t m_propertyId = 0;
    bool m_suppress = false;
    int m_kind = kTextKind;
    std::string m_remembered;
    std::int16_t m_rememberedNumber = 0;
};

}  // namespace Ravlin5
