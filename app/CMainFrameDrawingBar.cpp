// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CDrawingBar.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QToolBar>

// Builds the drawing toolbar and wires its commands. The drawing bar reaches the application
// through callbacks in a services struct, while the frame's handlers pass menu commands on to the
// bar. Choices made there are stored as preferences, and so is the toolbar's visibility.
void CMainFrame::MakeDrawingBar()
{
    QToolBar* bar = ToolBar("Drawing tools");
    // The handlers below use m_drawingBar without a test, so none is registered unless the bar can
    // be built.
    if (bar == nullptr || m_fontBox == nullptr) return;
    Ravlin5::CDrawingBar::Services services;
    services.preferences = m_application.GetPreferences();
    services.docManager = m_application.GetDocManager();
    // Looked up at each call; 0 means there is no view controller.
    services.selectionPanel = [this] {
        CViewController* vc = m_application.GetViewController();
        return vc != nullptr ? vc->GetSelectionPanel().PanelID() : 0;
    };
    services.message = [this](const std::string& text, unsigned style) {
        IUiPrompt* prompt = m_application.UiPrompt();
        return prompt != nullptr ? prompt->ShowMessage(text, style, {}) : ShowUserMessage(text, style);
    };
    m_drawingBar = new Ravlin5::CDrawingBar(*bar, *m_fontBox, std::move(services), this);
    Handle(ID_DRAW_BUTTON_STATE, [this] { m_drawingBar->ToggleState(); });
    for (std::uint32_t id : {ID_DRAW_BORDER_FAMILY, ID_DRAW_BUTTON_STYLE, ID_DRAW_FONT_SIZE, ID_DRAW_TEXT_COLOR,
                             ID_DRAW_FILL_COLOR, ID_DRAW_BORDER_COLOR})
        Handle(id, [this] { m_drawingBar->StorePreferences(); });
    // The size list is refreshed first, so the store runs after it has been updated for the new
    // font.
    Handle(ID_DRAW_FONT, [this] {
        m_drawingBar->RefreshFontSizes();
        m_drawingBar->StorePreferences();
    });
    // Shown or hidden, the preference follows.
    if (CPreferences* preferences = m_application.GetPreferences()) {
        // Applied before the connect, so restoring the stored state does not write it back.
        bar->setVisible(preferences->GetShowDrawingToolbar());
        connect(bar, &QToolBar::visibilityChanged, this, [this](bool visible) {
            if (CPreferences* p = m_application.GetPreferences()) p->SetShowDrawingToolbar(visible);
        });
    }
}
