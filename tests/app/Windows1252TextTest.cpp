// Names with characters beyond ASCII, as the model holds them (8-bit
// Windows-1252), through the running program offscreen: the main window's
// panes and the Resource Manager show them as the characters they are, and
// never as replacement characters or C1 control codes.
#include "ProgramFixture.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7Image.h"
#include "support/ImageFileFixtures.h"
#include "ui/resources/CListCtrlEx.h"
#include "ui/resources/CResManImagePage.h"
#include "ui/resources/CResManagerDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The display texts and tips of an item model's rows, to a few levels.
void ItemTexts(const QAbstractItemModel& model, const QModelIndex& parent, int depth, QStringList* out)
{
    if (depth > 6) return;
    for (int row = 0; row < model.rowCount(parent); ++row)
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            out->append(model.data(index, Qt::DisplayRole).toString());
            out->append(model.data(index, Qt::ToolTipRole).toString());
            if (column == 0) ItemTexts(model, index, depth + 1, out);
        }
}

// Every text a person sees in the widget and its children: titles, labels,
// buttons, edits, combo entries, tabs and the display texts of item views.
QStringList ShownTexts(QWidget& root)
{
    QStringList texts;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* w : widgets) {
        texts << w->windowTitle() << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->text();
        if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            if (view->model() != nullptr) ItemTexts(*view->model(), view->rootIndex(), 0, &texts);
    }
    return texts;
}

// Texts that show a byte decoded the wrong way: a replacement character or
// a C1 control code (a Windows-1252 byte 0x80-0x9F read as Latin-1).
QStringList Garbled(const QStringList& texts)
{
    QStringList bad;
    for (const QString& t : texts)
        for (QChar c : t)
            if (c == QChar::ReplacementCharacter || (c.unicode() >= 0x80 && c.unicode() <= 0x9F)) {
                bad << t;
                break;
            }
    return bad;
}

bool AnyContains(const QStringList& texts, const QString& wanted)
{
    for (const QString& t : texts)
        if (t.contains(wanted)) return true;
    return false;
}

class Windows1252TextTest : public AppTest::ProgramFixture<> {
protected:
    // "Café €.png", "Größe €" and "Zoë" in Windows-1252.
    const std::string image = "Caf\xE9 \x80.png";
    const std::string pageName = "Gr\xF6\xDF" "e \x80";
    const std::string buttonName = "Zo\xEB";
    const QString imageShown = QString::fromUtf8("Café €.png");
    const QString pageShown = QString::fromUtf8("Größe €");
    const QString buttonShown = QString::fromUtf8("Zoë");

    void MakeProject()
    {
        Start();
        const std::string file = folder.File(image);
        ASSERT_TRUE(ImageFileFixtures::WritePng(file, 5, 5, 3, std::vector<std::uint8_t>(5 * 5 * 3, 90)));
        std::unique_ptr<CQ8Command> import;
        ASSERT_EQ(dm->CreateImportCommand({file}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
        ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
        Run(CQ8Command(CA_SetValue, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr(pageName), panelId, pageId, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0));
        button = CreateButton();
        SetButton(button, kPropButtonName, VARIANT::Bstr(buttonName));
        Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr(image), panelId, pageId,
                       button, 1, 0, 0, 0, 0, 0, 0, 0, 0));
        SelectButtons({button});
        frame->UpdateCommandStates();
        QCoreApplication::processEvents();
    }
    std::int32_t button = 0;
};

TEST_F(Windows1252TextTest, TheMainWindowsPanesShowTheNamesAsTheirCharacters)
{
    MakeProject();
    const QStringList texts = ShownTexts(*frame);
    EXPECT_TRUE(AnyContains(texts, pageShown)) << "the page's name";
    EXPECT_TRUE(AnyContains(texts, buttonShown)) << "the button's name";
    EXPECT_EQ(Garbled(texts), QStringList());
}

TEST_F(Windows1252TextTest, TheResourceManagerShowsTheImageNameAsItsCharacters)
{
    MakeProject();
    bool ran = false;
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CResManagerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        CListCtrlEx& list = *dialog->ImagesPage()->List();
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetRowText(0, 0), image);
        list.SelectRow(0, true);
        QCoreApplication::processEvents();
        texts = ShownTexts(*dialog);
        dialog->accept();
    });
    ASSERT_TRUE(frame->Command(32933)->isEnabled());
    EXPECT_TRUE(frame->RunCommand(32933));
    ASSERT_TRUE(ran);
    EXPECT_TRUE(AnyContains(texts, imageShown));
    EXPECT_EQ(Garbled(texts), QStringList());
}

}  // namespace
