// The modeless "Character Map": the grid of the 256 characters of the 8-bit
// code page in the font of the text being edited, with "Insert" and
// "Close". Insert (the button, or a double click on a cell) hands the
// character of the reported cell to the parent and leaves the map open.
#pragma once

#include <QDialog>
#include <QFont>

#include <memory>

class CXCharGrid;
class QPushButton;

namespace Ravlin5 {

class CCharacterMapDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGridId = 20;

    explicit CCharacterMapDlg(QWidget* parent);
    ~CCharacterMapDlg() override;

    // The map's font: the given font at 11 pixels, of any weight; nothing
    // without a font.
    void SetMapFont(const QFont* font);
    const QFont* GetMapFont() const { return m_font.get(); }
    CXCharGrid* Grid() const { return m_grid; }
    QPushButton* InsertButton() const { return m_insert; }
    QPushButton* CloseButton() const { return m_close; }
    // Hands the reported cell's character to the parent.
    void Insert();

signals:
    // The character code as a signed 8-bit value (codes 128 to 255 arrive
    // negative), delivered from the event loop.
    void InsertCharacter(int code);

private:
    void OnGridNotify(int code, int row, int column);

    std::unique_ptr<QFont> m_font;
    CXCharGrid* m_grid = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace Ravlin5
