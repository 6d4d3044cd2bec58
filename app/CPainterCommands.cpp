// The main frame and the property painter: the frame makes the Property
// Painter window with itself and shows it with "P&roperty Painter"; as the
// property clipboard's observer it switches the tool after a grab and shows
// the hidden window without taking the focus.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/tools/painter/CPainterListCtrl.h"
#include "ui/tools/painter/CPropertyPainterDialog.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>

namespace {
constexpr std::int32_t kGrabTool = 3;
constexpr std::int32_t kPaintTool = 4;
}  // namespace

void CMainFrame::InstallPainterCommands()
{
    CPropertyClipboard* clipboard = m_application.GetPropertyClipboard();
    if (clipboard == nullptr) return;
    clipboard->Attach(this);
    m_painterClipboard = clipboard;
    // The window stays hidden until it is asked for, so it is made after the
    // frame's first paint (or when it is first needed before).
    CallAfterFirstPaint([this] { PropertyPainter(); });
    Handle(ID_VIEW_PROPERTY_PAINTER, [this] {
        CPropertyPainterDialog* painter = PropertyPainter();
        if (painter == nullptr) return;
        painter->setAttribute(Qt::WA_ShowWithoutActivating, false);
        painter->show();
        painter->raise();
        painter->activateWindow();
    });
}

CPropertyPainterDialog* CMainFrame::PropertyPainter()
{
    if (m_painter != nullptr || m_painterClipboard == nullptr) return m_painter;
    m_painter = new CPropertyPainterDialog(m_painterClipboard, m_application.GetViewController(),
                                           m_application.GetDocManager(), m_application.Settings(), this);
    m_painter->List()->setupPagesEnabled = [this] {
        const CPreferences* preferences = m_application.GetPreferences();
        return preferences != nullptr && preferences->GetSetupPageDesigner();
    };
    m_painter->hide();
    return m_painter;
}

void CMainFrame::UninstallPainterCommands()
{
    // The window writes its settings and lets go of the clipboard first.
    delete m_painter;
    m_painter = nullptr;
    CPropertyClipboard* clipboard = m_painterClipboard;
    m_painterClipboard = nullptr;
    if (clipboard != nullptr) clipboard->Detach(this);
}

void CMainFrame::OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source)
{
    (void)source;
    if (tree == nullptr) return;
    CViewController* vc = m_application.GetViewController();
    const CPreferences* preferences = m_application.GetPreferences();
    const bool keepTool = preferences != nullptr && preferences->GetRetainTool();
    QWidget* focus = QApplication::focusWidget();
    const bool inPainter = m_painter != nullptr && focus != nullptr && m_painter->isAncestorOf(focus);
    if (vc != nullptr && vc->GetEditMode() == kGrabTool && !keepTool && !inPainter) vc->SetEditMode(kPaintTool);
    if (CPropertyPainterDialog* painter = PropertyPainter(); painter != nullptr && painter->isHidden()) {
        painter->setAttribute(Qt::WA_ShowWithoutActivating, true);
        painter->show();
    }
}
