// A grid whose value hook removes the row that is committing (as a list
// does when a change rebuilds it): the edit ends without touching the row
// again, for the text rows and the editable list rows alike.
#include "RowsTestSupport.h"

#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"

#include <gtest/gtest.h>

using namespace RowsTest;

TEST(RowGoneInHook, ACommitWhoseHookDeletesTheRowEndsCleanly)
{
    CGridWindow w;
    w.Show();
    w.grid->onValueChanged = [&w](CPropertyItemBase* item) { w.grid->RemovePropertyItem(item); };
    auto* text = new CTextPropertyItem("text", VARIANT::Bstr("a"), CTextPropertyItem::kText, VT_BSTR, 0);
    w.grid->InsertPropertyItem(text);
    w.grid->SelectPropertyItem(text);
    w.grid->setFocus();
    Type(w.grid, "b");
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->GetPropertyItemCount(), 0);
    EXPECT_EQ(CTextPropertyEdit::TextEditor(false)->Served(), nullptr);

    auto* list = new CListPropertyItem("list", CListPropertyItem::kEditableText, VT_BSTR, 0);
    list->AddValue(VARIANT::Bstr("x"), 0);
    w.grid->InsertPropertyItem(list);
    w.grid->SelectPropertyItem(list);
    w.grid->setFocus();
    Type(w.grid, "q");
    ASSERT_TRUE(list->IsEditing());
    Key(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->GetPropertyItemCount(), 0);
    EXPECT_EQ(CListDropDown::Get().Served(), nullptr);
    Settle();
}
