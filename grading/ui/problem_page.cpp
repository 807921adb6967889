#include "grading/ui/problem_page.h"

#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "grading/checking.h"
#include "grading/content_names.h"
#include "grading/editor_page.h"
#include "grading/progress.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "grading/tables.h"
#include "platform/app_setup_ui.h"
#include "grading/ui/notices.h"
#include "grading/page_flow.h"
#include "grading/page_rules.h"
#include "grading/ui/page_widgets.h"
#include "grading/ui/value_note.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/folder_index.h"
#include "platform/twips.h"
#include "grading/ui/loading_notice.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Said after a box's own description while its answer carries the circle:
// a screen reader hears it as the circle appears, and on the box later.
const QString kCorrectWord = QStringLiteral("正解");

// The box's description with or without the word of the circle.
void tellCorrect(QWidget *box, bool correct)
{
    const QString suffix = QLatin1Char(' ') + kCorrectWord;
    QString d = box->accessibleDescription();
    if (d.endsWith(suffix))
        d.chop(suffix.size());
    // a changed description reaches the screen reader as a change event
    box->setAccessibleDescription(correct ? d + suffix : d);
}

void letEventsRun()
{
    QCoreApplication::processEvents();
}

} // namespace

ProblemPage::ProblemPage(AnswerEditor &editor, GradingState &grading, Session &session,
                         Platform &platform, const PageTimings &timings, QWidget *parent)
    : QWidget(parent),
      m_editor(editor),
      m_grading(grading),
      m_session(session),
      m_platform(platform),
      m_timings(timings)
{
    setObjectName("Form1");
    m_leftBox.fill(-1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);

    // the page's times are the pupil's: precise timers, not the coarse kind
    // that may fire a twentieth of the interval early or late
    m_firstLoadTimer = new QTimer(this);
    m_firstLoadTimer->setObjectName("Timer1");
    m_firstLoadTimer->setTimerType(Qt::PreciseTimer);
    connect(m_firstLoadTimer, &QTimer::timeout, this, &ProblemPage::firstLoad);
    m_startCheckTimer = new QTimer(this);
    m_startCheckTimer->setObjectName("Timer2");
    m_startCheckTimer->setTimerType(Qt::PreciseTimer);
    m_startCheckTimer->setInterval(m_timings.startCheckMs);
    connect(m_startCheckTimer, &QTimer::timeout, this, &ProblemPage::allCorrectCheckAtStart);

    setUpPage();

    m_editor.hooks.commit = [this] { commitAnswer(); };
    m_editor.hooks.boxSelected = [this](int page, int box) {
        const QString caption = startProgress(m_grading, page, box);
        emit progressCaptionChanged(caption);
    };
    m_editor.hooks.hideMark = [this](int page, int box) {
        if (page == m_number)
            m_view->setMarkVisible(box, false);
    };

    pageLoad();
}

// The shown page's file, widgets and editor tables; the page's boxes keep
// their editor tables (and so their answers) when another page is shown.
void ProblemPage::setUpPage()
{
    loadPageFile();
    setFont(pageFont(m_page));
    m_view = std::make_unique<EditorGradingPage>(m_editor, m_number);
    buildContent();

    m_view->markChanged = [this](int box, bool visible) {
        if (box < 0 || box >= boxCount())
            return;
        m_marks[size_t(box)]->setVisible(visible);
        if (!visible)
            tellCorrect(m_boxes[size_t(box)], false);
    };
    m_view->progressCaptionChanged = [this](const QString &caption) {
        emit progressCaptionChanged(caption);
    };
    m_view->allCorrectNotice = [this] { noticeNow(); };

    m_editor.setCurrentPage(m_number);
    // a page that cannot be shown takes no typing
    const int number = m_number;
    m_editor.setPageVisibility(
            number, [this, number] { return number == m_number && pageUsable() && isVisible(); });
    m_editor.setLastBox(m_number, std::max(0, boxCount() - 1));
    for (int b = 0; b < boxCount(); ++b) {
        const TwipRect &r = m_page.boxes[size_t(b)].place;
        m_editor.initBox(m_number, b, r.width, r.height);
    }
    m_editor.startPage(m_number);
}

