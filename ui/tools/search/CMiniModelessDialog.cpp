/*
 * Base for small non-modal windows that walk through matches. Showing a match runs in a fixed
 * order: open its page with a command, change the selection through the view controller, then move
 * this window beside the match and bring it to the front. A failure in opening or selecting stops
 * the chain and is returned to the caller. Closing by button, Escape or the close box ends in one
 * routine, which either asks the owner to destroy the window or schedules its deletion.
 */
#include "ui/tools/search/CMiniModelessDialog.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/tools/searchcore/MatchPlacement.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/viewctl/ViewHints.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <new>

namespace {

// The window's caption as program text, for the message boxes it opens.
std::string Caption(const QWidget& window) { return TextCodec::Utf8ToCp1252(window.windowTitle().toStdString()); }

}  // namespace

CMiniModelessDialog::CMiniModelessDialog(CQ7DocManager* documents, CViewController* viewController,
                                         CPageViewController* pageViews, IUiPrompt* prompt,
                                         std::uint32_t closeMessage, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_documents(documents), m_viewController(viewController), m_pageViews(pageViews), m_prompt(prompt),
      m_closeMessage(closeMessage)
{
    setModal(false);
}

CMiniModelessDialog::~CMiniModelessDialog() = default;

// The m_closing flag makes a second call do nothing, so the owner gets one close request or the
// dialog is scheduled for deletion once. deleteLater waits for the event loop, so a handler that
// called this can still finish.
void CMiniModelessDialog::OnCancel()
{
    if (m_closing) return;
    m_closing = true;
    hide();
    if (m_ownerCloses) emit CloseRequested(m_closeMessage);
    else deleteLater();
}

// The event is ignored so that Qt does not close the window itself; OnCancel hides it and settles
// who destroys it.
void CMiniModelessDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnCancel();
}

void CMiniModelessDialog::ShowEngineError(HRESULT code)
{
    const std::string text = "An error occurred during the operation:\n\n" + GetErrorMessageText(code);
    if (m_prompt) m_prompt->ShowMessage(text, MB_OK | MB_ICONERROR, Caption(*this));
}

void CMiniModelessDialog::ShowInformation(const std::string& text)
{
    if (m_prompt) m_prompt->ShowMessage(text, MB_OK | MB_ICONINFORMATION, Caption(*this));
}

// Without a prompt object the answer is IDCANCEL, which the callers treat as a wish to stop.
int CMiniModelessDialog::Ask(const std::string& text)
{
    return m_prompt ? m_prompt->ShowMessage(text, MB_OKCANCEL | MB_ICONQUESTION, Caption(*this))
                    : IDCANCEL;
}

