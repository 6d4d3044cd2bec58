#include "ui/common/CContextHelp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

IContextHelpHost* g_host = nullptr;

}  // namespace

CContextHelp::CContextHelp(QWidget* window, std::uint32_t helpId) : QObject(window), m_helpId(helpId)
{
    if (window) window->installEventFilter(this);
}

void CContextHelp::SetHost(IContextHelpHost* host) { g_host = host; }

IContextHelpHost* CContextHelp::Host() { return g_host; }

bool CContextHelp::AnswerHelpRequest(std::uint32_t helpId, Qt::KeyboardModifiers modifiers)
{
    if (g_host == nullptr) return false;
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    IContextHelpHost* host = g_host;
    const std::uint32_t previous = host->GetContextHelpId();
    host->SetContextHelpId(helpId);
    host->SendCommand(kHelpCommand);
    // The command may have ended the main window.
    if (g_host == host) host->SetContextHelpId(previous);
    return true;
}

bool CContextHelp::eventFilter(QObject* watched, QEvent* event)
{
    // A key the focused control left unhandled reaches its window here, on
    // its way up the parent chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && AnswerHelpRequest(m_helpId, key->modifiers())) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
