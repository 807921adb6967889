/*
 * Drives the explanation window, the term windows and the index window of one program: it makes
 * each window on demand, connects that window's signals to its own methods, and deletes the
 * windows it made when it is destroyed. A title request is resolved to a file path, and the
 * explanation window is placed, raised and loaded with that RTF file. Clicking a link-coloured
 * term in the explanation window replaces every term window with a new first term window, while a
 * click inside a term window stacks another one on top, up to kMaxTermWindows.
 * m_state.loadingDocument is set around each load, so pointer tests stop meanwhile. Documents and
 * index lines are printed through runPrint, which picks a printer or a PDF file and turns each
 * outcome into an error number that reportPrintError shows.
 */
#include "explain/ui/explanations.h"

#include "explain/explanation_path.h"
#include "explain/index.h"
#include "explain/rtf/rtf_qt.h"
#include "explain/term_links.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/index_window.h"
#include "explain/ui/print_errors.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/print_target_ui.h"
#include "platform/window_place_ui.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMetaMethod>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdlib>

// reportPrintError appends the error number to this text.
const char *const kPrintFailedText = "印刷失敗です。Err no=";
static const char *const kTermLimitText =
        "２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。";
static const char *const kWrongDiscText = "正しい CD-ROM が入っていますか？";
// Checked against m_state.termWindowCount, which counts only stacked windows and restarts at 0
// with each first term window, so that first window is not counted.
constexpr int kMaxTermWindows = 20;

// Size of the primary screen's available area in twips, with its origin at 0,0; without a screen,
// 1024 x 768 pixels are assumed. The placement functions take only its width and height.
static QRect screenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return QRect(0, 0, r.width() * kTwipsPerPixel, r.height() * kTwipsPerPixel);
}

// Converts a twips rectangle to pixels and shifts it by the available area's origin, so placements
// computed for a screen starting at 0,0 land on the real work area.
static QRect pixelsOf(const TwipsRect &t)
{
    const QRect avail = QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : QRect();
    return QRect(avail.x() + twipsToPixels(t.left), avail.y() + twipsToPixels(t.top),
                 twipsToPixels(t.width), twipsToPixels(t.height));
}

// Lets pending shows, restores and repaints finish before the next step relies on them.
static void letEventsRun()
{
    QCoreApplication::processEvents();
}

Explanations::Explanations(Session &session, Platform &platform, QWidget *mainWindow)
    : QObject(mainWindow), m_session(session), m_platform(platform), m_mainWindow(mainWindow)
{ }

Explanations::~Explanations()
{
    closeAll();
    // The windows refer to this object: none may outlive it, not even until
    // their deferred deletion.
    for (const QPointer<QWidget> &w : std::as_const(m_created))
        delete w.data();
    // The index window is not in m_created, so it is deleted separately; its search window is its
    // child and goes with it.
    delete m_indexWindow.data();
}

ExplanationWindow *Explanations::explanationWindow() const
{
    return m_explanationWindow;
}

TermWindow *Explanations::firstTermWindow() const
{
    return m_firstTermWindow;
}

IndexWindow *Explanations::indexWindow() const
{
    return m_indexWindow;
}

// The first term window comes first, then the stacked ones in the order they were made; hidden and
// already deleted windows are left out.
QList<TermWindow *> Explanations::openTermWindows() const
{
    QList<TermWindow *> out;
    if (m_firstTermWindow && m_firstTermWindow->isVisible())
        out.append(m_firstTermWindow);
    for (const QPointer<TermWindow> &w : m_stackedTermWindows)
        if (w && w->isVisible())
            out.append(w);
    return out;
}

QString Explanations::resolvePath(const QString &title)
{
    return ResolveExplanationPath(m_session, title, m_platform.messages);
}

// The document is cleared before loading, so a failed load leaves it empty rather than showing the
// previous text. The result is that of loadRtfFile.
bool Explanations::loadDocument(DocumentArea *area, const QString &path)
{
    QTextDocument *doc = area->document();
    doc->clear();
    const bool ok = loadRtfFile(path, doc);
    area->setReadOnlyWithCaret();
    area->moveCursor(QTextCursor::Start);
    return ok;
}

