/*
 * Builds and runs the tutorial's main window: a bar of command buttons and two keypad bars above a
 * scroll area that shows one page at a time, plus the menus. The page, practice, search and bar
 * commands first change the TutorialShellState in m_shell through the free tutorial-shell
 * functions. They then call applyShell, which copies that state onto button colours, bar
 * visibility, menu checks, the shown page and the editor's active flag, and lays the bars out
 * again. Pages 2 to 4 are built on first use through page(), while builtPage only looks and never
 * builds. Closing asks a yes/no question, and timers, windows and temporary files are torn down
 * only on yes.
 */
#include "tutorial/ui/main_window.h"

#include "answer/ui/keypad.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/explanations.h"
#include "explain/ui/index_window.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/menu_keys_ui.h"
#include "platform/messagebox.h"
#include "platform/window_place_ui.h"
#include "core/session.h"
#include "shell/storage.h"
#include "shell/ui/version_dialog.h"
#include "tutorial/ui/intro_pages.h"
#include "tutorial/tutorial_shell.h"
#include "tutorial/ui/practice_page_ui.h"
#include "answer/ui/answer_box_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Screen width in twips, taken as 15 twips per pixel; with no primary screen it falls back to
// 9600.
int screenWidthTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().width() * 15 : 9600;
}

// The same conversion for the height of the free area (panels excluded), falling back to 12000
// when there is no screen.
int availableHeightTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().height() * 15 : 12000;
}

// The low-screen test of page 1 looks at the whole screen, panels included.
int screenHeightTwipsNow()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Both the whole and the free pixel heights go to lowScreenTestHeightTwips, whose twips result
    // is what page 1's test receives.
    return s ? lowScreenTestHeightTwips(s->geometry().height(), s->availableGeometry().height())
             : 12000;
}

// Makes one bar host: a plain widget that fills its background with the palette's Window colour,
// set from bgrColour. The main bar and both keypad bars each get one.
QWidget *darkBar(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColour(0x404000));
    w->setPalette(pal);
    return w;
}

// Window rectangle, in pixels, from the free screen size in twips. It is centred by a left of
// (width − 9480) / 2, is 9600 twips wide, and is 400 twips shorter than the free height but never
// under 3000. For example, 15360 by 11520 twips gives left 2940, width 9600 and height 11120
// twips; a screen narrower than 9480 twips puts the left edge at 0.
QRect TwipsToPixelsRect(int screenWidthTwips, int screenHeightTwips)
{
    const int left = (screenWidthTwips - 9480) / 2;
    return QRect(twipsToPixels(qMax(0, left)), 0, twipsToPixels(9600),
                 twipsToPixels(qMax(3000, screenHeightTwips - 400)));
}

} // namespace

