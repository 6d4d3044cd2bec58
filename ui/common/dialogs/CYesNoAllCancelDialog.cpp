/*
 * Asks a question with five answers and ends with the code of the button pressed. The kButtons
 * table drives both the construction of the buttons and the lookup in Button, and each click
 * passes its code to done, which becomes the result of exec. Callers must compare that result with
 * the codes: Cancel is 2, not the 0 of QDialog::Rejected.
 */
#include "ui/common/dialogs/CYesNoAllCancelDialog.h"

#include "platform/TextCodec.h"
#include "ui/common/CContextHelp.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ButtonRow {
    int code;
    const char* text;
};

// The order here is the order on screen and the index into m_buttons, which has five slots;
// another entry needs a larger array.
const ButtonRow kButtons[] = {{CYesNoAllCancelDialog::kYes, "&Yes"},
                              {CYesNoAllCancelDialog::kYesAll, "Yes &All"},
                              {CYesNoAllCancelDialog::kNo, "&No"},
                              {CYesNoAllCancelDialog::kNoAll, "N&o All"},
                              {CYesNoAllCancelDialog::kCancel, "Cancel"}};

}  // namespace

CYesNoAllCancelDialog::CYesNoAllCancelDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YesNoAllCancelDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    // Text that looks like markup is shown literally instead of being rendered.
    m_message->setTextFormat(Qt::PlainText);
    layout->addWidget(m_message);
    auto* row = new QHBoxLayout;
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kButtons[i].text), this);
        // Otherwise a button gaining the focus would take over as the default from Yes.
        button->setAutoDefault(false);
        // Copied for the lambda, which runs long after the loop has ended.
        const int code = kButtons[i].code;
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        row->addWidget(button);
        m_buttons[i] = button;
    }
    m_buttons[0]->setDefault(true);
    layout->addLayout(row);
}

void CYesNoAllCancelDialog::SetTexts(const std::string& caption, const std::string& message)
{
    if (!caption.empty()) setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
    // An empty message likewise leaves the label as it is.
    if (!message.empty()) m_message->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(message)));
}

QPushButton* CYesNoAllCancelDialog::Button(int code) const
{
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].code == code) return m_buttons[i];
    // A code outside the table has no button, so callers must expect null.
    return nullptr;
}

void CYesNoAllCancelDialog::keyPressEvent(QKeyEvent* event)
{
    // Help with the main window's own context help id.
    if (event->key() == Qt::Key_F1) {
        if (IContextHelpHost* host = CContextHelp::Host()) {
            host->SendCommand(CContextHelp::kHelpCommand);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