void Explanations::openExplanation(const QString &title)
{
    // The title is recorded even when the request is then declined or its path does not resolve.
    m_state.requestedTitle = title;
    if (!confirmExplanationRequest(title, m_state.lastShownTitle, repeatQuestion,
                                   m_platform.messages))
        return;
    const QString path = resolvePath(title);
    if (path.isEmpty())
        return;

    if (!m_explanationWindow) {
        auto *made = new ExplanationWindow;
        connectDocument(made->document(), true);
        connect(made, &ExplanationWindow::printRequested, this,
                [this, made] { printDocument(made->document()); });
        connect(made, &ExplanationWindow::closing, this, &Explanations::explanationWindowClosing);
        m_explanationWindow = made;
        m_created.append(m_explanationWindow.data());
        m_stackedCount = 0; // the stacked term windows start again with the window
    }
    ExplanationWindow *w = m_explanationWindow;
    // A minimized window is restored and events are run before placeFrame moves it.
    if (w->isMinimized()) {
        w->showNormal();
        letEventsRun();
    }
    // Holds the busy state of m_platform.busy until the function returns.
    BusyGuard busy(m_platform.busy);
    const QRect screen = screenTwips();
    // the frame goes where the window is placed: its title bar stays on the screen
    placeFrame(w, pixelsOf(explanationWindowPlacement(screen.width(), screen.height())));
    w->show();
    w->raise();
    w->activateWindow();
    w->setFocus();

    m_state.loadingDocument = true;
    // With repeatQuestion false, every request loads the document. With true, it loads only while
    // the document area is visible, and lastShownTitle then records the title for the next
    // confirmExplanationRequest.
    if (!repeatQuestion || w->document()->isVisible()) {
        w->document()->repaint();
        const bool ok = loadDocument(w->document(), path);
        if (repeatQuestion)
            m_state.lastShownTitle = title;
        // The notice appears only when loading failed and left nothing in the document.
        if (!ok && w->document()->document()->isEmpty())
            m_platform.messages.ask(QString::fromUtf8(kNoExplanationNotice), MsgButtons::Ok,
                                    MsgIcon::Information);
    }
    m_state.loadingDocument = false;
}

// Term windows opened from the explanation window close with it, and the pointer is cleared so the
// next request makes a new window.
void Explanations::explanationWindowClosing()
{
    closeTermWindows();
    m_explanationWindow = nullptr;
    // During closeAll no signal goes out, so no program moves the focus while everything closes.
    if (m_closingAll)
        return;
    // Each program decides where the focus goes: drillbook's page keeps it
    // away from the answer box while the index is shown, guidebook has no
    // such condition.
    emit explanationWindowClosed();
    letEventsRun();
}

// The flag records the window kind: a term clicked in the explanation window opens the first term
// window, while one clicked in a term window stacks another.
void Explanations::connectDocument(DocumentArea *area, bool fromExplanationWindow)
{
    connect(area, &DocumentArea::termActivated, this,
            [this, area, fromExplanationWindow] { termClicked(area, fromExplanationWindow); });
    connect(area, &DocumentArea::pointerMoved, this,
            [this, area, fromExplanationWindow](QPoint pos) {
                linkPointerTest(area, pos, fromExplanationWindow);
            });
}

TermWindow *Explanations::makeTermWindow()
{
    auto *w = new TermWindow;
    connectDocument(w->document(), false);
    connect(w, &TermWindow::printRequested, this, [this, w] { printDocument(w->document()); });
    // "表示終了" in any term window closes every term window.
    connect(w, &TermWindow::endRequested, this, &Explanations::closeTermWindows);
    // Kept in m_created so the destructor can delete it.
    m_created.append(w);
    return w;
}

static void placeTermWindow(TermWindow *w)
{
    const QRect screen = screenTwips();
    placeFrame(w, pixelsOf(termWindowPlacement(screen.width(), screen.height())));
}