// Member initialisers run in declaration order, so m_editor exists before m_adapter wraps it, and
// m_adapter exists before m_env refers to it. Reordering those declarations would hand them
// unbuilt objects.
TutorialMainWindow::TutorialMainWindow(Session &session, Platform &platform, int screenHeightTwips,
                                       QWidget *parent)
    : QMainWindow(parent),
      m_session(session),
      m_platform(platform),
      m_editor(EditorVariant::tutorial(), platform.messages),
      m_adapter(m_editor),
      m_env{session.paths, platform.messages, m_adapter}
{
    // The busy pointer stays up for the whole construction, until busy leaves scope at the end.
    BusyGuard busy(m_platform.busy);
    setWindowTitle(QString::fromUtf8(kTutorialCaption));
    // The hand cursor is handed to the page code before any page is built, so setHandPointer on
    // page labels can apply it.
    setTutorialHandCursor(handPointerCursor(m_session.paths.programDir));
    m_shell = initialShellState();

    m_editor.programDir = m_session.paths.programDir;
    // The editor keeps a raw pointer to the keypad the unique_ptr owns; the destructor clears that
    // pointer.
    m_keypad = std::make_unique<Keypad>(m_editor);
    m_editor.keypad = m_keypad.get();
    m_editor.setCurrentPage(1);
    // Committing an answer writes it through the practice page, which practicePage() builds first
    // if needed.
    m_editor.hooks.commit = [this] { practicePage()->write(); };
    m_explanations = std::make_unique<Explanations>(m_session, m_platform, this);
    m_explanations->repeatQuestion = false;
    // When an explanation window closes, focus goes back to the editor's current box.
    connect(m_explanations.get(), &Explanations::explanationWindowClosed, this,
            [this] { m_adapter.focusCurrentBox(); });
    // building the index re-checks the content medium, as in drillbook
    m_explanations->setContentCheck([this] {
        recheckMedia(m_session, m_platform);
        return isContentLabel(m_session.paths.contentLabel);
    });

    // The central widget only paints the background; bars and the scroll area are placed by hand
    // in layoutBars, not by a layout.
    m_central = new QWidget(this);
    m_central->setAutoFillBackground(true);
    setCentralWidget(m_central);
    buildBars();
    buildMenus();

    m_scroll = new QScrollArea(m_central);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setBackgroundRole(QPalette::Base);
    m_pagesHost = new QWidget;
    m_scroll->setWidget(m_pagesHost);
    // A negative height means the caller gave none, so the primary screen is asked instead. The
    // value must be stored before buildPage(1), because IntroPage takes it.
    if (screenHeightTwips < 0)
        screenHeightTwips = screenHeightTwipsNow();
    m_screenHeightTwips = screenHeightTwips;

    // Page 1 is built now, the other pages when they are first shown (or
    // asked for). The practice page's load runs now all the same: a missing
    // status file is reported at start.
    for (int n = 1; n <= 4; ++n) {
        // The editor asks these callbacks whether page n is visible. An unbuilt page answers false
        // instead of being built. Because they capture this, the destructor replaces them with
        // empty functions.
        m_editor.setPageVisibility(n, [this, n] {
            const TutorialPageBase *pg = builtPage(n);
            return pg && pg->isVisible();
        });
    }
    buildPage(1);
    loadPracticePage(m_practice, m_env);
    m_editor.setCurrentPage(1);

    // On each 500 ms tick the caret blinks, but only while the editor is active.
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        if (m_editor.isActive())
            m_editor.blinkCaret();
    });
    m_keypad->setBlinkTimer(&m_blinkTimer);
    m_blinkTimer.start(500);

    // the window itself is sized by the screen's free area
    const QRect g = TwipsToPixelsRect(screenWidthTwips(), availableHeightTwips());
    placeFrame(this, g); // by its frame, wholly on the screen
    // The editor starts active; applyShell copies that, together with the initial colours and
    // bars, onto the widgets.
    m_shell.editorActive = true;
    applyShell();
}

// Stops the caret timer and drops the editor's links into this window (the keypad pointer and the
// four visibility callbacks). After that the editor no longer holds the keypad or callbacks that
// capture this.
TutorialMainWindow::~TutorialMainWindow()
{
    m_blinkTimer.stop();
    m_editor.keypad = nullptr;
    for (int n = 1; n <= 4; ++n)
        m_editor.setPageVisibility(n, {});
}

// Builds page n on its first request. For n outside 1 to 4, buildPage does nothing and the result
// is null.
TutorialPageBase *TutorialMainWindow::page(int n)
{
    if (!builtPage(n))
        buildPage(n);
    return builtPage(n);
}

// Going through page() means the returned pointer is set even if page 4 has never been shown.
PracticePage *TutorialMainWindow::practicePage()
{
    page(kPracticePage);
    return m_practicePage;
}

// Creates page n as a hidden child of the pages host and forwards its explanationRequested to
// openExplanation. Page 1 also answers pageRequested: it jumps in the shell state, hides the
// explanation window, applies the shell and scrolls to the top left.
void TutorialMainWindow::buildPage(int n)
{
    TutorialPageBase *pg = nullptr;
    switch (n) {
    case 1:
        m_introPage = new IntroPage(m_screenHeightTwips, m_session.paths.dataRoot, m_pagesHost);
        connect(m_introPage, &TutorialPageBase::pageRequested, this, [this](int to) {
            jumpToPage(m_shell, to);
            hideExplanationWindow();
            applyShell();
            showPageAtOrigin();
        });
        pg = m_introPage;
        break;
    case 2:
        pg = m_readingPage = new ReadingPage(m_pagesHost);
        break;
    case 3:
        pg = m_answeringPage = new AnsweringPage(m_pagesHost);
        break;
    case 4:
        // The page's load has run at start: the page shows its outcome.
        m_practicePage = new PracticePage(m_editor, m_env, m_practice, m_pagesHost);
        // This calls showLoadedPage rather than loadPage, because the state was already loaded in
        // the constructor; the load does not run a second time.
        m_practicePage->showLoadedPage();
        pg = m_practicePage;
        break;
    // Any other number builds nothing; pg stays null and the hide and connect below are skipped.
    default:
        return;
    }
    pg->hide(); // applyShell shows the page when it is the shown one
    connect(pg, &TutorialPageBase::explanationRequested, this,
            &TutorialMainWindow::openExplanation);
}

