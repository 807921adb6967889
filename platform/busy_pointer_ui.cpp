#include "platform/busy_pointer_ui.h"

#include <QCursor>
#include <QGuiApplication>

OverrideBusyPointer::~OverrideBusyPointer()
{
    while (depth_ > 0)
        setBusy(false);
}

void OverrideBusyPointer::setBusy(bool busy)
{
    if (!qGuiApp)
        return;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++depth_;
    } else if (depth_ > 0) {
        QGuiApplication::restoreOverrideCursor();
        --depth_;
    }
}