void Explanations::openFirstTermWindow(const QString &path)
{
    // closeTermWindows clears m_firstTermWindow, so the test below always makes a new window. Both
    // counters restart so the new chain is counted from zero.
    closeTermWindows();
    m_state.termWindowCount = 0;
    m_stackedCount = 0;

    BusyGuard busy(m_platform.busy);
    if (!m_firstTermWindow)
        m_firstTermWindow = makeTermWindow();
    TermWindow *w = m_firstTermWindow;
    if (w->isMinimized()) {
        w->showNormal();
        letEventsRun();
    }
    placeTermWindow(w);
    w->document()->repaint();
    w->show();
    raiseAndLoad(w, path);
}

void Explanations::raiseAndLoad(TermWindow *w, const QString &path)
{
    // Only a shown window is raised and given focus.
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
        w->setFocus();
    }
    // loadingDocument keeps linkPointerTest out while the document changes.
    m_state.loadingDocument = true;
    loadDocument(w->document(), path);
    m_state.loadingDocument = false;
}

void Explanations::stackTermWindow(const QString &path)
{
    // The limit is checked before counting, so a refused request leaves the count unchanged.
    if (m_state.termWindowCount >= kMaxTermWindows) {
        m_platform.messages.ask(QString::fromUtf8(kTermLimitText), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    BusyGuard busy(m_platform.busy);
    ++m_state.termWindowCount;

    // The list grows by one slot for the new window, and m_stackedCount rises only after its
    // document is loaded. For example, with 2 stacked windows the list becomes 3 long, the new
    // window takes index 2, and the count becomes 3.
    m_stackedTermWindows.resize(m_stackedCount + 1);
    TermWindow *w = makeTermWindow();
    m_stackedTermWindows.last() = w;
    placeTermWindow(w);
    w->show();
    if (w->isMinimized()) {
        w->showNormal();
        letEventsRun();
    }
    w->document()->repaint();
    raiseAndLoad(w, path);
    ++m_stackedCount;
}

void Explanations::closeTermWindows()
{
    // Drops entries for windows that are already deleted.
    m_created.removeAll(QPointer<QWidget>());
    // Stacked windows are closed only when the count says there are any; the first term window is
    // then closed and forgotten.
    if (m_stackedCount > 0) {
        for (QPointer<TermWindow> &w : m_stackedTermWindows) {
            if (w)
                w->close();
            w = nullptr;
        }
        m_stackedTermWindows.clear();
    }
    if (m_firstTermWindow)
        m_firstTermWindow->close();
    m_firstTermWindow = nullptr;
}

void Explanations::closeAll()
{
    // Keeps explanationWindowClosing from emitting explanationWindowClosed while everything
    // closes.
    m_closingAll = true;
    if (m_explanationWindow)
        m_explanationWindow->close();
    closeTermWindows();
    // Windows above the stack's count (none in normal use) go as well.
    for (QPointer<TermWindow> &w : m_stackedTermWindows)
        if (w)
            w->close();
    m_stackedTermWindows.clear();
    // The index and search windows are only hidden; they are deleted with this object.
    if (m_indexWindow) {
        m_indexWindow->hide();
        if (m_indexWindow->searchWindow())
            m_indexWindow->searchWindow()->hide();
    }
    m_closingAll = false;
}

// ------------------------------------------------------------ term links

void Explanations::linkPointerTest(DocumentArea *area, QPoint pos, bool fromExplanationWindow)
{
    // No pixel test runs while a document is loading.
    if (m_state.loadingDocument)
        return;
    // The explanation window's left edge is kept where keepInsideScreenLeft puts it, measured from
    // the work area's left edge, and the window moves only when that position differs. The swatch
    // pixel then becomes the reference link colour, with 128 used when the read fails.
    if (fromExplanationWindow && m_explanationWindow) {
        ExplanationWindow *w = m_explanationWindow;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect avail = screen->availableGeometry();
            const QRect frame = w->frameGeometry();
            const int left =
                    keepInsideScreenLeft(frame.x() - avail.x(), frame.width(), avail.width());
            if (left != frame.x() - avail.x())
                w->move(avail.x() + left, frame.y());
        }
        const qint64 ref = w->readSwatch();
        m_state.referenceColour = ref < 0 ? 128 : ref;
    }

    const int mx = pos.x();
    const int my = pos.y();
    // A 41 x 21 pixel probe running from 20 pixels left of the pointer to 20 right, from the
    // pointer's row downwards. For example, a pointer at (100, 50) grabs x 80 to 120 and y 50 to
    // 70.
    const QRect probe(mx - 20, my, 41, 21);
    const QPixmap pm = area->viewport()->grab(probe);
    const QImage img = pm.toImage();
    const qreal dpr = pm.devicePixelRatio() > 0 ? pm.devicePixelRatio() : 1.0;
    const QRect inside = probe.intersected(area->viewport()->rect());
    // Gives -1 for points outside the viewport or outside the grabbed image. The offset is scaled
    // by the device pixel ratio because the grabbed image is that much larger. For example, with
    // ratio 2 the point (105, 50) is offset (25, 0) and reads image pixel (50, 0).
    auto pixelAt = [&](int x, int y) -> qint64 {
        if (!inside.contains(x, y) || img.isNull())
            return -1;
        const int ix = int((x - probe.x()) * dpr);
        const int iy = int((y - probe.y()) * dpr);
        if (ix < 0 || iy < 0 || ix >= img.width() || iy >= img.height())
            return -1;
        const QRgb c = img.pixel(ix, iy);
        return packColour(qRed(c), qGreen(c), qBlue(c));
    };
    // probeLinkPixels decides; the result sets the hand or arrow cursor and the "linkPointer"
    // property.
    const bool onLink = probeLinkPixels(pixelAt, mx, my, m_state.referenceColour);
    area->viewport()->setCursor(onLink ? handPointerCursor(m_session.paths.programDir)
                                       : QCursor(Qt::ArrowCursor));
    area->setProperty("linkPointer", onLink);
}

void Explanations::termClicked(DocumentArea *area, bool fromExplanationWindow)
{
    const QTextDocument *doc = area->document();
    QTextCursor cursor = area->textCursor();
    const int selStart = cursor.selectionStart();
    const int selEnd = cursor.selectionEnd();
    // Only a click whose selection has the link colour opens a term; any other click is ignored.
    if (selectionColour([doc](int p) { return documentColourAt(doc, p); }, selStart, selEnd) !=
        kLinkColour)
        return;

    // Copies each character and its colour within kMaxTermScan + 5 positions on either side of the
    // selection start, clipped to the document. A selection start below kMaxTermScan + 5 gives
    // offset 0.
    TextWindow w;
    w.offset = qMax(0, selStart - kMaxTermScan - 5);
    const int end = qMin(doc->characterCount(), selStart + kMaxTermScan + 5);
    for (int p = w.offset; p < end; ++p) {
        QChar ch;
        const qint64 colour = documentColourAt(doc, p, &ch);
        w.text.append(ch);
        w.colours.append(colour);
    }
    const TermScan scan = scanTerm(w, selStart, fromExplanationWindow);
    // The cursor moves to the start found by scanTerm, clamped to a valid position.
    cursor.setPosition(qBound(0, scan.start, qMax(0, doc->characterCount() - 1)));
    area->setTextCursor(cursor);

    // The term becomes the title "<term>.rtf"; an unresolved path stops here.
    m_state.requestedTitle = scan.term + QStringLiteral(".rtf");
    const QString path = resolvePath(m_state.requestedTitle);
    if (path.isEmpty())
        return;
    if (fromExplanationWindow)
        openFirstTermWindow(path);
    else
        stackTermWindow(path);
}

// -------------------------------------------------------------- printing

int Explanations::runPrint(const std::function<void(QPrinter &)> &paint)
{
    // A fresh printer for every job: a selection printed once is not the
    // range of the next job.
    PrintTarget target({QStringLiteral("説明.pdf"), QStringLiteral("PDF (*.pdf)")},
                       PrintTarget::Resolution::High);
    // The PDF file chooser and the always-PDF choice come from the public fields.
    target.choosePdfFile = choosePdfFile;
    target.alwaysPdf = alwaysPrintToPdf;
    // No printer job means the choice was cancelled.
    QPrinter *job = target.forJob(nullptr);
    if (!job)
        return kPrintCancelled;
    QPrinter &printer = *job;
    // A file name is taken only for PDF output; for a printer it stays empty.
    const QString pdf =
            printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // an old file of that name is not taken for the new one
    if (!pdf.isEmpty() && QFileInfo::exists(pdf) && !QFile::remove(pdf))
        return kPdfNotWritten;
    // Checked after the old file is removed, before any page is painted.
    if (!printer.isValid())
        return kPrinterNotReady;
    paint(printer);
    // An aborted job counts as cancelled, which reportPrintError does not show.
    if (printer.printerState() == QPrinter::Aborted)
        return kPrintCancelled;
    if (!pdf.isEmpty()) {
        // A PDF counts as written only without a printer error and with a non-empty file; a
        // missing file gives size 0.
        if (printer.printerState() == QPrinter::Error || QFileInfo(pdf).size() <= 0)
            return kPdfNotWritten;
        tellPdfSaved(m_platform.messages,
                     QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()));
    } else if (printer.printerState() == QPrinter::Error) {
        // Reached only for printer output.
        return kPrintJobFailed;
    }
    return 0;
}

