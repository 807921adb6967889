/*
 * Builds drillbook's main window and wires it to the program. The window owns the AnswerEditor and
 * the Keypad; the keypad's bars become the frames of stacked BarPanels, which are centred in
 * twips. The single ProblemPage sits in a scroll area under the bars. Page buttons, the 目次 menu
 * and Ctrl+PageUp/PageDown all end in pageButtonPressed, which saves and restores a scroll
 * position per page. Closing goes through closeEvent, which runs the exit sequence once, guarded
 * by m_closing and m_closed. keepNormalState clears the maximized state whenever it appears.
 */
#include "shell/mainwindow/drillbook_main_window.h"

#include "platform/app_setup_ui.h"
#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/ui/problem_page.h"
#include "grading/ui/loading_notice.h"
#include "platform/busy_pointer.h"
#include "platform/colour_ui.h"
#include "platform/menu_keys_ui.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "platform/twips.h"
#include "platform/window_place_ui.h"
#include "shell/mainwindow/bar_rules.h"
#include "core/session.h"
#include "shell/storage.h"
#include "shell/shutdown/drillbook_exit.h"
#include "shell/shutdown/shutdown.h"
#include "shell/shutdown/shutdown_ui.h"
#include "shell/ui/version_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Short alias used to turn pixel widths into twips for frameLeft and initialWindowPlace.
constexpr int kTwips = kTwipsPerPixel;
// One frame width shared by all four bars, so their frames line up above one another.
constexpr int kFrameWidthTwips = 9435;
// Read by colourFromBgr, so the low byte is blue and the high byte is red.
constexpr unsigned kBarColour = 0x404000; // RGB 0, 64, 64

// Draws the program icon at run time on a white 32x32 pixmap: a dark border, a red circle and a
// blue polyline.
QIcon programIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 64), 2));
    p.drawRect(1, 1, 30, 30);
    p.setPen(QPen(Qt::red, 3));
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setPen(QPen(Qt::blue, 2));
    p.drawPolyline(QPolygonF(
            {QPointF(8, 17), QPointF(11, 15), QPointF(14, 23), QPointF(18, 9), QPointF(25, 9)}));
    return QIcon(pm);
}

} // namespace

// ---------------------------------------------------------------------------

BarPanel::BarPanel(const QString &name, int heightTwips, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // Only the height is fixed, converted from twips; the width follows the window through the
    // layout.
    setFixedHeight(twipsToPixels(heightTwips));
}

void BarPanel::setFrame(QWidget *frame, const QString &frameName, int widthTwips)
{
    m_frame = frame;
    frame->setParent(this);
    frame->setObjectName(frameName);
    // The frame takes the panel's own fixed height, so it fills the bar from top to bottom.
    frame->setFixedSize(twipsToPixels(widthTwips), height());
    // Without auto-fill the Window colour set below would never be painted behind the buttons.
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, colourFromBgr(kBarColour));
    frame->setPalette(pal);
    // Qt hides a widget whose parent changes, so the frame must be shown again.
    frame->show();
    // Centred at once, because no resize of the panel may follow to do it.
    centreFrame();
}

void BarPanel::setFrameWhenShown(std::function<QWidget *()> make, const QString &frameName,
                                 int widthTwips)
{
    // Nothing is built here; showEvent calls the maker on the panel's first show.
    m_makeFrame = std::move(make);
    m_frameName = frameName;
    m_frameWidthTwips = widthTwips;
}

void BarPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange empties m_makeFrame as it is called, so the maker runs at most once, even if
    // the panel is shown again.
    if (!m_frame && m_makeFrame)
        setFrame(std::exchange(m_makeFrame, {})(), m_frameName, m_frameWidthTwips);
}

void BarPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreFrame();
}

void BarPanel::centreFrame()
{
    if (!m_frame)
        return;
    // in twips, as the design computes it, then back to pixels
    const int left = frameLeft(double(width()) * kTwips, double(m_frame->width()) * kTwips);
    m_frame->move(twipsToPixels(left), 0);
}

// ---------------------------------------------------------------------------

