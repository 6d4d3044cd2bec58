// Step 2 of the new-project wizard: the identification texts from which
// system-generated file names are made.
#pragma once

#include <QWizardPage>

#include <cstdint>

#include <string>

class QLineEdit;
class QPlainTextEdit;

class CProjectSGFN : public QWizardPage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 236;
    explicit CProjectSGFN(QWidget* parent = nullptr);

    std::string DesignerId() const;
    std::string DealerId() const;
    std::string SalesOrder() const;
    std::string PurchaseOrder() const;
    std::string FileRevision() const;
    std::string JobComment() const;

private:
    QLineEdit* m_designer = nullptr;
    QLineEdit* m_dealer = nullptr;
    QLineEdit* m_sales = nullptr;
    QLineEdit* m_purchase = nullptr;
    QLineEdit* m_revision = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};
