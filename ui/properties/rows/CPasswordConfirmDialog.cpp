/*
 * Asks for a password in a single masked field and hands it back through GetText. The text lives
 * in the field alone, so it must be read before the dialog is destroyed.
 */
#include "ui/properties/rows/CPasswordConfirmDialog.h"

#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/RowText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

CPasswordConfirmDialog::CPasswordConfirmDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Confirm Password..."));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this));
    m_field = new QLineEdit(this);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setProperty(kControlIdProperty, kFieldId);
    layout->addWidget(m_field);
    // Enter in the field is the dialog's OK, Escape its cancel.
    connect(m_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    m_field->setFocus();
}

// Qt deletes child widgets after this body has run, so m_field is still valid here.
CPasswordConfirmDialog::~CPasswordConfirmDialog() { m_field->clear(); }

std::string CPasswordConfirmDialog::GetText() const { return RowText(m_field->text()); }

void CPasswordConfirmDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over a parent centred at (500, 400), a 200 by 40 dialog moves to (400, 380).
    if (QWidget* over = parentWidget()) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    m_field->setFocus();
}
