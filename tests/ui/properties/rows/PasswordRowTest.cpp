// Password rows: the mask in the cell and tool tip, the editor that opens
// empty, the confirmation of a new password and its mismatch, the same
// password again without a confirmation, clearing by Delete, and rows that
// can neither be dragged from nor dropped on.
#include "RowsTestSupport.h"

#include "model/core/PropertyIds.h"
#include "ui/properties/rows/CPasswordConfirmDialog.h"
#include "ui/properties/rows/CTextPropertyItem.h"

#include "support/RecordingPrompt.h"

#include <QLineEdit>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace RowsTest;

namespace {

class PasswordRowTest : public ::testing::Test {
protected:
    PasswordRowTest()
    {
        row = new CTextPropertyItem("Password", VARIANT::Bstr("abcd"), CTextPropertyItem::kPassword, VT_BSTR,
                                    kPropButtonPassword);
        w.grid->InsertPropertyItem(row);
        w.grid->InsertPropertyItem(new CTextPropertyItem("Name", VARIANT::Bstr("n"), CTextPropertyItem::kText,
                                                         VT_BSTR, kPropButtonName));
        w.Show();
        w.grid->SelectPropertyItem(row);
        w.grid->setFocus();
    }
    // The window comes back to the front after a dialog.
    void Refocus()
    {
        w.window.window->activateWindow();
        (void)QTest::qWaitForWindowActive(w.window.window.get());
        w.grid->setFocus();
    }
    CTextPropertyEdit* Editor() const { return CTextPropertyEdit::PasswordEditor(false); }
    // Types the password into the row and, when the confirmation comes up,
    // the confirmation.
    void Change(const QString& typed, const QString& confirmation, bool cancel = false)
    {
        Refocus();
        Type(w.grid, typed);
        WhenModal(w.grid, [confirmation, cancel, this](QWidget* modal) {
            auto* dialog = qobject_cast<CPasswordConfirmDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            confirmations++;
            dialogTitle = dialog->windowTitle();
            if (cancel) {
                QTest::keyClick(dialog->Field(), Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(dialog->Field(), confirmation);
            QTest::keyClick(dialog->Field(), Qt::Key_Return);
        });
        Key(w.grid, Qt::Key_Return);
    }
    RavlinTestSupport::RecordingPrompt prompt;
    CGridWindow w;
    CTextPropertyItem* row = nullptr;
    int confirmations = 0;
    QString dialogTitle;
};

}  // namespace

TEST_F(PasswordRowTest, TheCellAndTheToolTipShowAMaskAndTheEditorOpensEmpty)
{
    const QImage image = Grab(*w.grid);
    (void)image;
    EXPECT_EQ(row->GetValueText(), "********");
    EXPECT_EQ(row->GetToolTipText(), "********");
    EXPECT_FALSE(row->HasValue());
    Key(w.grid, Qt::Key_Return);
    ASSERT_TRUE(Editor() && Editor()->IsEditing(row));
    EXPECT_EQ(Editor()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Editor()->text().isEmpty());
    // An empty commit leaves the password as it is.
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("abcd"));
    EXPECT_EQ(confirmations, 0);
}

TEST_F(PasswordRowTest, ANewPasswordIsTakenOnlyWithAMatchingConfirmation)
{
    Change("wxyz", "nope");
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(dialogTitle, QStringLiteral("Confirm Password..."));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Passwords do not match.");
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("abcd"));
    EXPECT_EQ(w.grid->Calls("OnValueChanging").size(), 0u);

    Change("wxyz", "", true);
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("abcd"));

    Change("wxyz", "wxyz");
    EXPECT_EQ(confirmations, 3);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("wxyz"));
    EXPECT_EQ(prompt.messages.size(), 1u);

    // The same password again asks nothing.
    Refocus();
    Type(w.grid, "wxyz");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(confirmations, 3);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr("wxyz"));
}

TEST_F(PasswordRowTest, DeleteClearsThePasswordAfterAnEmptyConfirmation)
{
    WhenModal(w.grid, [this](QWidget* modal) {
        confirmations++;
        QTest::keyClick(static_cast<CPasswordConfirmDialog*>(modal)->Field(), Qt::Key_Return);
    });
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(row->GetValue(), VARIANT::Bstr(""));
    EXPECT_EQ(row->GetValueText(), "");
}

TEST_F(PasswordRowTest, APasswordRowIsNoDragSourceAndNoDropTarget)
{
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    EXPECT_EQ(row->OnDragOver(&data, MK_LBUTTON), DROPEFFECT_NONE);
    auto* other = static_cast<CTextPropertyItem*>(w.grid->GetItemAtRow(1));
    EXPECT_EQ(other->OnDragOver(&data, MK_LBUTTON), -1);
    EXPECT_TRUE(other->HasValue());
    EXPECT_FALSE(row->HasValue());
    // A drag that starts on the row carries nothing.
    w.grid->ModifyListStyle(0, CPropertyListCtrl::kDraggableRows);
    const QPoint at = w.grid->GetNameCell(0).center();
    Press(w.View(), at);
    MoveHeld(w.View(), at + QPoint(0, 10));
    Release(w.View(), at + QPoint(0, 10));
    EXPECT_EQ(w.grid->GetDraggedItem(), nullptr);
    EXPECT_TRUE(w.grid->Calls("OnEndDrag").empty());
}