// Leaves the shown page: where the pupil was is kept, the editor forgets
// the page's widgets, and the widgets go.
void ProblemPage::tearDownPage()
{
    if (m_number >= 0 && m_number < int(m_leftBox.size()) && pageUsable()) {
        m_leftBox[size_t(m_number)] = currentBox();
        keepDrafts();
    }
    m_editor.setPageVisibility(m_number, [] { return false; });
    for (int b = 0; b < boxCount(); ++b)
        m_editor.setSurface(m_number, b, nullptr);
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    m_boxes.clear();
    m_marks.clear();
    m_hotSpots.clear();
    m_labTitle = nullptr;
    m_valueNote = nullptr;
    qDeleteAll(children);
}

// The page's file, installed with the accepted answers; a damaged one leaves
// the page empty with the message that tells the pupil (and, by file and
// line, the teacher) which page cannot be shown.
void ProblemPage::loadPageFile()
{
    m_pageProblem.clear();
    const QString name = pageDescriptionName(kProblemChapter, m_number);
    const QString path =
            findDataFile(m_session.paths.programDir, m_session.paths.contentRoot, name);
    PageReadResult read = ::readPageFile(path.isEmpty() ? name : path);
    if (read.ok() && (read.page.chapter != kProblemChapter.code || read.page.number != m_number))
        read.problems.append({1, 1,
                              QStringLiteral("このファイルは %1 章 %2 ページのものです")
                                      .arg(read.page.chapter)
                                      .arg(read.page.number)});
    if (read.ok()) {
        m_page = std::move(read.page);
        return;
    }
    m_page = PageDescription();
    m_page.font = QStringLiteral("ＭＳ Ｐ明朝");
    m_pageProblem =
            QStringLiteral("%1 ページの問題を表示できません。問題のファイルが壊れています。\r\n"
                           "先生に知らせてください。\r\n\r\n%2")
                    .arg(m_number)
                    .arg(formatPageProblem(path.isEmpty() ? name : path, read.problems.first()));
}

void ProblemPage::tellPageProblem()
{
    m_platform.messages.ask(m_pageProblem, MsgButtons::Ok, MsgIcon::Exclamation);
}

ProblemPage::~ProblemPage()
{
    // the editor outlives the page: leave it without dangling hooks or surfaces
    m_editor.hooks = EditorHooks();
    m_editor.setPageVisibility(m_number, [] { return false; });
    for (int b = 0; b < boxCount(); ++b)
        m_editor.setSurface(m_number, b, nullptr);
}

void ProblemPage::buildContent()
{
    const PageContent content = buildPageContent(this, m_page);
    m_labTitle = content.labTitle;
    m_hotSpots = content.hotSpots;
    for (size_t i = 0; i < m_hotSpots.size(); ++i) {
        HotSpot *h = m_hotSpots[i];
        connect(h, &HotSpot::hovered, this, &ProblemPage::hotSpotHovered);
        connect(h, &HotSpot::released, this, &ProblemPage::hotSpotReleased);
        connect(h, &HotSpot::backToAnswerRequested, this,
                [this] { m_view->focusBox(currentBox()); });
        // Tab walks the problems in the page's order
        if (i > 0)
            setTabOrder(m_hotSpots[i - 1], h);
    }

    m_valueNote = new ValueNote(this);
    for (int b = 0; b < int(m_page.boxes.size()); ++b) {
        const PageBox &bp = m_page.boxes[size_t(b)];
        auto *w = new AnswerBoxWidget(this);
        w->setObjectName(QStringLiteral("Picture1_%1").arg(b));
        w->setBoxSizeTwips(bp.place.width, bp.place.height);
        w->move(twipsToPixels(bp.place.left), twipsToPixels(bp.place.top));
        w->attach(&m_editor, m_number, b);
        w->setMouseTracking(true);
        w->installEventFilter(this);
        // what is asked, then how to write (the box's own description)
        if (!bp.description.isEmpty())
            w->setAccessibleDescription(bp.description + QStringLiteral("。") +
                                        w->accessibleDescription());
        connect(w, &AnswerBoxWidget::drawingStarted, this,
                [this, w](int box) { m_valueNote->boxShows(w, m_view->answer(box)); });
        m_boxes.push_back(w);

        auto *mark = new AnswerMark(
                font(), QPoint(twipsToPixels(bp.markLeft), twipsToPixels(bp.markTop)), this);
        mark->setObjectName(QStringLiteral("Label1_%1").arg(b));
        mark->setAccessibleName(QStringLiteral("正解"));
        mark->setAccessibleDescription(QStringLiteral("解答欄 %1 の答えは正解です。").arg(b + 1));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_marks.push_back(mark);
    }
    m_valueNote->raise();
}

