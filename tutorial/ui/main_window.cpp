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

int screenWidthTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().width() * 15 : 9600;
}

int availableHeightTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().height() * 15 : 12000;
}

// The low-screen test of page 1 looks at the whole screen, panels included.
int screenHeightTwipsNow()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? lowScreenTestHeightTwips(s->geometry().height(), s->availableGeometry().height())
             : 12000;
}

QWidget *darkBar(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgrColour(0x404000));
    w->setPalette(pal);
    return w;
}

QRect TwipsToPixelsRect(int screenWidthTwips, int screenHeightTwips)
{
    const int left = (screenWidthTwips - 9480) / 2;
    return QRect(twipsToPixels(qMax(0, left)), 0, twipsToPixels(9600),
                 twipsToPixels(qMax(3000, screenHeightTwips - 400)));
}

} // namespace

TutorialMainWindow::TutorialMainWindow(Session &session, Platform &platform, int screenHeightTwips,
                                       QWidget *parent)
    : QMainWindow(parent),
      session_(session),
      platform_(platform),
      editor_(EditorVariant::tutorial(), platform.messages),
      adapter_(editor_),
      env_{session.paths, platform.messages, adapter_}
{
    BusyGuard busy(platform_.busy);
    setWindowTitle(QString::fromUtf8(kTutorialCaption));
    setTutorialHandCursor(handPointerCursor(session_.paths.programDir));
    shell_ = initialShellState();

    editor_.programDir = session_.paths.programDir;
    keypad_ = std::make_unique<Keypad>(editor_);
    editor_.keypad = keypad_.get();
    editor_.setCurrentPage(1);
    editor_.hooks.commit = [this] { practicePage()->write(); };
    explanations_ = std::make_unique<Explanations>(session_, platform_, this);
    explanations_->repeatQuestion = false;
    connect(explanations_.get(), &Explanations::explanationWindowClosed, this,
            [this] { adapter_.focusCurrentBox(); });
    // building the index re-checks the content medium, as in drillbook
    explanations_->setContentCheck([this] {
        recheckMedia(session_, platform_);
        return isContentLabel(session_.paths.contentLabel);
    });

    central_ = new QWidget(this);
    central_->setAutoFillBackground(true);
    setCentralWidget(central_);
    buildBars();
    buildMenus();

    scroll_ = new QScrollArea(central_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Base);
    pagesHost_ = new QWidget;
    scroll_->setWidget(pagesHost_);
    if (screenHeightTwips < 0)
        screenHeightTwips = screenHeightTwipsNow();
    screenHeightTwips_ = screenHeightTwips;

    // Page 1 is built now, the other pages when they are first shown (or
    // asked for). The practice page's load runs now all the same: a missing
    // status file is reported at start.
    for (int n = 1; n <= 4; ++n) {
        editor_.setPageVisibility(n, [this, n] {
            const TutorialPageBase *pg = builtPage(n);
            return pg && pg->isVisible();
        });
    }
    buildPage(1);
    loadPracticePage(practice_, env_);
    editor_.setCurrentPage(1);

    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        if (editor_.isActive())
            editor_.blinkCaret();
    });
    keypad_->setBlinkTimer(&blinkTimer_);
    blinkTimer_.start(500);

    // the window itself is sized by the screen's free area
    const QRect g = TwipsToPixelsRect(screenWidthTwips(), availableHeightTwips());
    placeFrame(this, g); // by its frame, wholly on the screen
    shell_.editorActive = true;
    applyShell();
}

TutorialMainWindow::~TutorialMainWindow()
{
    blinkTimer_.stop();
    editor_.keypad = nullptr;
    for (int n = 1; n <= 4; ++n)
        editor_.setPageVisibility(n, {});
}

TutorialPageBase *TutorialMainWindow::page(int n)
{
    if (!builtPage(n))
        buildPage(n);
    return builtPage(n);
}

PracticePage *TutorialMainWindow::practicePage()
{
    page(kPracticePage);
    return practicePage_;
}