TutorialPageBase *TutorialMainWindow::builtPage(int n) const
{
    switch (n) {
    case 1:
        return m_introPage;
    case 2:
        return m_readingPage;
    case 3:
        return m_answeringPage;
    case 4:
        return m_practicePage;
    default:
        return nullptr;
    }
}

// The main bar holds Frame1, a fixed 9435 by 555 twip frame that layoutBars centres. Its buttons
// sit at the twip positions in spec, each 60 twips from the top and 420 high. kTutorialButtons
// must not exceed spec's six entries, and m_buttons follows spec's order, which the Btn indexes
// below rely on.
void TutorialMainWindow::buildBars()
{
    m_bars[BarMain] = darkBar(m_central);
    auto *frame1 = new QWidget(m_bars[BarMain]);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFixedSize(twipsToPixels(9435), twipsToPixels(555));
    const struct
    {
        const char *caption;
        int left, width;
    } spec[] = {{"はじめに", 60, 1515},   {"説明見方", 1620, 1515}, {"解答方法", 3180, 1455},
                {"解答練習", 4680, 1515}, {"検索", 6240, 1575},     {"終了", 7860, 1515}};
    for (int i = 0; i < kTutorialButtons; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(spec[i].caption), frame1);
        b->setFont(pageFont(14.25));
        b->setGeometry(twipsToPixels(spec[i].left), twipsToPixels(60), twipsToPixels(spec[i].width),
                       twipsToPixels(420));
        // NoFocus keeps a button click from taking the keyboard focus away from where it was.
        b->setFocusPolicy(Qt::NoFocus);
        setHandPointer(b);
        m_buttons[i] = b;
    }
    connect(m_buttons[BtnIntro], &QPushButton::clicked, this, [this] { showTutorialPage(1); });
    connect(m_buttons[BtnReading], &QPushButton::clicked, this, [this] { showTutorialPage(2); });
    connect(m_buttons[BtnAnswering], &QPushButton::clicked, this, [this] { showTutorialPage(3); });
    // The practice button starts a round rather than only showing page 4.
    connect(m_buttons[BtnPractice], &QPushButton::clicked, this,
            &TutorialMainWindow::startPracticeRound);
    connect(m_buttons[BtnSearch], &QPushButton::clicked, this, &TutorialMainWindow::openSearch);
    connect(m_buttons[BtnExit], &QPushButton::clicked, this, &TutorialMainWindow::exitButton);

    // the keypads are built when the practice page first shows them
    m_bars[BarLetters] = darkBar(m_central);
    m_bars[BarSymbols] = darkBar(m_central);
}

// Runs at most once. The keypad's letter and symbol bars are moved into their hosts and then
// shown, since a widget moved by setParent stays hidden until shown again.
void TutorialMainWindow::buildKeypadBars()
{
    if (m_keypadBuilt)
        return;
    m_keypadBuilt = true;
    m_keypad->letterBar()->setParent(m_bars[BarLetters]);
    m_keypad->symbolBar()->setParent(m_bars[BarSymbols]);
    m_keypad->letterBar()->show();
    m_keypad->symbolBar()->show();
}

