/*
 * Shows the wait cursor as a stacked application-wide override, counting each push so that
 * releases never pop more than were pushed.
 */
#include "platform/busy_pointer_ui.h"

#include <QCursor>
#include <QGuiApplication>

OverrideBusyPointer::~OverrideBusyPointer()
{
    while (m_depth > 0)
        setBusy(false);
}

void OverrideBusyPointer::setBusy(bool busy)
{
    // Without a GUI application, nothing is set or counted.
    if (!qGuiApp)
        return;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_depth;
    } else if (m_depth > 0) {
        QGuiApplication::restoreOverrideCursor();
        --m_depth;
    }
}
