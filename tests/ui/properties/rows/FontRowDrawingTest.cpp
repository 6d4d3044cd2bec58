// Rows that show their value in a font of their own: the font kept inside
// the cell's height, the tool tip that names it, the editor that takes it,
// and the text drawn in it (pixel probes against the grid's own drawing).
#include "RowsTestSupport.h"

#include "ui/properties/rows/CTextPropertyItem.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace RowsTest;

TEST(FontRowDrawing, ATallFontIsKeptInsideTheCellAndNamedInTheToolTip)
{
    CGridWindow w;
    auto* plain = new CTextPropertyItem("plain", VARIANT::Bstr("Sample"), CTextPropertyItem::kText, VT_BSTR, 0);
    auto* fonted = new CTextPropertyItem("font", VARIANT::Bstr("Sample"), CTextPropertyItem::kText, VT_BSTR, 0);
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPixelSize(60);
    fonted->SetRowFont(big);
    w.grid->InsertPropertyItem(plain);
    w.grid->InsertPropertyItem(fonted);
    w.Show();
    const QImage image = Grab(*w.grid);
    ASSERT_NE(fonted->GetDrawnRowFont(), nullptr);
    const int cellHeight = w.grid->GetValueCell(1).height();
    EXPECT_EQ(QFontInfo(*fonted->GetDrawnRowFont()).pixelSize(), cellHeight - 4);
    const std::string tip = fonted->GetToolTipText();
    EXPECT_NE(tip.find("<font size=\"" + std::to_string(cellHeight - 4) + "px\""), std::string::npos) << tip;
    EXPECT_NE(tip.find("family=\"DejaVu Serif\""), std::string::npos) << tip;
    EXPECT_NE(tip.find(">Sample</font>"), std::string::npos) << tip;
    // The two cells show the same text in different fonts.
    const QRect a = w.grid->GetValueCell(0), b = w.grid->GetValueCell(1);
    int differing = 0;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 1; y < a.height() - 1; ++y)
            if (image.pixel(a.left() + x, a.top() + y) != image.pixel(b.left() + x, b.top() + y)) ++differing;
    EXPECT_GT(differing, 10);
    // The editor takes the row's font; without the edit use, the grid's.
    w.grid->SelectPropertyItem(fonted);
    w.grid->setFocus();
    Key(w.grid, Qt::Key_Return);
    ASSERT_TRUE(CTextPropertyEdit::TextEditor(false)->IsEditing(fonted));
    EXPECT_EQ(CTextPropertyEdit::TextEditor(false)->font().family(), big.family());
    Key(w.grid, Qt::Key_Escape);
    fonted->SetFontUses(CTextPropertyItem::kFontDraw);
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(CTextPropertyEdit::TextEditor(false)->font(), w.grid->font());
    Key(w.grid, Qt::Key_Escape);
    // Markup in a value is shown as text in the tool tip.
    VARIANT markup = VARIANT::Bstr("<b>x</b>");
    plain->SetValue(markup);
    (void)Grab(*w.grid);
    EXPECT_EQ(plain->GetToolTipText(), "&lt;b&gt;x&lt;/b&gt;");
}
