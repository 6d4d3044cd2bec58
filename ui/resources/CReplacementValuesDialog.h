// "Set Replacement Values": the sample values of the replacement tokens a
// dynamic resource's file name may hold, used when the designer fetches a
// live file. Each row is one token with a stored value, edited as text and
// stored back with the type of the value it replaces.
#pragma once

#include "ui/resources/CResourceServices.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QTableWidget;

class CReplacementValuesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Set Replacement Values";
    static constexpr const char* kControlCharacters = "A replacement value cannot contain control characters.";
    static constexpr const char* kNotANumber = "The replacement value must be a whole number.";

    CReplacementValuesDialog(const CResourceServices& services, QWidget* parent);
    ~CReplacementValuesDialog() override;

    // The token indices to show (empty: all, in table order).
    void SetTokens(const std::vector<std::int32_t>& tokens) { m_tokens = tokens; }
    int exec() override;

    QTableWidget* List() const { return m_list; }
    // The token index of each row.
    std::vector<std::int32_t> RowTokens() const;

public slots:
    void accept() override;

private:
    void Fill();

    const CResourceServices& m_services;
    std::vector<std::int32_t> m_tokens;
    QTableWidget* m_list = nullptr;
};
