/*
 * Asks for the name, type and size of a new project and gives the answer back in the project's own
 * text encoding. Box positions double as indexes into m_choices and its resolutions, so the boxes
 * must be filled in the same order and left unsorted. Each change of name or type runs UpdateOk,
 * which enables OK by the same test that GetAnswer repeats before it reads anything.
 */
#include "ui/shell/CNewProjectForm.h"

#include "platform/TextCodec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CNewProjectForm::CNewProjectForm(std::vector<CNewProjectChoice> choices, QWidget* parent)
    : QDialog(parent), m_choices(std::move(choices))
{
    setWindowTitle(QStringLiteral("New Project"));
    auto* layout = new QFormLayout(this);
    m_jobName = new QLineEdit(this);
    m_jobName->setMaxLength(255);
    m_panelType = new QComboBox(this);
    m_resolution = new QComboBox(this);
    for (const CNewProjectChoice& c : m_choices)
        m_panelType->addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(c.panelTypeName)));
    layout->addRow(QStringLiteral("&Job name:"), m_jobName);
    layout->addRow(QStringLiteral("&Panel type:"), m_panelType);
    layout->addRow(QStringLiteral("&Resolution:"), m_resolution);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_jobName, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // The sizes are refilled first, because UpdateOk looks at the size box.
    connect(m_panelType, &QComboBox::currentIndexChanged, this, [this] {
        FillResolutions();
        UpdateOk();
    });
    // The types were added before the signal was connected, so selecting the first one triggered
    // nothing; the first fill and the OK state are set by hand here.
    FillResolutions();
    UpdateOk();
}

void CNewProjectForm::FillResolutions()
{
    // Old sizes go first, so a type without sizes leaves the box empty at index -1, which keeps OK
    // disabled. Otherwise Qt selects the first item added, and a pair 800, 480 reads "800 x 480".
    m_resolution->clear();
    const int index = m_panelType->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_choices.size()) return;
    for (const auto& [w, h] : m_choices[static_cast<std::size_t>(index)].resolutions)
        m_resolution->addItem(QStringLiteral("%1 x %2").arg(w).arg(h));
}

bool CNewProjectForm::IsAcceptable() const
{
    // A name of blanks alone counts as empty.
    return !m_jobName->text().trimmed().isEmpty() && m_panelType->currentIndex() >= 0 &&
           m_resolution->currentIndex() >= 0;
}

void CNewProjectForm::UpdateOk() { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(IsAcceptable()); }

bool CNewProjectForm::GetAnswer(CNewProjectAnswer* answer) const
{
    if (answer == nullptr || !IsAcceptable()) return false;
    // IsAcceptable has ruled out -1 for both indexes, so the casts to an unsigned type are sound.
    const auto& choice = m_choices[static_cast<std::size_t>(m_panelType->currentIndex())];
    const auto& size = choice.resolutions[static_cast<std::size_t>(m_resolution->currentIndex())];
    answer->jobName = TextCodec::Utf8ToCp1252(m_jobName->text().trimmed().toStdString());
    // Taken from the choice rather than from the box text, so it is not converted to UTF-8 and
    // back.
    answer->panelTypeName = choice.panelTypeName;
    answer->screenWidth = size.first;
    answer->screenHeight = size.second;
    return true;
}
