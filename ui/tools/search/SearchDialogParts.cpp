/*
 * Assembles the Qt widgets that the find and replace dialogs share and hands the inner ones back
 * through out parameters. Each widget made here gets a Qt parent, so the caller must not delete
 * what it receives. The out pointers are written without a check and must not be null.
 * ButtonColumn takes the box made by ScopeBox, so that box has to be built first.
 */
#include "ui/tools/search/SearchDialogParts.h"

#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/tools/search/CSearchListCtrl.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace SearchDialogParts {

namespace {

constexpr std::uint32_t kGridOptions = 0x0A;

}  // namespace

QGroupBox* GridBox(QWidget* parent, CQ7DocManager* documents, const QString& title, const char* name, int mode,
                   std::int32_t panelId, int gridId, CSearchListCtrl** grid)
{
    auto* box = new QGroupBox(title, parent);
    auto* boxLayout = new QVBoxLayout(box);
    *grid = new CSearchListCtrl(documents, mode, panelId, false, box);
    (*grid)->setObjectName(QString::fromLatin1(name));
    (*grid)->Create(kGridOptions | WS_VISIBLE, QRect(0, 0, 300, 260), box, gridId);
    boxLayout->addWidget(*grid);
    return box;
}

QGroupBox* ScopeBox(QWidget* parent, QRadioButton** entirePanel, QRadioButton** currentPage)
{
    auto* scopeBox = new QGroupBox(QStringLiteral("Search Sc&ope"), parent);
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    *entirePanel = new QRadioButton(QStringLiteral("Entire &Panel"), scopeBox);
    (*entirePanel)->setObjectName(QStringLiteral("EntirePanel"));
    *currentPage = new QRadioButton(QStringLiteral("&Current Page"), scopeBox);
    (*currentPage)->setObjectName(QStringLiteral("CurrentPage"));
    scopeLayout->addWidget(*entirePanel);
    scopeLayout->addWidget(*currentPage);
    return scopeBox;
}

QVBoxLayout* ButtonColumn(QDialog* dialog, const QString& secondText, const char* secondName, QGroupBox* scopeBox,
                          QPushButton** findNext, QPushButton** second)
{
    *findNext = new QPushButton(QStringLiteral("&Find Next"), dialog);
    (*findNext)->setObjectName(QStringLiteral("FindNext"));
    *second = new QPushButton(secondText, dialog);
    (*second)->setObjectName(QString::fromLatin1(secondName));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Cancel is wired here; the two buttons handed back are left for the dialog to connect.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Made without a parent: the caller has to put the column into the dialog's layout.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(*findNext);
    buttons->addWidget(*second);
    buttons->addWidget(cancel);
    buttons->addWidget(scopeBox);
    // The stretch takes the spare height, so the buttons and the scope box stay together at the
    // top.
    buttons->addStretch();
    return buttons;
}

}  // namespace SearchDialogParts
