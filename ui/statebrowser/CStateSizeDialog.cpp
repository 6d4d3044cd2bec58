/*
 * Lets the user enter a whole percentage, holding the accepted value apart from the text being
 * edited. The setters adjust the stored value or texts and then call Apply, which pushes
 * everything into the controls and so replaces whatever was typed. Only a successful OK carries
 * the typed number back, so after Cancel the getter still returns the earlier value. Callers
 * should set the range before the value, because the value is clamped to the range in force at
 * that moment.
 */
#include "ui/statebrowser/CStateSizeDialog.h"

#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

QString Text(const std::string& cp1252) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(cp1252)); }

// A spin box whose arrows stop at the range while typing may go beyond it,
// so that OK can say what the range is.
class CRangeSpinBox : public QSpinBox {
public:
    explicit CRangeSpinBox(QWidget* parent) : QSpinBox(parent) { QSpinBox::setRange(-99999, 99999); }
    void SetStepRange(int minimum, int maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void stepBy(int steps) override
    {
        // The sum is formed in a wider type and then clamped. With a range of 10 to 100, stepping
        // up from a typed 5 gives 6 and lands on 10; stepping down from 150 lands on 100.
        const long long next = static_cast<long long>(value()) + steps;
        setValue(static_cast<int>(std::clamp<long long>(next, m_minimum, m_maximum)));
        selectAll();
    }

protected:
    // Compares with the step range, not the wide typing range, so at 150 with a maximum of 100
    // only the down arrow works.
    StepEnabled stepEnabled() const override
    {
        StepEnabled on = StepNone;
        if (value() > m_minimum) on |= StepDownEnabled;
        if (value() < m_maximum) on |= StepUpEnabled;
        return on;
    }

private:
    int m_minimum = 0, m_maximum = 0;
};

}  // namespace

CStateSizeDialog::CStateSizeDialog(std::uint32_t commandId, QWidget* parent) : QDialog(parent), m_commandId(commandId)
{
    m_label = new QLabel(this);
    // Must be a CRangeSpinBox, since Apply casts m_edit back to that type without a check.
    auto* spin = new CRangeSpinBox(this);
    m_edit = spin;
    m_edit->setObjectName(QStringLiteral("1201"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStateSizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStateSizeDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // F1: the zoom dialog has its own topic; any other opener keeps the
    // topic the main window has.
    if (commandId == kCustomZoomCommand)
        new CContextHelp(this, kCustomZoomHelpId);
    else if (IContextHelpHost* host = CContextHelp::Host())
        new CContextHelp(this, host->GetContextHelpId());
    // Comes last because Apply uses both the label and the spin box.
    Apply();
}

void CStateSizeDialog::SetRange(std::int32_t minimum, std::int32_t maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: 50 and 20 become the range 50 to 50.
    m_maximum = std::max(minimum, maximum);
    m_value = std::clamp(m_value, m_minimum, m_maximum);
    Apply();
}

void CStateSizeDialog::SetScaling(std::int32_t value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
    Apply();
}

void CStateSizeDialog::SetTexts(const std::string& caption, const std::string& labelWord)
{
    m_caption = caption;
    m_labelWord = labelWord;
    Apply();
}

std::string CStateSizeDialog::RangeMessage() const
{
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", m_minimum, m_maximum);
    return text;
}

void CStateSizeDialog::Apply()
{
    setWindowTitle(Text(m_caption));
    char label[320];
    // With the default texts and range this gives "Scaling (10-100%):".
    std::snprintf(label, sizeof label, "%s (%d-%d%%):", m_labelWord.c_str(), m_minimum, m_maximum);
    m_label->setText(Text(label));
    static_cast<CRangeSpinBox*>(m_edit)->SetStepRange(m_minimum, m_maximum);
    m_edit->setValue(m_value);
}

void CStateSizeDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CStateSizeDialog::accept()
{
    // Turns pending text into a value first, so the check below sees what was last typed.
    m_edit->interpretText();
    const int typed = m_edit->value();
    if (typed < m_minimum || typed > m_maximum) {
        // The value stays for correcting; the dialog stays open.
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), Text(RangeMessage()), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Runs once the message is closed, putting the cursor back on the rejected number. Passing
        // the dialog as context drops the connection if the dialog is destroyed first.
        connect(box, &QMessageBox::finished, this, [this] {
            m_edit->setFocus();
            m_edit->selectAll();
        });
        // Does not block, so accept returns while the message is still showing.
        box->open();
        return;
    }
    m_value = typed;
    QDialog::accept();
}
