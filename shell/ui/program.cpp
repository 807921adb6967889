#include "shell/ui/program.h"

#include "platform/app_setup.h"
#include "shell/ui/app_context.h"
#include "shell/ui/splash.h"
#include "shell/ui/user_name_dialog.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// Start-up timing runs (see docs/startup.md): the user number to type, and
// the program quits as soon as its main window shows.
QString startupProbeNumber()
{
    return qEnvironmentVariable("ZEL_STARTUP_PROBE");
}

// The window manager tells the size of the frame only once the window is on
// the screen: the first exposure places the window again with it.
class FramePlacement : public QObject {
public:
    FramePlacement(QWidget *widget, QWindow *handle) : QObject(handle), m_widget(widget)
    {
        handle->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_widget) {
            watched->removeEventFilter(this);
            QWidget *w = m_widget;
            m_widget = nullptr;
            const QMargins frame = static_cast<QWindow *>(watched)->frameMargins();
            if (!frame.isNull())
                placeMainWindow(w);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

void placeAgainWithFrame(QWidget *w)
{
    if (QWindow *handle = w->windowHandle()) {
        if (!handle->frameMargins().isNull())
            placeMainWindow(w);
        else
            new FramePlacement(w, handle);
    }
}

void showMainWindow(AppContext &ctx, const ProgramSpec &spec)
{
    if (ctx.mainWindow || !spec.createMainWindow)
        return;
    QWidget *w = spec.createMainWindow(ctx);
    if (!w)
        return;
    ctx.mainWindow = w;
    placeMainWindow(w);
    w->show();
    placeAgainWithFrame(w);
    if (!startupProbeNumber().isEmpty()) {
        // Start checks (scripts/check-package.sh) look for this line.
        std::fputs("startup probe: main window shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
}

} // namespace

void placeMainWindow(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect px = TwipsToPixels(MainWindowGeometryTwips(avail.width() * kTwipsPerPixel,
                                                           avail.height() * kTwipsPerPixel));
    // The sizes are those of the whole window, frame and title bar included;
    // resize() takes the inner size, move() the frame's corner.
    QMargins frame;
    if (const QWindow *handle = window->windowHandle())
        frame = handle->frameMargins();
    window->resize(px.width() - frame.left() - frame.right(), px.height() - frame.top() - frame.bottom());
    window->move(avail.topLeft() + px.topLeft());
}

int runProgram(int argc, char **argv, const ProgramSpec &spec)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(spec.name);
    QApplication::setApplicationDisplayName(spec.title);
    setupJapaneseApplication(app);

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
    hooks.askUserNumber = [&c] { return runUserNameDialog(c.messages, startupProbeNumber()); };
    hooks.workingFoldersInUse = spec.workingFoldersInUse;
    if (spec.resetAnswerNumbers)
        hooks.resetAnswerNumbers = [&c, &spec] { spec.resetAnswerNumbers(c); };

    if (RunStartup(ctx->session, ctx->platform, spec.kind, hooks) == StartupOutcome::Quit)
        return 0;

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
        QObject::connect(splash->loadTimer(), &QTimer::timeout, splash, [&c, &spec, screenBusy]() mutable {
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