QLabel *ProblemPage::mark(int i) const
{
    AnswerMark *m = m_marks.at(size_t(i));
    m->place();
    return m;
}

QList<QRect> ProblemPage::answerPlaces() const
{
    QList<QRect> places;
    for (size_t b = 0; b < m_boxes.size(); ++b)
        places << m_boxes[b]->geometry() << m_marks[b]->place();
    return places;
}

// Page load: place, hide boxes and marks, the hot spots' pointer, Timer1.
void ProblemPage::pageLoad()
{
    move(0, 0);
    resize(twipsToPixels(pageWidthTwips(kTwipsPerPixel)), twipsToPixels(m_page.height));
    for (AnswerBoxWidget *b : m_boxes)
        b->hide();
    for (AnswerMark *m : m_marks)
        m->hide();
    const QCursor hand = handPointerCursor(m_session.paths.programDir);
    for (HotSpot *h : m_hotSpots) {
        h->setCursor(hand);
        h->setBorder(false);
    }
    m_firstLoadTimer->start(m_timings.firstLoadMs);
    m_editor.setCurrentPage(m_number);
    m_labTitle->setText(pageTitleText(m_number));
}

bool ProblemPage::pageVisited(int page) const
{
    return page >= 0 && page < int(m_pageVisited.size()) && m_pageVisited[page];
}

int ProblemPage::currentBox() const
{
    return m_editor.currentBox(m_number);
}

EditorGradingPage &ProblemPage::gradingView()
{
    return *m_view;
}

void ProblemPage::firstLoad()
{
    if (!isVisible())
        return;
    if (!m_firstLoadDone) {
        emit mediaRecheckRequested();
        if (m_isContentLabel && !m_isContentLabel(m_session.paths.contentLabel)) {
            m_platform.messages.ask(QStringLiteral("正しい　CD-ROM が入っていますか・？"),
                                    MsgButtons::Ok);
            m_firstLoadDone = true;
            emit closeRequested();
            return;
        }
        if (m_session.paths.dataMediumMark != QLatin1String("ZEL")) {
            m_platform.messages.ask(dataMediumQuestion(), MsgButtons::Ok);
            m_firstLoadDone = true;
            m_firstLoadTimer->stop();
            emit endProgramRequested();
            return;
        }
        // A page that cannot be shown is told, and nothing of it is read or
        // written; the pupil's statuses and answer numbers are still taken
        // in, so that the chapter's other pages go on from the pupil's work.
        const bool usable = pageUsable();
        bool prepared = false;
        if (usable) {
            // The working folders were settled for this pupil by the start-up
            // (another pupil's leftover files went to their owner or were parked).
            m_editor.setCurrentPage(m_number);
            m_editor.setLastBox(m_number, boxCount() - 1);
            m_editor.setCurrentBox(m_number, 0);
            prepared = preparePage();
            m_pageVisited[size_t(m_number)] = true;
        } else {
            tellPageProblem();
        }
        const bool merged = mergeSavedStatus(m_grading, m_session, m_platform.messages,
                                             [this] { emit mediaRecheckRequested(); });
        // the pupil's own statuses arrived after the marks were set from the
        // template: a box without a stored answer shows what they say
        if (prepared && merged)
            showMarksFromStatus(m_grading, m_number, *m_view);
        for (AnswerBoxWidget *b : m_boxes)
            b->show();
        update();
        readAnswerNumbers(m_grading, m_session);
        if (usable)
            loadPageAnswers();
        emit firstLoadFinished();
        m_firstLoadDone = true;
        if (!usable) {
            m_firstLoadTimer->stop();
            return;
        }
    }
    m_editor.activate();
    m_editor.blinkCaret();
    emit blinkRequested();
    m_firstLoadTimer->stop();
    // a start check that came due before the marks were set runs now
    if (m_startCheckPending) {
        m_startCheckPending = false;
        if (allMarksShown(*m_view))
            noticeNow();
    }
}

