#pragma once
// The chapter's problem page, built from its page file (docs/authoring.md):
// texts and figures, answer boxes with their marks, hot spots that open
// explanations, and the page's timers (Timer1: first fill of the page,
// Timer2: all-correct check at start). A page file that cannot be read
// leaves the page empty: the pupil is told which page cannot be shown and
// nothing is stored for it.
#include "answer/table_bounds.h"
#include "grading/page_file.h"
#include "grading/page_hooks.h"
#include "grading/ui/page_timings.h"

#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AnswerEditor;
class EditorGradingPage;
class AnswerBoxWidget;
class AnswerMark;
class HotSpot;
class QLabel;
class QTimer;
class ValueNote;
struct GradingState;
struct Session;
struct SessionPaths;
struct Platform;

// The pages of the problem chapter the content has: page 1, and each page
// 2..6 whose page file is installed.
QList<int> pagesInContent(const SessionPaths &paths);

class ProblemPage : public QWidget
{
    Q_OBJECT
public:
    ProblemPage(AnswerEditor &editor, GradingState &grading, Session &session, Platform &platform,
                const PageTimings &timings = {}, QWidget *parent = nullptr);
    ~ProblemPage() override;

    // --- questions the page asks its owner ---
    // Providers set by the main window: the page needs an answer, which a
    // signal cannot give, and has one owner to ask.
    // Whether a label is the content disc's. Not set: every label is right.
    void setContentLabelCheck(std::function<bool(const QString &label)> check)
    {
        m_isContentLabel = std::move(check);
    }
    // Whether the explanation index is shown. Not set: it is not.
    void setIndexVisibleQuery(std::function<bool()> query) { m_indexVisible = std::move(query); }

    // --- page operations ---
    void firstLoad(); // Timer1 tick
    void openPage();  // the shown page's button ("Ｐ１"): the page read again
    // A page button: the shown page is read again (openPage); another page
    // of the chapter is built from its file and filled, opening at the box
    // where the pupil left it. Pages other than the first open once the first
    // fill is done.
    void showPage(int page);
    int pageNumber() const { return m_number; }
    bool preparePage(); // false when a status or correct-answer file is missing
    void loadPageAnswers();
    void allCorrectCheckAtStart(); // Timer2 tick
    void restoreAnswerFocus();
    void commitAnswer();     // "書き込み", its menu item, Enter
    void showProgressStep(); // "経過"
    void resetPage();        // "初期化"
    // The keyboard's way to the problems: the explanation of the current
    // box's problem, and the focus on that problem's hot spot (from where
    // Tab walks the others, Enter or Space opens one, Escape comes back).
    void openCurrentExplanation();
    void focusCurrentProblem();
    int currentProblem() const; // its hot spot, -1 when none opens its explanation
    // While the page is printed the answer boxes lose their borders, the hot
    // spots their hover border and the current box its caret.
    void setPrintLook(bool printing);

    // --- state and parts (also for tests) ---
    bool firstLoadDone() const { return m_firstLoadDone; }
    bool pageVisited(int page) const;
    int boxCount() const { return int(m_boxes.size()); }
    AnswerBoxWidget *box(int i) const { return m_boxes.at(size_t(i)); }
    // The mark of box i, at its size.
    QLabel *mark(int i) const;
    int hotSpotCount() const { return int(m_hotSpots.size()); }
    HotSpot *hotSpot(int i) const { return m_hotSpots.at(size_t(i)); }
    // The page as its file describes it; empty when the file is damaged.
    const PageDescription &description() const { return m_page; }
    // Whether the page file was read; else pageProblemMessage() says why.
    bool pageUsable() const { return m_pageProblem.isEmpty(); }
    const QString &pageProblemMessage() const { return m_pageProblem; }
    QLabel *labTitle() const { return m_labTitle; }
    // The note beside a box whose answer has the right value in another form.
    ValueNote *valueNote() const { return m_valueNote; }
    QTimer *firstLoadTimer() const { return m_firstLoadTimer; }
    QTimer *startCheckTimer() const { return m_startCheckTimer; }
    EditorGradingPage &gradingView();
    AnswerEditor &editor() { return m_editor; }
    int currentBox() const;

signals:
    // A hot spot asks for the explanation with this title.
    void explanationRequested(const QString &title);
    // The media are to be looked at again (drive letters, labels).
    void mediaRecheckRequested();
    // The first fill of the page is done: the pointer is normal again and the
    // splash may go.
    void firstLoadFinished();
    // The content disc is wrong: the main window closes (exit question and
    // shutdown).
    void closeRequested();
    // The data medium is missing: the program ends, no question, no copy.
    void endProgramRequested();
    // The caret shows: the main window's 500 ms blink timer is to run.
    void blinkRequested();
    // The "経過" button's caption.
    void progressCaptionChanged(const QString &caption);
    // The "経過" button is lit while the progress step runs.
    void progressButtonLit(bool lit);
    // Every mark is shown. Not connected: the page shows the modal notice.
    void allCorrectNoticeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageLoad();
    void setUpPage();
    void tearDownPage();
    void loadPageFile();
    void buildContent();
    void tellPageProblem();
    void hotSpotHovered(int index);
    void hotSpotReleased(int index);
    void showDataLoad(bool on);
    void noticeNow();
    void showDesignProgressCaption();
    QList<QRect> answerPlaces() const; // boxes and marks, which a note leaves clear

    std::function<bool(const QString &label)> m_isContentLabel;
    std::function<bool()> m_indexVisible;
    AnswerEditor &m_editor;
    GradingState &m_grading;
    Session &m_session;
    Platform &m_platform;
    std::unique_ptr<EditorGradingPage> m_view;
    PageDescription m_page;
    QString m_pageProblem; // the message telling that the page cannot be shown
    std::vector<AnswerBoxWidget *> m_boxes;
    std::vector<AnswerMark *> m_marks;
    std::vector<HotSpot *> m_hotSpots;
    QLabel *m_labTitle = nullptr;
    ValueNote *m_valueNote = nullptr;
    PageTimings m_timings;
    QTimer *m_firstLoadTimer = nullptr;
    QTimer *m_startCheckTimer = nullptr;
    int m_number = 1; // the page shown
    // per page: the current box when the pupil went to another page (-1: not yet)
    std::array<int, kPages> m_leftBox{};
    // per page and box: what the box held when the pupil went to another
    // page (written or not), put back when the page is turned to again
    std::array<std::vector<std::vector<AnswerCell>>, kPages> m_drafts;
    void keepDrafts();
    void restoreDrafts();
    std::array<bool, kPages> m_pageVisited{};
    bool m_firstLoadDone = false;
    bool m_startCheckPending = false; // Timer2 came due before the first load ended
    bool m_printing = false;
    bool m_activeBeforePrint = false;
};