void Explanations::reportPrintError(int error)
{
    // Success and cancellation show nothing.
    if (error == 0 || error == kPrintCancelled)
        return;
    m_platform.messages.ask(QString::fromUtf8(kPrintFailedText) + QString::number(error),
                            MsgButtons::Ok, MsgIcon::None);
}

void Explanations::printDocument(QTextEdit *edit)
{
    const int error = runPrint([edit](QPrinter &printer) {
        // The editor prints only the selection when the printer asks for it.
        if (edit->textCursor().hasSelection())
            printer.setPrintRange(QPrinter::Selection);
        edit->print(&printer);
    });
    reportPrintError(error);
}

void Explanations::printLines(const QStringList &lines)
{
    // The lines, joined by newlines, go into a temporary plain-text document at 12 points that
    // lives only for this print job.
    const int error = runPrint([&lines](QPrinter &printer) {
        QTextDocument doc;
        QFont f(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
        f.setPointSizeF(12);
        doc.setDefaultFont(f);
        doc.setPlainText(lines.join(QLatin1Char('\n')));
        doc.print(&printer);
    });
    reportPrintError(error);
}

// ----------------------------------------------------------------- index

bool Explanations::checkIndexMedia()
{
    // Without a check, or when the check answers true, the content counts as present.
    if (!m_recheckContent || m_recheckContent())
        return true;
    m_platform.messages.ask(QString::fromUtf8(kWrongDiscText), MsgButtons::Ok, MsgIcon::None);
    if (isSignalConnected(QMetaMethod::fromSignal(&Explanations::endProcessRequested)))
        emit endProcessRequested();
    else
        std::_Exit(0); // at once: the exit steps do not run
    // The false result stops the index build.
    return false;
}

void Explanations::openIndex()
{
    BusyGuard busy(m_platform.busy);
    // The window is built only once. Its signals are connected before build, so requests made
    // during the build already reach this object. When the build fails the window is deleted and
    // nothing is shown, so the next call tries again.
    if (!m_indexWindow) {
        auto *w = new IndexWindow(m_platform.busy);
        connect(w, &IndexWindow::explanationRequested, this, &Explanations::openExplanation);
        connect(w, &IndexWindow::printRequested, this, &Explanations::printLines);
        if (!w->build(m_session, [this] { return checkIndexMedia(); })) {
            delete w;
            return;
        }
        m_indexWindow = w;
    }
    m_indexWindow->showIndex();
}