void ProblemPage::openPage()
{
    if (!pageUsable()) {
        tellPageProblem();
        return;
    }
    {
        BusyGuard busy(m_platform.busy);
        m_editor.deactivate();
        letEventsRun();
        show();
        m_editor.setCurrentPage(m_number);
        m_editor.setLastBox(m_number, boxCount() - 1);
        m_editor.setCurrentBox(m_number, 0);
        preparePage();
        m_pageVisited[size_t(m_number)] = true;
        for (AnswerBoxWidget *b : m_boxes)
            b->show();
        update();
        loadPageAnswers();
        // the boxes show the latest answers again, no earlier one
        showDesignProgressCaption();
    }
    m_editor.activate();
}

void ProblemPage::showPage(int page)
{
    if (page == m_number) {
        openPage();
        return;
    }
    // another page: only once the first fill has taken in the pupil's work
    if (!m_firstLoadDone || page < 1 || page > kCountedPages)
        return;
    // the start check was for the page shown at start; the page turned to
    // makes its own check on its first visit
    m_startCheckTimer->stop();
    m_startCheckPending = false;
    {
        BusyGuard busy(m_platform.busy);
        m_editor.deactivate();
        tearDownPage();
        m_number = page;
        setUpPage();
        move(0, 0);
        resize(twipsToPixels(pageWidthTwips(kTwipsPerPixel)), twipsToPixels(m_page.height));
        const QCursor hand = handPointerCursor(m_session.paths.programDir);
        for (HotSpot *h : m_hotSpots)
            h->setCursor(hand);
        m_labTitle->setText(pageTitleText(m_number));
        for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
        for (AnswerMark *m : m_marks)
            m->hide();
        m_valueNote->hide();
        update();
    }
    if (!pageUsable()) {
        tellPageProblem();
        return;
    }
    const bool firstVisit = !pageVisited(m_number);
    {
        BusyGuard busy(m_platform.busy);
        m_editor.setCurrentPage(m_number);
        m_editor.setLastBox(m_number, boxCount() - 1);
        const int left = m_leftBox[size_t(m_number)];
        m_editor.setCurrentBox(m_number, left >= 0 ? left : 0);
        const bool prepared = preparePage();
        m_pageVisited[size_t(m_number)] = true;
        if (!prepared)
            return;
        loadPageAnswers();
        restoreDrafts();
        // the page opens where the pupil left it
        if (left >= 0 && left < boxCount()) {
            m_view->setCurrentBox(left);
            m_view->focusBox(left);
        }
        startProgress(m_grading, m_number, currentBox());
        showDesignProgressCaption();
    }
    m_editor.activate();
    // the page's own all-correct check, as page 1's at start
    if (firstVisit && allMarksShown(*m_view))
        noticeNow();
}

void ProblemPage::keepDrafts()
{
    auto &drafts = m_drafts[size_t(m_number)];
    drafts.clear();
    for (int b = 0; b < boxCount(); ++b) {
        const std::span<const AnswerCell> cells = m_view->answer(b);
        drafts.emplace_back(cells.begin(), cells.end());
    }
}

// What a box held when the pupil left the page comes back where it differs
// from the answer written last; the marks stay those of the written answers,
// as they were while the pupil typed.
void ProblemPage::restoreDrafts()
{
    auto &drafts = m_drafts[size_t(m_number)];
    const auto sameContent = [](const AnswerCell &a, const AnswerCell &b) {
        return a.symbol == b.symbol && a.level == b.level && a.exponent == b.exponent &&
               a.inRoot == b.inRoot;
    };
    for (int b = 0; b < boxCount() && b < int(drafts.size()); ++b) {
        const std::vector<AnswerCell> &draft = drafts[size_t(b)];
        const std::span<const AnswerCell> now = m_view->answer(b);
        if (std::equal(draft.begin(), draft.end(), now.begin(), now.end(), sameContent))
            continue;
        const std::span<AnswerCell> table = m_view->cellTable(b);
        const size_t n = std::min(draft.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            if (i < n) {
                copyCellContent(table[i], draft[i]);
                continue;
            }
            // the cells after the answer as a stored answer leaves them
            blankCellAfterAnswer(table[i]);
            table[i].tallRoot = false;
        }
        m_view->setLengthAndCursor(b, int(n), int(n));
        m_view->redrawRestoredBox(b);
    }
    drafts.clear();
}

