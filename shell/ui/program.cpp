#include "shell/ui/program.h"

#include "platform/accessible_text_ui.h"
#include "platform/app_setup_ui.h"
#include "shell/ui/app_context.h"
#include "shell/ui/first_paint.h"
#include "shell/ui/settle_progress.h"
#include "shell/ui/splash.h"
#include "shell/ui/user_name_dialog.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Start-up timing runs (see docs/startup.md): the user number to type, and
// the program quits as soon as its main window shows.
QString startupProbeNumber()
{
    return qEnvironmentVariable("ZEL_STARTUP_PROBE");
}

void showMainWindow(AppContext &ctx, const ProgramSpec &spec)
{
    if (ctx.mainWindow || !spec.createMainWindow)
        return;
    QWidget *w = spec.createMainWindow(ctx);
    if (!w)
        return;
    ctx.mainWindow = w; // each main window places itself on the screen
    w->show();
    if (!startupProbeNumber().isEmpty()) {
        // Start checks (scripts/check-package.sh) look for this line.
        std::fputs("startup probe: main window shown\n", stdout);
        std::fflush(stdout);
        afterFirstPaint(w, "main window", [] { QCoreApplication::exit(0); });
    }
}

} // namespace

int runProgram(int argc, char **argv, const ProgramSpec &spec)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(spec.name);
    QApplication::setApplicationDisplayName(spec.title);
    setupJapaneseApplication(app);
    installAccessibleLineEdits();

    auto ctx = std::make_unique<AppContext>(spec.name, spec.title);
    ctx->session.paths.programDir = QCoreApplication::applicationDirPath();
    // The documents folder; created when the desktop has not made it yet.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        QDir().mkpath(documents);
    ctx->platform.documentsFolder = documents;
    ctx->handPointer = handPointerCursor(ctx->session.paths.programDir);

    StartupHooks hooks;
    AppContext &c = *ctx;
    hooks.claimSingleInstance = [&c] { return c.instance.acquire(c.programName); };
    hooks.openRunFolder = [&c](const QString &dataRoot) { return c.runFolder.open(dataRoot); };
    hooks.askUserNumber = [&c] { return runUserNameDialog(c.messages, startupProbeNumber()); };
    hooks.workingFoldersInUse = spec.workingFoldersInUse;
    if (spec.resetAnswerNumbers)
        hooks.resetAnswerNumbers = [&c, &spec] { spec.resetAnswerNumbers(c); };
    // Settling thousands of another pupil's leftovers: a progress window,
    // shown only when it takes longer than a second.
    auto settling = std::make_unique<SettleProgress>(spec.title);
    hooks.settleProgress = [&settling](qint64 done, qint64 total) {
        if (settling)
            settling->update(done, total);
    };

    const StartupOutcome started = runStartup(ctx->session, ctx->platform, spec.kind, hooks);
    settling.reset();
    if (started == StartupOutcome::Quit)
        return 0;
    // The run's lock is refreshed while it lives, so that a start on another
    // computer never takes its working folders for a dead run's.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, &app, [&c] { c.runFolder.refresh(); });
    heartbeat.start(kRunHeartbeatMs);

    if (spec.kind == ProgramKind::Guidebook) {
        showMainWindow(c, spec);
        if (!ctx->mainWindow)
            return 0;
    } else {
        // Splash; its timer loads the main window.
        auto *splash = new SplashWindow(spec.title);
        splash->setAttribute(Qt::WA_DeleteOnClose, false);
        ctx->splash = splash;
        ctx->busy.setBusy(true);
        splash->show();
        QCoreApplication::processEvents();
        if (spec.readAnswerNumbers)
            spec.readAnswerNumbers(c);
        splash->setCursor(Qt::WaitCursor);
        bool screenBusy = true;
        QObject::connect(splash->loadTimer(), &QTimer::timeout, splash,
                         [&c, &spec, screenBusy]() mutable {
                             showMainWindow(c, spec);
                             if (screenBusy) {
                                 c.busy.setBusy(false);
                                 screenBusy = false;
                             }
                         });
        splash->loadTimer()->start(1000);
    }
    const int rc = app.exec();
    // The windows go before the state they refer to.
    delete ctx->mainWindow.data();
    delete ctx->splash.data();
    return rc;
}
