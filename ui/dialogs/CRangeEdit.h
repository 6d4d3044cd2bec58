// A numeric edit with a range that is enforced when its value is read: a
// text that is not a number in the range shows the range message and keeps
// the focus in the edit.
#pragma once

#include <QLineEdit>

#include <cstdint>

struct CProjectDialogServices;

class CRangeEdit : public QLineEdit {
public:
    CRangeEdit(std::int32_t low, std::int32_t high, QWidget* parent = nullptr);
    void SetValue(std::int32_t value) { setText(QString::number(value)); }
    // False after a refusal.
    bool Read(const CProjectDialogServices& services, std::int32_t* out);

private:
    std::int32_t m_low, m_high;
};