DrillbookMainWindow::DrillbookMainWindow(Session &session, Platform &platform,
                                         GradingState &grading, const PageTimings &timings,
                                         QWidget *parent)
    : QMainWindow(parent),
      m_session(session),
      m_platform(platform),
      m_grading(grading),
      m_timings(timings)
{
    // The object names are the ones that button(), menuAction() and bar lookups search for.
    setObjectName("MDIForm1");
    setWindowTitle(QStringLiteral("ベクス３ノド"));
    setWindowIcon(programIcon());
    // Closing does not delete the window; whoever created it destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The editor is made first because the keypad takes a reference to it. The editor's keypad
    // back-pointer is cleared again in the destructor.
    m_editor = std::make_unique<AnswerEditor>(EditorVariant::drillbook(), platform.messages);
    m_editor->programDir = session.paths.programDir;
    m_keypad = std::make_unique<Keypad>(*m_editor);
    m_editor->keypad = m_keypad.get();

    m_blink = new QTimer(this);
    m_blink->setObjectName("Timer1");
    m_blink->setTimerType(Qt::PreciseTimer); // the caret blinks at an even beat
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] { m_editor->blinkCaret(); });
    // The keypad is given the blink timer itself, not only its timeouts.
    m_keypad->setBlinkTimer(m_blink);

    // The order matters. buildBars makes m_keypad's bars, the page buttons, m_progressButton and
    // m_contentPages; buildMenus reads the page buttons' captions and the progress button;
    // buildPage needs m_area and m_progressButton.
    buildBars();
    buildMenus();
    buildPage();

    // load: placement, capital bar hidden, the progress view of box 0 of
    // pages 1 to 6 starts at answer 1, page buttons, the page shown
    placeOnScreen();
    m_capitalBar->hide();
    // The second bound keeps p below kGradingPages before it indexes progressIndex.
    for (int p = 1; p <= 6 && p < kGradingPages; ++p)
        m_grading.progressIndex[p][0] = 1;
    // Page 1 is lit as the shown page at load.
    setPageButtonColours(1);
    m_blink->start();
    m_page->show();
    m_page->startCheckTimer()->start(); // at its interval, Timer2 of the page
}

DrillbookMainWindow::~DrillbookMainWindow()
{
    // Stopping the timer first means no blink reaches the editor while members are torn down.
    m_blink->stop();
    if (m_editor)
        m_editor->keypad = nullptr;
    // The page holds a reference to *m_editor. Left to Qt, it would be deleted as a grandchild
    // only after the members, the editor included, are gone. QPointer yields null if the page is
    // already deleted.
    delete m_page.data();
}