void TutorialMainWindow::buildPage(int n)
{
    TutorialPageBase *pg = nullptr;
    switch (n) {
    case 1:
        introPage_ = new IntroPage(screenHeightTwips_, session_.paths.dataRoot, pagesHost_);
        connect(introPage_, &TutorialPageBase::pageRequested, this, [this](int to) {
            jumpToPage(shell_, to);
            hideExplanationWindow();
            applyShell();
            showPageAtOrigin();
        });
        pg = introPage_;
        break;
    case 2:
        pg = readingPage_ = new ReadingPage(pagesHost_);
        break;
    case 3:
        pg = answeringPage_ = new AnsweringPage(pagesHost_);
        break;
    case 4:
        // The page's load has run at start: the page shows its outcome.
        practicePage_ = new PracticePage(editor_, env_, practice_, pagesHost_);
        practicePage_->showLoadedPage();
        pg = practicePage_;
        break;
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
        return introPage_;
    case 2:
        return readingPage_;
    case 3:
        return answeringPage_;
    case 4:
        return practicePage_;
    default:
        return nullptr;
    }
}

void TutorialMainWindow::buildBars()
{
    bars_[BarMain] = darkBar(central_);
    auto *frame1 = new QWidget(bars_[BarMain]);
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
        b->setFocusPolicy(Qt::NoFocus);
        setHandPointer(b);
        buttons_[i] = b;
    }
    connect(buttons_[BtnIntro], &QPushButton::clicked, this, [this] { showTutorialPage(1); });
    connect(buttons_[BtnReading], &QPushButton::clicked, this, [this] { showTutorialPage(2); });
    connect(buttons_[BtnAnswering], &QPushButton::clicked, this, [this] { showTutorialPage(3); });
    connect(buttons_[BtnPractice], &QPushButton::clicked, this,
            &TutorialMainWindow::startPracticeRound);
    connect(buttons_[BtnSearch], &QPushButton::clicked, this, &TutorialMainWindow::openSearch);
    connect(buttons_[BtnExit], &QPushButton::clicked, this, &TutorialMainWindow::exitButton);

    // the keypads are built when the practice page first shows them
    bars_[BarLetters] = darkBar(central_);
    bars_[BarSymbols] = darkBar(central_);
}

void TutorialMainWindow::buildKeypadBars()
{
    if (keypadBuilt_)
        return;
    keypadBuilt_ = true;
    keypad_->letterBar()->setParent(bars_[BarLetters]);
    keypad_->symbolBar()->setParent(bars_[BarSymbols]);
    keypad_->letterBar()->show();
    keypad_->symbolBar()->show();
}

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
        barActions_[b] = a;
    }
    view->addSeparator();
    spacer();
    QMenu *print = mb->addMenu(menuCaption("印刷", 'P'));
    print->addSeparator();
    print->addAction(menuCaption("プリンターの設定", 'S'), this,
                     [this] { printerSetup(this, printTarget_.printer()); });
    print->addSeparator();
    print->addAction(menuCaption("ページ印刷", 'P'), this, &TutorialMainWindow::printShownPage);
    print->addSeparator();
    spacer();
    QMenu *search = mb->addMenu(menuCaption("検索", 'S'));
    search->addSeparator();
    search->addAction(menuCaption("説明項目検索", 'F'), this,
                      [this] { buttons_[BtnSearch]->click(); });
    search->addSeparator();
    spacer();
    QMenu *ver = mb->addMenu(menuCaption("バージョン情報", 'H'));
    ver->addSeparator();
    ver->addAction(menuCaption("バージョン情報", 'A'), this, [this] {
        BusyGuard busy(platform_.busy);
        showAbout(this, QString::fromUtf8(kTutorialTitle));
    });
    ver->addSeparator();
    spacer();
    openMenuBarFromKeyboard(this, mb);
}

void TutorialMainWindow::applyShell()
{
    for (int b = 0; b < kTutorialButtons; ++b)
        setButtonBackground(buttons_[b], shell_.buttonColour[b]);
    if (shell_.bars[BarLetters].visible || shell_.bars[BarSymbols].visible)
        buildKeypadBars();
    for (int b = 0; b < kTutorialBars; ++b) {
        bars_[b]->setVisible(shell_.bars[b].visible);
        barActions_[b]->setChecked(shell_.bars[b].checked);
    }
    for (int n = 1; n <= 4; ++n) {
        if (n == shell_.shownPage) {
            TutorialPageBase *pg = page(n);
            pg->move(0, 0);
            pg->show();
        } else if (TutorialPageBase *pg = builtPage(n)) {
            pg->hide();
        }
    }
    pagesHost_->setFixedSize(page(shell_.shownPage)->size());
    editor_.setActive(shell_.editorActive);
    layoutBars();
}

