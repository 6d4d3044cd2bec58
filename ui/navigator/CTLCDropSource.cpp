/*
 * Runs one drag, through QDrag::exec or the loop that was set, and passes each change of action to
 * the list.
 */
#include "ui/navigator/CTLCDropSource.h"

#include <QDrag>

int CTLCDropSource::DoDragDrop(QDrag* drag, int allowedEffects)
{
    const auto allowed = static_cast<Qt::DropActions>(allowedEffects);
    QObject::connect(drag, &QDrag::actionChanged, drag,
                     [this](Qt::DropAction action) { (void)GiveFeedback(static_cast<int>(action)); });
    if (!m_loop) return static_cast<int>(drag->exec(allowed));  // deletes the drag when it is over
    const Qt::DropAction result = m_loop(*drag, allowed);
    // Deletion is deferred until control returns to the event loop.
    drag->deleteLater();
    return static_cast<int>(result);
}
