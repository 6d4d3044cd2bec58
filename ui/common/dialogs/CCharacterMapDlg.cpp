/*
 * A modeless tool window that offers the characters of a font in a grid and reports the chosen one
 * through InsertCharacter. The Insert button and a double click in the grid both end in Insert,
 * which leaves the window open for further picks.
 */
#include "ui/common/dialogs/CCharacterMapDlg.h"

#include "ui/common/dialogs/CXCharGrid.h"

#include <QMetaObject>
#include <QPushButton>

#include <cstdint>

namespace Ravlin5 {

CCharacterMapDlg::CCharacterMapDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Character Map"));
    setModal(false);
    m_grid = new CXCharGrid(1, 1, this);
    m_grid->CreateGrid(6, 6, this, kGridId);
    // The grid must be created before this point, since the buttons and the window size are
    // derived from its width and height.
    const int below = 6 + m_grid->height() + 8;
    m_insert = new QPushButton(QStringLiteral("Insert"), this);
    m_insert->setProperty("controlId", 1);
    m_insert->setDefault(true);
    m_insert->setAutoDefault(true);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setProperty("controlId", 2);
    const int buttonWidth = 80, buttonHeight = 24;
    const int right = 6 + m_grid->width();
    m_close->setGeometry(right - buttonWidth, below, buttonWidth, buttonHeight);
    m_insert->setGeometry(right - 2 * buttonWidth - 6, below, buttonWidth, buttonHeight);
    setFixedSize(right + 6, below + buttonHeight + 8);
    connect(m_insert, &QPushButton::clicked, this, &CCharacterMapDlg::Insert);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &CXCharGrid::Notify, this, &CCharacterMapDlg::OnGridNotify);
}

CCharacterMapDlg::~CCharacterMapDlg() = default;

void CCharacterMapDlg::SetMapFont(const QFont* font)
{
    if (!font || !m_grid) return;
    // The grid is given a pointer to this copy, so the caller's font is neither changed nor needed
    // afterwards.
    m_font = std::make_unique<QFont>(*font);
    m_font->setPixelSize(11);
    m_font->setWeight(QFont::Normal);
    m_grid->SetGridFont(m_font.get());
    m_grid->update();
}

// Codes from 128 up arrive negative: 0x41 is sent as 65, but 0xE9 (233) as -23. A receiver gets
// the byte back with & 0xFF.
void CCharacterMapDlg::Insert()
{
    // As a signed byte widened to the parameter.
    const int code = static_cast<std::int8_t>(static_cast<std::uint8_t>(m_grid->GetReportedCode() & 0xFF));
    // Queued, so receivers run after the click has been handled. The code is captured by value,
    // and Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, [this, code] { emit InsertCharacter(code); }, Qt::QueuedConnection);
}

void CCharacterMapDlg::OnGridNotify(int code, int, int)
{
    if (code == CXCharGrid::kDoubleClicked) Insert();
}

}  // namespace Ravlin5