// Builds the contents, view, print, search and version menus in that order, with a disabled empty
// action after each one as spacing. The view menu's checkable actions are indexed like the bars,
// and each toggles its bar through toggleBar; applyShell then resets their checks from the shell
// state.
void TutorialMainWindow::buildMenus()
{
    QMenuBar *mb = menuBar();
    auto spacer = [mb] { mb->addAction(QString())->setEnabled(false); };
    QMenu *file = mb->addMenu(menuCaption("目　次", 'M'));
    file->setObjectName(QStringLiteral("File"));
    file->addAction(menuCaption("はじめに", '1'), this, [this] { showTutorialPage(1); });
    file->addSeparator();
    file->addAction(menuCaption("説明の見方", '2'), this, [this] { showTutorialPage(2); });
    file->addSeparator();
    file->addAction(menuCaption("解答方法", '3'), this, [this] { showTutorialPage(3); });
    file->addSeparator();
    file->addAction(menuCaption("解答練習", '4'), this, &TutorialMainWindow::startPracticeRound);
    file->addSeparator();
    file->addAction(menuCaption("終了", 'X'), this, [this] { close(); });
    file->addSeparator();
    spacer();
    QMenu *view = mb->addMenu(menuCaption("表示", 'V'));
    view->setObjectName(QStringLiteral("hyouji0"));
    const char *names[] = {"主ボタン", "文字数字ボタン", "特殊文字類入力"};
    const char keys[] = {'M', 'L', 'S'};
    for (int b = 0; b < kTutorialBars; ++b) {
        view->addSeparator();
        QAction *a = view->addAction(menuCaption(names[b], keys[b]));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, b] { toggleBar(TutorialBar(b)); });
        m_barActions[b] = a;
    }
    view->addSeparator();
    spacer();
    QMenu *print = mb->addMenu(menuCaption("印刷", 'P'));
    print->addSeparator();
    print->addAction(menuCaption("プリンターの設定", 'S'), this,
                     [this] { printerSetup(this, m_printTarget.printer()); });
    print->addSeparator();
    print->addAction(menuCaption("ページ印刷", 'P'), this, &TutorialMainWindow::printShownPage);
    print->addSeparator();
    spacer();
    QMenu *search = mb->addMenu(menuCaption("検索", 'S'));
    search->addSeparator();
    search->addAction(menuCaption("説明項目検索", 'F'), this,
                      [this] { m_buttons[BtnSearch]->click(); });
    search->addSeparator();
    spacer();
    QMenu *ver = mb->addMenu(menuCaption("バージョン情報", 'H'));
    ver->addSeparator();
    ver->addAction(menuCaption("バージョン情報", 'A'), this, [this] {
        BusyGuard busy(m_platform.busy);
        showAbout(this, QString::fromUtf8(kTutorialTitle));
    });
    ver->addSeparator();
    spacer();
    openMenuBarFromKeyboard(this, mb);
}

void TutorialMainWindow::applyShell()
{
    for (int b = 0; b < kTutorialButtons; ++b)
        setButtonBackground(m_buttons[b], m_shell.buttonColour[b]);
    // The keypad bars get their content before they are first made visible.
    if (m_shell.bars[BarLetters].visible || m_shell.bars[BarSymbols].visible)
        buildKeypadBars();
    for (int b = 0; b < kTutorialBars; ++b) {
        m_bars[b]->setVisible(m_shell.bars[b].visible);
        m_barActions[b]->setChecked(m_shell.bars[b].checked);
    }
    // The shown page is built if needed and placed at the host's origin. Other pages are hidden
    // only if already built, so no page is built just to be hidden.
    for (int n = 1; n <= 4; ++n) {
        if (n == m_shell.shownPage) {
            TutorialPageBase *pg = page(n);
            pg->move(0, 0);
            pg->show();
        } else if (TutorialPageBase *pg = builtPage(n)) {
            pg->hide();
        }
    }
    // The host takes the shown page's size, and that sets how far the scroll area can scroll.
    m_pagesHost->setFixedSize(page(m_shell.shownPage)->size());
    m_editor.setActive(m_shell.editorActive);
    layoutBars();
}

// Places each bar at full width, with its top and height taken from the shell state in twips. It
// then centres the bar's first direct child: a 629 px frame in a 700 px window moves to x 35, or
// to 0 when the window is narrower. The scroll area gets whatever lies below barsBottom.
void TutorialMainWindow::layoutBars()
{
    if (!m_central)
        return;
    const int w = m_central->width();
    for (int b = 0; b < kTutorialBars; ++b) {
        QWidget *host = m_bars[b];
        host->setGeometry(0, twipsToPixels(m_shell.bars[b].top), w,
                          twipsToPixels(m_shell.bars[b].height));
        if (QWidget *frame = host->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            frame->move(qMax(0, (w - frame->width()) / 2), 0);
    }
    const int top = twipsToPixels(barsBottom(m_shell));
    // qMax keeps the height from going negative when the bars are taller than the window.
    m_scroll->setGeometry(0, top, w, qMax(0, m_central->height() - top));
}

void TutorialMainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    layoutBars();
}

void TutorialMainWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // A maximised window is set back to normal on the next event-loop pass, after this state
    // change has been handled, so the window does not stay maximised.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this,
                           [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void TutorialMainWindow::hideExplanationWindow()
{
    // The explanation window is only hidden, not closed; closeAll at exit is what closes the
    // windows.
    if (QWidget *w = m_explanations->explanationWindow())
        w->hide();
}

// The busy pointer covers the pending events, the shell change and applyShell. Scrolling to the
// origin follows once the guard has been released.
void TutorialMainWindow::showTutorialPage(int n)
{
    {
        BusyGuard busy(m_platform.busy);
        QCoreApplication::processEvents();
        ::showTutorialPage(m_shell, n);
        hideExplanationWindow();
        applyShell();
    }
    showPageAtOrigin();
}

void TutorialMainWindow::showPageAtOrigin()
{
    m_scroll->horizontalScrollBar()->setValue(0);
    m_scroll->verticalScrollBar()->setValue(0);
}

// Builds page 4 if needed and hides both boxes before the shell shows the practice bars and
// applyShell shows the page. The boxes then appear only when beginRound shows them.
void TutorialMainWindow::startPracticeRound()
{
    BusyGuard busy(m_platform.busy);
    QCoreApplication::processEvents();
    practicePage();
    m_practicePage->modelBox->hide();
    m_practicePage->answerBox->hide();
    showPracticeBars(m_shell);
    hideExplanationWindow();
    applyShell();
    // beginRound runs after applyShell has sized the host, so the width it sets is not yet part of
    // the host's size.
    m_practicePage->beginRound();
    // the practice set-up sets the page's width
    m_pagesHost->setFixedSize(m_practicePage->size());
    showPageAtOrigin();
}

// The shell is marked for search and applied, and processEvents lets that repaint happen before
// the busy pointer goes up for opening the index.
void TutorialMainWindow::openSearch()
{
    markSearch(m_shell);
    applyShell();
    QCoreApplication::processEvents();
    BusyGuard busy(m_platform.busy);
    m_explanations->openIndex();
}

void TutorialMainWindow::exitButton()
{
    // The index and its search window go first; the explanation and term
    // windows stay until the pupil has answered the exit question.
    if (QWidget *index = m_explanations->indexWindow()) {
        index->hide();
        if (QWidget *search = m_explanations->indexWindow()->searchWindow())
            search->hide();
    }
    // close() goes through closeEvent, which asks the exit question.
    close();
}

void TutorialMainWindow::toggleBar(TutorialBar bar)
{
    ::toggleBar(m_shell, bar);
    applyShell();
}

// Prints the first page among 1 to 3 that is built and visible, through printPageHook when it is
// set. When page 4 is shown, nothing is printed.
void TutorialMainWindow::printShownPage()
{
    for (int n = 1; n <= 3; ++n) {
        TutorialPageBase *pg = builtPage(n);
        if (pg && pg->isVisible()) {
            if (printPageHook)
                printPageHook(pg);
            else
                printPageFromMenu(this, pg, m_printTarget, m_platform.messages);
            return;
        }
    }
}

void TutorialMainWindow::openExplanation(const QString &title)
{
    m_explanations->openExplanation(title);
}

// The exit button stays lit while the yes/no question is open. Any answer but yes cancels the
// close, returns to page 1 and restores the button colour.
void TutorialMainWindow::closeEvent(QCloseEvent *e)
{
    setButtonBackground(m_buttons[BtnExit], kLitColour);
    const MsgResult r = m_platform.messages.ask(QString::fromUtf8(kTutorialExitQuestion),
                                                MsgButtons::YesNo, MsgIcon::Question);
    if (r != MsgResult::Yes) {
        e->ignore();
        showTutorialPage(1);
        setButtonBackground(m_buttons[BtnExit], kRestColour);
        return;
    }
    // On yes, the three blink timers stop; the practice page's timer stops only if that page was
    // built, while page 1 always exists. Every explanation window then closes, the version box is
    // unloaded and the temporary files are removed before the close is accepted.
    m_blinkTimer.stop();
    m_introPage->blinkTimer.stop();
    if (m_practicePage)
        m_practicePage->blinkTimer.stop();
    m_explanations->closeAll();
    unloadAbout();
    removeTutorialTempFiles(m_session.paths);
    setButtonBackground(m_buttons[BtnExit], kRestColour);
    e->accept();
}

// The window deletes itself once a close is accepted, so the caller must not use the pointer after
// that; its destructor then clears the editor's hooks.
QWidget *createTutorialMainWindow(Session &session, Platform &platform)
{
    auto *w = new TutorialMainWindow(session, platform);
    w->setObjectName(QStringLiteral("MDIForm1"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}