void TutorialMainWindow::layoutBars()
{
    if (!central_)
        return;
    const int w = central_->width();
    for (int b = 0; b < kTutorialBars; ++b) {
        QWidget *host = bars_[b];
        host->setGeometry(0, twipsToPixels(shell_.bars[b].top), w,
                          twipsToPixels(shell_.bars[b].height));
        if (QWidget *frame = host->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            frame->move(qMax(0, (w - frame->width()) / 2), 0);
    }
    const int top = twipsToPixels(barsBottom(shell_));
    scroll_->setGeometry(0, top, w, qMax(0, central_->height() - top));
}

void TutorialMainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    layoutBars();
}

void TutorialMainWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this,
                           [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void TutorialMainWindow::hideExplanationWindow()
{
    if (QWidget *w = explanations_->explanationWindow())
        w->hide();
}

void TutorialMainWindow::showTutorialPage(int n)
{
    {
        BusyGuard busy(platform_.busy);
        QCoreApplication::processEvents();
        ::showTutorialPage(shell_, n);
        hideExplanationWindow();
        applyShell();
    }
    showPageAtOrigin();
}

void TutorialMainWindow::showPageAtOrigin()
{
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void TutorialMainWindow::startPracticeRound()
{
    BusyGuard busy(platform_.busy);
    QCoreApplication::processEvents();
    practicePage();
    practicePage_->modelBox->hide();
    practicePage_->answerBox->hide();
    showPracticeBars(shell_);
    hideExplanationWindow();
    applyShell();
    practicePage_->beginRound();
    // the practice set-up sets the page's width
    pagesHost_->setFixedSize(practicePage_->size());
    showPageAtOrigin();
}

void TutorialMainWindow::openSearch()
{
    markSearch(shell_);
    applyShell();
    QCoreApplication::processEvents();
    BusyGuard busy(platform_.busy);
    explanations_->openIndex();
}

void TutorialMainWindow::exitButton()
{
    // The index and its search window go first; the explanation and term
    // windows stay until the pupil has answered the exit question.
    if (QWidget *index = explanations_->indexWindow()) {
        index->hide();
        if (QWidget *search = explanations_->indexWindow()->searchWindow())
            search->hide();
    }
    close();
}

void TutorialMainWindow::toggleBar(TutorialBar bar)
{
    ::toggleBar(shell_, bar);
    applyShell();
}

void TutorialMainWindow::printShownPage()
{
    for (int n = 1; n <= 3; ++n) {
        TutorialPageBase *pg = builtPage(n);
        if (pg && pg->isVisible()) {
            if (printPageHook)
                printPageHook(pg);
            else
                printPageFromMenu(this, pg, printTarget_, platform_.messages);
            return;
        }
    }
}

void TutorialMainWindow::openExplanation(const QString &title)
{
    explanations_->openExplanation(title);
}

void TutorialMainWindow::closeEvent(QCloseEvent *e)
{
    setButtonBackground(buttons_[BtnExit], kLitColour);
    const MsgResult r = platform_.messages.ask(QString::fromUtf8(kTutorialExitQuestion),
                                               MsgButtons::YesNo, MsgIcon::Question);
    if (r != MsgResult::Yes) {
        e->ignore();
        showTutorialPage(1);
        setButtonBackground(buttons_[BtnExit], kRestColour);
        return;
    }
    blinkTimer_.stop();
    introPage_->blinkTimer.stop();
    if (practicePage_)
        practicePage_->blinkTimer.stop();
    explanations_->closeAll();
    unloadAbout();
    removeTutorialTempFiles(session_.paths);
    setButtonBackground(buttons_[BtnExit], kRestColour);
    e->accept();
}

QWidget *createTutorialMainWindow(Session &session, Platform &platform)
{
    auto *w = new TutorialMainWindow(session, platform);
    w->setObjectName(QStringLiteral("MDIForm1"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}