void DrillbookMainWindow::buildBars()
{
    auto *central = new QWidget(this);
    central->setObjectName("MDIClientHost");
    // No margins or spacing: the bars touch, and the scroll area added last takes all the height
    // left (stretch 1).
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // 主ボタン
    m_mainBar = new BarPanel("Picture1", 555, central);
    auto *frame1 = new QWidget;
    m_mainBar->setFrame(frame1, "Frame1", kFrameWidthTwips);
    struct MainButton
    {
        const char *name;
        const char *caption;
        int left, width, height;
        const char *tip;
    };
    // Geometry in twips, every top at 60. The first six entries are the page buttons; only the
    // first has a caption until the content's pages are known.
    static const MainButton buttons[] = {
            {"Command1", "Ｐ１", 60, 1095, 420, nullptr},
            {"Command2", "", 1200, 1095, 420, nullptr},
            {"Command3", "", 2340, 1095, 420, nullptr},
            {"Command4", "", 3480, 1095, 420, nullptr},
            {"Command64", "", 4620, 1095, 435, nullptr},
            {"Command65", "", 5760, 1095, 435, nullptr},
            {"Command5", "経過", 6900, 1215, 420, "今までの解答の経過を表示します。"},
            {"Command6", "終了", 8160, 1215, 420, nullptr},
    };
    QFont bf(installedFamily(QStringLiteral("ＭＳ Ｐ明朝")));
    bf.setPointSizeF(14.25);
    bf.setBold(true);
    int pageIndex = 0;
    for (const MainButton &b : buttons) {
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), frame1);
        btn->setObjectName(b.name);
        btn->setFont(bf);
        btn->setGeometry(twipsToPixels(b.left), twipsToPixels(60), twipsToPixels(b.width),
                         twipsToPixels(b.height));
        // Clicking a button does not take the keyboard focus from where it was.
        btn->setFocusPolicy(Qt::NoFocus);
        setButtonBackground(btn, kColourKeyRest);
        if (b.tip)
            btn->setToolTip(QString::fromUtf8(b.tip));
        // Only the six page buttons, which come first in the table, get "ページ n" as their
        // accessible name; the others are named by their caption.
        if (pageIndex < 6 && QByteArray(b.name) != "Command5" && QByteArray(b.name) != "Command6")
            btn->setAccessibleName(QStringLiteral("ページ ") + QString::number(pageIndex + 1));
        else
            btn->setAccessibleName(QString::fromUtf8(b.caption));
        if (pageIndex < 6 && QByteArray(b.name) != "Command5" && QByteArray(b.name) != "Command6") {
            m_pageButtons[pageIndex] = btn;
            // Only page 1 starts enabled. The content loop below enables the pages the content
            // has; the others stay disabled and unconnected.
            btn->setEnabled(pageIndex == 0);
            ++pageIndex;
        }
    }
    m_progressButton = frame1->findChild<QPushButton *>("Command5");
    m_exitButton = frame1->findChild<QPushButton *>("Command6");
    // a button for each page the content has: "Ｐ１", "Ｐ２", ...
    m_contentPages = pagesInContent(m_session.paths);
    for (int p : m_contentPages) {
        if (p < 1 || p > int(m_pageButtons.size()))
            continue;
        QPushButton *btn = m_pageButtons[size_t(p - 1)];
        // 0xFF10 is the full-width digit zero in Unicode, so p = 3 gives "Ｐ３"; the six buttons
        // keep p to one digit.
        btn->setText(QStringLiteral("Ｐ") + QChar(0xFF10 + p));
        btn->setEnabled(true);
        connect(btn, &QPushButton::clicked, this, [this, p] { pageButtonPressed(p); });
    }
    connect(m_progressButton, &QPushButton::clicked, this, [this] {
        // The page is held by a QPointer, so the button does nothing once the page is gone.
        if (m_page)
            m_page->showProgressStep();
    });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { close(); });

    // capital letters (hidden, never shown: its keys are made only if it is)
    m_capitalBar = new BarPanel("Picture5", 555, central);
    // The keypad is asked for this bar only if the panel is ever shown.
    m_capitalBar->setFrameWhenShown([this] { return m_keypad->capitalBar(); }, "Frame5",
                                    kFrameWidthTwips);
    // lower-case letters and digits
    m_letterBar = new BarPanel("Picture2", 540, central);
    m_letterBar->setFrame(m_keypad->letterBar(), "Frame2", kFrameWidthTwips);
    // symbols and editing keys
    m_symbolBar = new BarPanel("Picture3", 960, central);
    m_symbolBar->setFrame(m_keypad->symbolBar(), "Frame3", kFrameWidthTwips);

    lay->addWidget(m_mainBar);
    lay->addWidget(m_capitalBar);
    lay->addWidget(m_letterBar);
    lay->addWidget(m_symbolBar);

    m_area = new QScrollArea(central);
    m_area->setObjectName("MDIClient");
    // The page keeps its own size and is scrolled when it is larger than the view. The white
    // palette fills the area outside it.
    m_area->setWidgetResizable(false);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setFrameShape(QFrame::NoFrame);
    QPalette ap = m_area->palette();
    ap.setColor(QPalette::Window, Qt::white);
    m_area->setPalette(ap);
    m_area->setBackgroundRole(QPalette::Window);
    m_area->viewport()->setAutoFillBackground(true);
    m_area->viewport()->setPalette(ap);
    lay->addWidget(m_area, 1);
    setCentralWidget(central);

    // an answer box reached by the keyboard or by a write is scrolled into
    // view when it is not wholly in view, so the pupil always sees what is
    // typed; never under a pressed mouse button (the page would move away
    // under the pointer and the release land elsewhere): a clicked box is
    // in view already
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only widgets inside the page count, not the page itself; the mouse-button check happens
        // in scrollIntoView.
        if (now && m_page && now != m_page.data() && m_page->isAncestorOf(now))
            scrollIntoView(now);
    });
}

void DrillbookMainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each item gets the same object name it is later looked up by in menuAction.
    auto item = [this](QMenu *menu, const char *name, const char *caption, char key) {
        QAction *a = menu->addAction(menuCaption(caption, key));
        a->setObjectName(name);
        return a;
    };
    // the gaps between the menus: hidden, so that neither the keyboard nor a
    // screen reader meets an item without a name
    auto spacer = [bar](const char *name) {
        QAction *a = bar->addAction(QString());
        a->setObjectName(name);
        a->setVisible(false);
    };

    QMenu *file = bar->addMenu(menuCaption("目　次", 'M'));
    file->setObjectName("File");
    file->menuAction()->setObjectName("File");
    QAction *firstPageItem = item(file, "mondai1", "Ｐ１", '1');
    // the content's further pages after "Ｐ１"
    for (int p : m_contentPages) {
        if (p <= 1 || p > int(m_pageButtons.size()))
            continue;
        const QByteArray caption = m_pageButtons[size_t(p - 1)]->text().toUtf8();
        const QByteArray name = "mondai" + QByteArray::number(p);
        QAction *a = item(file, name.constData(), caption.constData(), char('0' + p));
        connect(a, &QAction::triggered, this, [this, p] { m_pageButtons[size_t(p - 1)]->click(); });
    }
    file->addSeparator();
    QAction *progressItem = item(file, "keika_1", "経過", 'K');
    file->addSeparator();
    QAction *writeItem = item(file, "kakikomi_1", "書き込み", 'W');
    file->addSeparator();
    QAction *resetItem = item(file, "syokika", "初期化", 'R');
    file->addSeparator();
    QAction *exitItem = item(file, "owari", "終了", 'X');
    file->addSeparator();
    spacer("space1");

    QMenu *view = bar->addMenu(menuCaption("表示", 'V'));
    view->setObjectName("hyouji0");
    view->menuAction()->setObjectName("hyouji0");
    view->addSeparator();
    m_mainBarItem = item(view, "aruph3", "主ボタン", 'M');
    view->addSeparator();
    m_letterBarItem = item(view, "arupha", "文字数字ボタン", 'L');
    view->addSeparator();
    m_symbolBarItem = item(view, "graph4", "特殊文字類入力", 'S');
    view->addSeparator();
    // All three start checked because all three bars start visible; each toggle reads the checked
    // state after it flips.
    for (QAction *a : {m_mainBarItem, m_letterBarItem, m_symbolBarItem}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    spacer("space2");

    QMenu *print = bar->addMenu(menuCaption("印刷", 'P'));
    print->setObjectName("pri0");
    print->menuAction()->setObjectName("pri0");
    print->addSeparator();
    QAction *setPrinter = item(print, "setPrinter", "プリンターの設定", 'S');
    print->addSeparator();
    QAction *printPageItem = item(print, "pri1", "ページ印刷", 'P');
    print->addSeparator();
    spacer("space3");

    QMenu *search = bar->addMenu(menuCaption("検索", 'S'));
    search->setObjectName("kensaku1");
    search->menuAction()->setObjectName("kensaku1");
    search->addSeparator();
    QAction *searchItem = item(search, "kensaku2", "項目の検索", 'F');
    search->addSeparator();
    spacer("space4");

    QMenu *version = bar->addMenu(menuCaption("バージョン情報", 'H'));
    version->setObjectName("ver01");
    version->menuAction()->setObjectName("ver01");
    version->addSeparator();
    QAction *versionItem = item(version, "ver11", "バージョン情報", 'A');
    version->addSeparator();

    connect(firstPageItem, &QAction::triggered, this, [this] { m_pageButtons[0]->click(); });
    connect(progressItem, &QAction::triggered, this, [this] { m_progressButton->click(); });
    connect(writeItem, &QAction::triggered, this, [this] {
        // Writing shares one path with the keypad's Commit button; if the keypad has no such
        // button, the item does nothing.
        if (QPushButton *b = m_keypad->button(EditorCommand::Commit))
            b->click();
    });
    connect(resetItem, &QAction::triggered, this, [this] {
        if (m_page)
            m_page->resetPage();
    });
    connect(exitItem, &QAction::triggered, this, [this] { close(); });
    connect(m_mainBarItem, &QAction::triggered, this, [this] { toggleMainBar(); });
    connect(m_letterBarItem, &QAction::triggered, this, [this] { toggleLetterBar(); });
    connect(m_symbolBarItem, &QAction::triggered, this, [this] { toggleSymbolBar(); });
    connect(setPrinter, &QAction::triggered, this,
            [this] { printerSetup(this, m_printTarget.printer()); });
    connect(printPageItem, &QAction::triggered, this, [this] {
        if (m_page)
            printPageFromMenu(this, m_page, m_printTarget, m_platform.messages,
                              [this](bool printing) { m_page->setPrintLook(printing); });
    });
    connect(searchItem, &QAction::triggered, this, [this] {
        // The busy pointer lasts until emit returns.
        BusyGuard busy(m_platform.busy);
        emit indexRequested();
    });
    connect(versionItem, &QAction::triggered, this,
            [this] { showAbout(this, QStringLiteral("ドリルブック")); });

    openMenuBarFromKeyboard(this, bar);
    // Ctrl+R is the only menu item with a shortcut of its own here; the command keys are added
    // below.
    resetItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addCommandShortcuts();
}

