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

QWidget *createDrillbookMainWindow(AppContext &ctx)
{
    if (!ctx.grading)
        ctx.grading = std::make_shared<GradingState>();
    auto *w = new DrillbookMainWindow(ctx.session, ctx.platform, *ctx.grading);
    ctx.messages.setParentWidget(w);

    auto *explanations = new Explanations(ctx.session, ctx.platform, w); // owned by the window
    // the page is the context: the connection goes with it, before the
    // explanations (deleted after the window's own parts)
    QObject::connect(explanations, &Explanations::explanationWindowClosed, w->page(),
                     &ProblemPage::restoreAnswerFocus);
    explanations->setContentCheck([&ctx] {
        RecheckMedia(ctx.session, ctx.platform);
        return IsContentLabel(ctx.session.paths.contentLabel);
    });
    w->openExplanation = [explanations](const QString &title) { explanations->openExplanation(title); };
    w->openIndex = [explanations] { explanations->openIndex(); };
    w->indexVisible = [explanations] {
        return explanations->indexWindow() && explanations->indexWindow()->isVisible();
    };
    w->closeExplanations = [explanations] { explanations->closeAll(); };
    w->closeSplash = [&ctx] { ctx.closeSplash(); };
    w->endProgramNow = [&ctx] {
        ctx.closeSplash();
        QCoreApplication::exit(0);
    };
    return w;
}
