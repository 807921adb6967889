// drillbook's main window (placeholder: caption and menu bar).
#include "shell/ui/app_context.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

QWidget *createDrillbookMainWindow(AppContext &ctx)
{
    auto *w = new QMainWindow;
    w->setObjectName(QStringLiteral("MDIForm1"));
    w->setWindowTitle(QStringLiteral("ベクス３ノド"));
    w->menuBar()->addMenu(QStringLiteral("終了"))->addAction(QStringLiteral("終了"), w, &QWidget::close);
    QTimer::singleShot(2000, w, [&ctx] { ctx.closeSplash(); });
    return w;
}
