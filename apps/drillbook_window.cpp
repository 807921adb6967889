// drillbook's main window: DrillbookMainWindow with the problem page, wired to the
// explanations of the program and to the start-up's splash window.
#include "apps/main_windows.h"
#include "explain/ui/explanations.h"
#include "explain/ui/index_window.h"
#include "grading/tables.h"
#include "shell/mainwindow/drillbook_main_window.h"
#include "shell/storage.h"
#include "shell/ui/app_context.h"

#include <QCoreApplication>
#include <memory>

void connectDrillbookExplanations(DrillbookMainWindow *w, Explanations *explanations,
                                  Session &session, Platform &platform)
{
    // the page is the context: the connection goes with it, before the
    // explanations (deleted after the window's own parts)
    QObject::connect(explanations, &Explanations::explanationWindowClosed, w->page(),
                     &ProblemPage::restoreAnswerFocus);
    explanations->setContentCheck([&session, &platform] {
        recheckMedia(session, platform);
        return isContentLabel(session.paths.contentLabel);
    });
    QObject::connect(w, &DrillbookMainWindow::explanationRequested, explanations,
                     &Explanations::openExplanation);
    QObject::connect(w, &DrillbookMainWindow::indexRequested, explanations,
                     &Explanations::openIndex);
    w->setIndexVisibleQuery([explanations] {
        return explanations->indexWindow() && explanations->indexWindow()->isVisible();
    });
    QObject::connect(w, &DrillbookMainWindow::explanationsCloseRequested, explanations,
                     &Explanations::closeAll);
}

QWidget *createDrillbookMainWindow(AppContext &ctx)
{
    if (!ctx.grading)
        ctx.grading = std::make_shared<GradingState>();
    auto *w = new DrillbookMainWindow(ctx.session, ctx.platform, *ctx.grading);
    ctx.messages.setParentWidget(w);

    auto *explanations = new Explanations(ctx.session, ctx.platform, w); // owned by the window
    connectDrillbookExplanations(w, explanations, ctx.session, ctx.platform);
    QObject::connect(w, &DrillbookMainWindow::firstLoadFinished, w, [&ctx] { ctx.closeSplash(); });
    QObject::connect(w, &DrillbookMainWindow::endProgramRequested, w, [&ctx] {
        ctx.closeSplash();
        QCoreApplication::exit(0);
    });
    return w;
}
