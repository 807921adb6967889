#pragma once
// The chapter's problem page: fixed texts and figures, eight answer boxes
// with their marks, six hot spots that open explanations, and the page's
// timers (Timer1: first fill of the page, Timer2: all-correct check at start).
#include "grading/page_hooks.h"
#include "grading/ui/page_layout.h"
#include "grading/ui/page_timings.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class AnswerEditor;
class EditorGradingPage;
class AnswerBoxWidget;
class HotSpot;
class QLabel;
class QTimer;
struct GradingState;
struct Session;
struct Platform;

class ProblemPage : public QWidget {
    Q_OBJECT
public:
    ProblemPage(AnswerEditor &editor, GradingState &grading, Session &session, Platform &platform,
          const PageTimings &timings = {}, QWidget *parent = nullptr);
    ~ProblemPage() override;

    // --- what the program wires in (unset hooks do nothing) ---
    std::function<void(const QString &title)> openExplanation; // RequestedTitle + OpenExplanation
    std::function<void()> recheckMedia;                         // RecheckMedia
    std::function<bool(const QString &label)> isContentLabel;   // unset: every label is right
    std::function<bool()> indexVisible;                         // the explanation index is shown
    std::function<void()> closeSplash;                          // normal pointer, splash closed
    std::function<void()> closeMainWindow;                      // exit question and shutdown
    std::function<void()> endProgramNow;                        // no question, no copy
    std::function<void()> startBlinkTimer;                      // the main window's 500 ms timer
    std::function<void(const QString &)> setProgressCaption;    // "経過" button caption
    std::function<void(bool lit)> lightProgressButton;          // "経過" button colour
    std::function<void()> showNotice;                           // unset: the modal frmMsg

    // --- page operations ---
    void firstLoad();        // Timer1 tick
    void openPage();         // "Ｐ１"
    bool preparePage();      // false when a status or correct-answer file is missing
    void loadPageAnswers();
    void allCorrectCheckAtStart(); // Timer2 tick
    void restoreAnswerFocus();
    void commitAnswer();     // "書き込み", its menu item, Enter
    void showProgressStep(); // "経過"
    void resetPage();        // "初期化"
    // While the page is printed the answer boxes lose their borders, the hot
    // spots their hover border and the current box its caret.
    void setPrintLook(bool printing);

    // --- state and parts (also for tests) ---
    bool firstLoadDone() const { return m_firstLoadDone; }
    bool pageVisited(int page) const;
    AnswerBoxWidget *box(int i) const { return m_boxes.at(i); }
    QLabel *mark(int i) const { return m_marks.at(i); }
    HotSpot *hotSpot(int i) const { return m_hotSpots.at(i); }
    QLabel *labTitle() const { return m_labTitle; }
    QTimer *firstLoadTimer() const { return m_firstLoadTimer; }
    QTimer *startCheckTimer() const { return m_startCheckTimer; }
    EditorGradingPage &gradingView();
    AnswerEditor &editor() { return m_editor; }
    int currentBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageLoad();
    void buildContent();
    void hotSpotHovered(int index);
    void hotSpotReleased(int index);
    void showDataLoad(bool on);
    void noticeNow();
    void showDesignProgressCaption();

    AnswerEditor &m_editor;
    GradingState &m_grading;
    Session &m_session;
    Platform &m_platform;
    std::unique_ptr<EditorGradingPage> m_view;
    std::array<AnswerBoxWidget *, kPageBoxCount> m_boxes{};
    std::array<QLabel *, kPageBoxCount> m_marks{};
    std::array<HotSpot *, kPageHotSpotCount> m_hotSpots{};
    QLabel *m_labTitle = nullptr;
    PageTimings m_timings;
    QTimer *m_firstLoadTimer = nullptr;
    QTimer *m_startCheckTimer = nullptr;
    std::array<bool, 11> m_pageVisited{};
    bool m_firstLoadDone = false;
    bool m_startCheckPending = false; // Timer2 came due before the first load ended
    bool m_printing = false;
    bool m_activeBeforePrint = false;
};
