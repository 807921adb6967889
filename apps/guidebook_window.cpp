// guidebook's main window (placeholder: caption and menu bar).
#include "shell/ui/app_context.h"

#include <QMainWindow>
#include <QMenuBar>

QWidget *createGuidebookMainWindow(AppContext &)
{
    auto *w = new QMainWindow;
    w->setObjectName(QStringLiteral("MDIForm1"));
    w->setWindowTitle(QStringLiteral("ベクス１ノド 使用法"));
    w->menuBar()->addMenu(QStringLiteral("終了"))->addAction(QStringLiteral("終了"), w, &QWidget::close);
    return w;
}