// Returns S_OK or a failure code; S_FALSE from the command is turned into S_OK, so callers need to
// compare with S_OK alone. Failures after the first check are also reported to the user here, and
// callers should not report them again.
HRESULT CMiniModelessDialog::OpenPageOf(const CTargID& target)
{
    if (!m_documents || !m_viewController) return E_UNEXPECTED;
    const std::int32_t panelId = target.PanelID();
    const std::int32_t pageId = target.PageID();
    VARIANT name;
    // The page name serves as the command's value and in the error text. If reading it fails, no
    // command is built and the code goes straight to the error report.
    HRESULT hr = m_documents->GetProperty(kPropPageName, &name, panelId, pageId, 0, 0, -1, 0);
    if (hr == S_OK) {
        std::unique_ptr<CQ8Command> open;
        try {
            open = CCommandBuilder(CA_Open, CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page)
                       .Property(kPropPageName)
                       .Value(name)
                       .Panel(panelId)
                       .Page(pageId)
                       .NotUndoable()
                       .Make();
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        if (open) {
            hr = m_viewController->ProcessCommand(open.get(), CViewController::kModeNormal);
            std::int32_t result = 0;
            // The command can be processed with S_OK and still carry a failure of its own. With
            // E_FAIL as its result, hr becomes E_FAIL and the error box appears.
            if (hr == S_OK && open->GetResult(&result) == S_OK && result != S_OK && result != S_FALSE) hr = result;
        }
    }
    if (hr != S_OK && hr != S_FALSE) {
        const std::string page = name.vt() == VT_BSTR ? name.bstrVal() : std::string();
        if (m_prompt)
            m_prompt->ShowMessage("Error opening page " + page + ":\n\n" + GetErrorMessageText(hr),
                                  MB_OK | MB_ICONERROR, Caption(*this));
        return hr;
    }
    return S_OK;
}

// Opens the page of the first target only, so all targets are expected to lie on that page. The
// view controller is used unchecked below because OpenPageOf fails when it is null.
HRESULT CMiniModelessDialog::SelectTargets(const std::vector<CTargID>& targets)
{
    if (targets.empty()) return E_INVALIDARG;
    const HRESULT hr = OpenPageOf(targets.front());
    if (hr != S_OK) return hr;
    // A single page target has no button to select, so the page's selection is cleared instead; a
    // single button, or several targets, goes through the change of selection.
    const bool onlyPage = targets.size() == 1 && targets.front().Level() != CTargID::kLevelButton;
    return m_viewController->ProcessRequest(onlyPage ? VC_HINT_CLEAR_PAGE_SELECTION : VC_HINT_CHANGE_SELECTIONS,
                                            targets, 0, 0);
}

HRESULT CMiniModelessDialog::ShowMatch(const CTargID& target, QAbstractButton* focusButton)
{
    HRESULT hr = SelectTargets({target});
    if (hr != S_OK) return hr;
    PlaceBeside(target);
    raise();
    activateWindow();
    if (focusButton) {
        const QString platform = QGuiApplication::platformName();
        // The pointer moves onto the button where the platform lets programs
        // move it.
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
            !platform.startsWith(QLatin1String("wayland")))
            QCursor::setPos(focusButton->mapToGlobal(focusButton->rect().center()));
        focusButton->setFocus();
    }
    return S_OK;
}

// Leaves the window where it is when there is no design view or no finder was set to map the view
// to its widget.
void CMiniModelessDialog::PlaceBeside(const CTargID& target)
{
    if (!m_pageViews) return;
    IDesignView* view = m_pageViews->GetDesignView(target.PanelID(), target.PageID());
    QWidget* widget = view && m_findViewWidget ? m_findViewWidget(view) : nullptr;
    if (!view || !widget) return;
    // The whole view counts as the match unless a button's rectangle can be read below.
    QRect r = widget->rect();
    if (target.Level() == CTargID::kLevelButton) {
        CFGView& page = view->PageView();
        RECT b{};
        if (page.GetButtonRect(target.ButtonID(), &b) == S_OK) {
            b = page.OffsetToView(b);
            const double zoom = page.GetZoom();
            if (zoom != 1.0) {
                // Adding 0.5 before the cast rounds positive values to the nearest pixel: 101 at
                // zoom 1.5 gives 151.5, which becomes 152.
                const auto scale = [zoom](std::int32_t v) { return static_cast<std::int32_t>(v * zoom + 0.5); };
                b = RECT{scale(b.left), scale(b.top), scale(b.right), scale(b.bottom)};
            }
            // RECT excludes its right and bottom edges while QRect's corner points are inclusive,
            // hence the -1: left 10 and right 30 give a width of 20.
            r = QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
        }
    }
    const QPoint topLeft = widget->mapToGlobal(r.topLeft());
    const RECT match{topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect d = screen->geometry();
    // Built from the width and height because QRect::right() is one less than the exclusive edge:
    // a 1920 pixel wide screen at 0 gets right 1920, not 1919.
    const RECT desktop{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()};
    const QRect frame = frameGeometry();
    const POINT p = MatchPlacement::Place(desktop, match, frame.width(), frame.height(), POINT{x(), y()});
    move(p.x, p.y);
}