// The main commands from the keyboard, wherever the focus is in the window;
// each button's tool tip names its keys.
void DrillbookMainWindow::addCommandShortcuts()
{
    // A keypad command with no button comes back null and is skipped in the loop.
    const struct
    {
        QPushButton *button;
        QKeySequence keys;
    } commands[] = {
            {m_keypad->button(EditorCommand::Commit), QKeySequence(Qt::CTRL | Qt::Key_Return)},
            {m_progressButton, QKeySequence(Qt::CTRL | Qt::Key_K)},
            {m_keypad->button(EditorCommand::ClearAll),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
            {m_keypad->button(EditorCommand::DeleteOne), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    // the problems from the keyboard: the current box's explanation, and
    // the focus on its problem (Tab then walks the problems)
    const struct
    {
        QKeySequence keys;
        void (ProblemPage::*act)();
    } pageKeys[] = {
            {QKeySequence(Qt::Key_F1), &ProblemPage::openCurrentExplanation},
            {QKeySequence(Qt::CTRL | Qt::Key_Tab), &ProblemPage::focusCurrentProblem},
    };
    // the next and the previous page of the content
    const struct
    {
        QKeySequence keys;
        int step;
    } pageTurns[] = {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                     {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &t : pageTurns) {
        auto *shortcut = new QShortcut(t.keys, this);
        // WindowShortcut lets the keys fire wherever the focus is inside this window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = t.step] { turnPage(step); });
    }
    for (const auto &k : pageKeys) {
        auto *shortcut = new QShortcut(k.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, act = k.act] {
            // Page keys do nothing while the page is hidden or before its first fill is done.
            if (m_page && m_page->isVisible() && m_page->firstLoadDone())
                (m_page->*act)();
        });
    }
    for (const auto &c : commands) {
        if (!c.button)
            continue;
        auto *shortcut = new QShortcut(c.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        QPushButton *button = c.button;
        // The button is the context object, so the connection goes away with the button. A
        // disabled command stays inert from the keyboard too.
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        const QString keys = QStringLiteral("（") + c.keys.toString(QKeySequence::NativeText) +
                             QStringLiteral("）");
        // The keys are appended in the platform's native spelling inside full-width brackets. A
        // button with no tip gets its own text plus the keys, for example the commit button's
        // caption followed by （Ctrl+Return） on most platforms.
        button->setToolTip(button->toolTip().isEmpty() ? button->text() + keys
                                                       : button->toolTip() + keys);
    }
}

void DrillbookMainWindow::buildPage()
{
    // The page is created without a parent; setWidget makes the scroll area its owner, and the
    // QPointer notices when it is deleted.
    m_page = new ProblemPage(*m_editor, m_grading, m_session, m_platform, m_timings);
    m_area->setWidget(m_page);
    ProblemPage *page = m_page;
    connect(page, &ProblemPage::explanationRequested, this,
            &DrillbookMainWindow::explanationRequested);
    connect(page, &ProblemPage::mediaRecheckRequested, this,
            [this] { recheckMedia(m_session, m_platform); });
    page->setContentLabelCheck([](const QString &label) { return isContentLabel(label); });
    // With no provider set, the query answers false.
    page->setIndexVisibleQuery([this] { return m_indexVisible && m_indexVisible(); });
    // Two connections share this signal: one forwards it to the program, the other does the
    // deferred scroll below.
    connect(page, &ProblemPage::firstLoadFinished, this, &DrillbookMainWindow::firstLoadFinished);
    // the filled page opens at its top, moved only as far as the current
    // box needs, once the window's layout has settled
    connect(page, &ProblemPage::firstLoadFinished, this, [this] {
        QTimer::singleShot(0, this, [this] {
            // A vanished page gives -1, so the range check returns before m_page is dereferenced.
            const int box = m_page ? m_page->currentBox() : -1;
            if (box < 0 || box >= m_page->boxCount())
                return;
            m_area->verticalScrollBar()->setValue(0);
            scrollIntoView(m_page->box(box));
        });
    });
    connect(page, &ProblemPage::closeRequested, this, &DrillbookMainWindow::close);
    connect(page, &ProblemPage::endProgramRequested, this, &DrillbookMainWindow::endProgram);
    // start(500) restarts the timer, so the caret's beat begins anew from this moment.
    connect(page, &ProblemPage::blinkRequested, this, [this] { m_blink->start(500); });
    connect(page, &ProblemPage::progressCaptionChanged, m_progressButton, &QPushButton::setText);
    connect(page, &ProblemPage::progressButtonLit, this, [this](bool lit) {
        // The page decides when the progress button is lit; the window only paints it.
        setButtonBackground(m_progressButton, lit ? kColourKeyLit : kColourKeyRest);
    });
}

void DrillbookMainWindow::endProgram()
{
    // A connected program takes over the end entirely.
    if (isSignalConnected(QMetaMethod::fromSignal(&DrillbookMainWindow::endProgramRequested))) {
        emit endProgramRequested();
        return;
    }
    // With m_closed set, closeEvent accepts at once and skips the exit sequence, and the event
    // loop then ends with code 0.
    m_closed = true; // no question, no copy
    close();
    QCoreApplication::exit(0);
}

BarPanel *DrillbookMainWindow::bar(int picture) const
{
    // Numbers follow the panels' Picture names; 4 and any other number give null.
    switch (picture) {
    case 1:
        return m_mainBar;
    case 2:
        return m_letterBar;
    case 3:
        return m_symbolBar;
    case 5:
        return m_capitalBar;
    default:
        return nullptr;
    }
}

QPushButton *DrillbookMainWindow::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

QAction *DrillbookMainWindow::menuAction(const QString &objectName) const
{
    // findChildren searches all descendants; the two loops after it also reach actions listed in
    // menus and the menu bar that are not parented under the window. The first match by name wins.
    const QList<QAction *> all = findChildren<QAction *>();
    for (QAction *a : all)
        if (a->objectName() == objectName)
            return a;
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->objectName() == objectName)
                return a;
    for (QAction *a : menuBar()->actions())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

void DrillbookMainWindow::placeOnScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an 800x600 area at the origin is assumed.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Worked in twips: an area 19200 wide gives left (19200 - 9480) / 2 = 4860. The result is
    // offset by the area's origin, because the free area need not start at 0,0.
    const WindowPlace place = initialWindowPlace(avail.width() * kTwips, avail.height() * kTwips);
    placeFrame(this,
               QRect(avail.x() + twipsToPixels(place.left), avail.y() + twipsToPixels(place.top),
                     twipsToPixels(place.width), twipsToPixels(place.height)));
}

void DrillbookMainWindow::scrollIntoView(QWidget *child)
{
    if (!child || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    QWidget *viewport = m_area->viewport();
    // The child's rectangle in viewport coordinates; a box already wholly visible leaves the
    // scroll where it is.
    const QRect place(child->mapTo(viewport, QPoint(0, 0)), child->size());
    if (viewport->rect().contains(place))
        return;
    // A partly hidden box is scrolled in with a margin of 300 twips on each axis.
    m_area->ensureWidgetVisible(child, twipsToPixels(300), twipsToPixels(300));
}

void DrillbookMainWindow::setPageButtonColours(int shownPage)
{
    for (int i = 0; i < int(m_pageButtons.size()); ++i)
        setButtonBackground(m_pageButtons[i], pageButtonColour(i + 1, shownPage));
}

void DrillbookMainWindow::pageButtonPressed(int page)
{
    if (!m_page)
        return;
    const int shown = m_page->pageNumber();
    // Until the first fill is done, only the page already shown can be pressed.
    if (page != shown && !m_page->firstLoadDone())
        return;
    m_capitalBar->hide();
    // Pressing the shown page's button reopens it from the top, and its saved scroll position is
    // left untouched.
    if (page == shown) {
        setPageButtonColours(page);
        m_area->verticalScrollBar()->setValue(0);
        m_page->openPage();
        return;
    }
    // each page opens scrolled where the pupil left it
    if (shown >= 0 && shown < int(m_scrollOf.size()))
        m_scrollOf[size_t(shown)] = m_area->verticalScrollBar()->value();
    setPageButtonColours(page);
    m_page->showPage(page);
    // Restored after showPage refills the page. A page never left before opens at 0, from the
    // zero-initialised table.
    m_area->verticalScrollBar()->setValue(m_scrollOf[size_t(page)]);
}

void DrillbookMainWindow::turnPage(int step)
{
    if (!m_page || !m_page->firstLoadDone() || m_contentPages.isEmpty())
        return;
    // Example: content pages {1, 2, 4}, page 2 shown and step +1 give index 1 + 1 = 2, so page 4.
    // A shown page not in the list, or a step past either end, does nothing.
    const qsizetype at = m_contentPages.indexOf(m_page->pageNumber());
    const qsizetype to = at + step;
    if (at < 0 || to < 0 || to >= m_contentPages.size())
        return;
    const int page = m_contentPages.at(to);
    if (page >= 1 && page <= int(m_pageButtons.size()))
        m_pageButtons[size_t(page - 1)]->click();
}

void DrillbookMainWindow::toggleMainBar()
{
    m_mainBar->setVisible(m_mainBarItem->isChecked());
}

void DrillbookMainWindow::toggleSymbolBar()
{
    m_symbolBar->setVisible(m_symbolBarItem->isChecked());
}

void DrillbookMainWindow::toggleLetterBar()
{
    // the stacking puts a re-shown bar directly below the main bar when that
    // one is visible, else at the very top
    m_letterBar->setVisible(m_letterBarItem->isChecked());
}

void DrillbookMainWindow::keepNormalState()
{
    // The reset is deferred so the current state change finishes first. The state is checked again
    // then, because it may have changed in between.
    if (windowState() & Qt::WindowMaximized)
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMaximized)
                setWindowState(windowState() & ~Qt::WindowMaximized);
        });
}

void DrillbookMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepNormalState();
}

void DrillbookMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Checked on resize as well as on state changes.
    keepNormalState();
}

bool DrillbookMainWindow::runExit()
{
    // The progress dialog lives on the stack for the whole of requestExit.
    CopyProgressDialog progress(this);
    ExitContext ctx = drillbookExitContext(m_session, m_platform, m_grading);
    ctx.progress = &progress;
    // Every other window goes: the page first, then the explanation, term
    // and index windows, then the notices.
    ctx.unloadWindows = [this] {
        m_blink->stop();
        if (m_page)
            m_page->hide();
        emit explanationsCloseRequested();
        unloadDataLoad();
        unloadAbout();
    };
    ctx.lightExitButton = [this](bool lit) {
        setButtonBackground(m_exitButton, lit ? kColourKeyLit : kColourKeyRest);
    };
    // True means the exit went ahead and the window may close.
    return requestExit(ctx);
}

void DrillbookMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // A second close arriving while runExit is still on the stack is refused.
    if (m_closing) { // a close while the exit runs
        event->ignore();
        return;
    }
    m_closing = true;
    const bool ok = runExit();
    m_closing = false;
    // After a successful exit, m_closed makes any later close accept at once; a declined exit
    // leaves the window open.
    if (ok) {
        m_closed = true;
        event->accept();
    } else {
        event->ignore();
    }
}