QList<int> pagesInContent(const SessionPaths &paths)
{
    // the data folders findDataFile looks in, each listed once for all pages
    std::vector<FolderIndex> folders;
    for (const QString &base : {paths.programDir, paths.contentRoot}) {
        const QString data = base.isEmpty() ? QString() : findEntry(base, QStringLiteral("data"));
        if (!data.isEmpty() && folderExists(data))
            folders.emplace_back(data);
    }
    QList<int> pages;
    for (int p = 1; p <= kCountedPages; ++p) {
        const QString name = pageDescriptionName(kProblemChapter, p);
        const bool there = std::any_of(folders.begin(), folders.end(), [&name](FolderIndex &f) {
            return f.contains(name) && fileExists(f.entryFor(name));
        });
        if (p == 1 || there)
            pages.append(p);
    }
    return pages;
}

bool ProblemPage::preparePage()
{
    if (!pageUsable())
        return false;
    const int page = m_editor.currentPage();
    BusyGuard busy(m_platform.busy);
    if (!pageVisited(page))
        showDataLoad(true);
    letEventsRun();
    resize(twipsToPixels(pageWidthTwips(kTwipsPerPixel)), height());
    const int last = m_editor.lastBox(page);
    if (page >= 0 && page < kGradingPages)
        m_grading.lastBox[page] = last;
    for (int b = 0; b <= last && b < boxCount(); ++b) {
        const TwipRect &r = m_page.boxes[size_t(b)].place;
        m_editor.initBox(page, b, r.width, r.height);
        // what was drawn but not stored goes with the re-read
        m_boxes[size_t(b)]->clear();
    }
    m_editor.startPage(page);
    for (int b = 0; b < boxCount(); ++b)
        m_view->setMarkVisible(b, false);
    m_editor.resetCursor(page, m_editor.currentBox(page));
    const PrepareOutcome outcome =
            preparePageData(m_grading, m_session.paths, m_platform.messages, page, *m_view);
    showDataLoad(false);
    return outcome == PrepareOutcome::Ready;
}

void ProblemPage::loadPageAnswers()
{
    if (!pageUsable())
        return;
    ::loadPageAnswers(m_grading, m_session.paths, m_editor.currentPage(), *m_view);
    letEventsRun();
}

void ProblemPage::allCorrectCheckAtStart()
{
    m_startCheckTimer->stop();
    // Timer2 may come due inside the first load (it lets window events run)
    // or before it: the check waits until the marks are set.
    if (!m_firstLoadDone) {
        m_startCheckPending = true;
        return;
    }
    if (allMarksShown(*m_view))
        noticeNow();
}

void ProblemPage::restoreAnswerFocus()
{
    if (!(m_indexVisible && m_indexVisible()))
        m_view->focusBox(currentBox());
    letEventsRun();
}

void ProblemPage::commitAnswer()
{
    if (!pageUsable())
        return;
    const CommitResult r =
            ::commitAnswer(m_grading, m_session.paths, m_platform.messages, m_editor.currentPage(),
                           *m_view, [this] { return ensureWorkingOwner(m_session); });
    if (r.outcome != CommitOutcome::Stored || r.box < 0 || r.box >= int(m_boxes.size()))
        return;
    if (r.sameValue)
        m_valueNote->showBeside(m_boxes[size_t(r.box)], m_view->answer(r.box), answerPlaces());
    else if (m_valueNote->notedBox() == m_boxes[size_t(r.box)])
        m_valueNote->dismiss();
    if (r.correct)
        tellCorrect(m_boxes[size_t(r.box)], true);
}

void ProblemPage::showProgressStep()
{
    emit progressButtonLit(true);
    letEventsRun();
    if (isVisible() && pageUsable()) {
        ::showProgressStep(m_grading, m_session.paths, m_editor.currentPage(), *m_view);
        m_editor.activate();
        m_view->focusBox(currentBox());
    }
    emit progressButtonLit(false);
    letEventsRun();
}

void ProblemPage::resetPage()
{
    if (!pageUsable())
        return;
    const int page = m_editor.currentPage();
    const ResetOutcome outcome =
            ::resetPage(m_grading, m_session.paths, m_platform.messages, page, *m_view);
    if (outcome != ResetOutcome::Done)
        return;
    const int last = m_editor.lastBox(page);
    for (int b = 0; b <= last && b < boxCount(); ++b) {
        m_editor.resetBox(page, b);
        m_boxes[size_t(b)]->clear();
    }
    m_editor.setCurrentBox(page, 0);
    // the answers the progress view counted are gone: it starts over as
    // after the main window's load, and the caption shows no number
    restartProgressAfterReset(m_grading, page);
    showDesignProgressCaption();
    preparePage();
    m_view->focusBox(0);
}

void ProblemPage::showDesignProgressCaption()
{
    emit progressCaptionChanged(QString::fromUtf8(kProgressDesignCaption));
}

void ProblemPage::hotSpotHovered(int index)
{
    for (HotSpot *h : m_hotSpots)
        h->setBorder(h->index() == index);
}

void ProblemPage::hotSpotReleased(int index)
{
    if (index >= 0 && index < hotSpotCount())
        emit explanationRequested(m_page.hotSpots[size_t(index)].explanation);
}

int ProblemPage::currentProblem() const
{
    // the hot spot that opens the explanation the current box belongs to
    const int box = currentBox();
    if (box < 0 || box >= boxCount())
        return -1;
    const QString &explanation = m_page.boxes[size_t(box)].explanation;
    for (int i = 0; i < hotSpotCount(); ++i)
        if (m_page.hotSpots[size_t(i)].explanation == explanation)
            return i;
    return -1;
}

void ProblemPage::openCurrentExplanation()
{
    const int box = currentBox();
    if (box >= 0 && box < boxCount() && !m_page.boxes[size_t(box)].explanation.isEmpty())
        emit explanationRequested(m_page.boxes[size_t(box)].explanation);
}

void ProblemPage::focusCurrentProblem()
{
    const int problem = currentProblem();
    if (problem >= 0)
        m_hotSpots[size_t(problem)]->setFocus(Qt::TabFocusReason);
}

void ProblemPage::setPrintLook(bool printing)
{
    if (printing == m_printing)
        return;
    m_printing = printing;
    if (printing) {
        // the printed page shows no hover border and no caret: a caret on
        // display is taken off by one blink step, and the blink stays out
        // until the print is done
        for (HotSpot *h : m_hotSpots)
            h->setBorder(false);
        m_activeBeforePrint = m_editor.isActive();
        if (m_editor.isActive() && m_editor.caretShown())
            m_editor.blinkCaret();
        m_editor.deactivate();
    } else {
        // the caret comes back with the next blink
        m_editor.setActive(m_activeBeforePrint);
    }
    update();
}

// The single-line border of each shown answer box.
void ProblemPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_printing)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    for (const AnswerBoxWidget *b : m_boxes)
        if (!b->isHidden())
            p.drawRect(b->geometry().adjusted(-1, -1, 0, 0));
}

void ProblemPage::mouseMoveEvent(QMouseEvent *event)
{
    for (HotSpot *h : m_hotSpots)
        h->setBorder(false);
    QWidget::mouseMoveEvent(event);
}

void ProblemPage::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    restoreAnswerFocus();
}

bool ProblemPage::eventFilter(QObject *watched, QEvent *event)
{
    auto *boxWidget = qobject_cast<AnswerBoxWidget *>(watched);
    if (boxWidget) {
        switch (event->type()) {
        case QEvent::MouseMove:
            boxWidget->setToolTip(boxToolTip(boxWidget->boxIndex(), currentBox()));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *ke = static_cast<QKeyEvent *>(event);
            m_editor.keyModifiers(ke->modifiers() & Qt::ControlModifier,
                                  ke->modifiers() & Qt::ShiftModifier);
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProblemPage::showDataLoad(bool on)
{
    if (on)
        ::showDataLoad(window());
    else
        hideDataLoad();
}

void ProblemPage::noticeNow()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&ProblemPage::allCorrectNoticeRequested)))
        emit allCorrectNoticeRequested();
    else
        showAllCorrectNotice(this);
}
