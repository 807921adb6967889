#pragma once
// drillbook's main window: the problem page as its only child (scrolling
// inside the window), three button bars stacked at the top (the capital-letter
// bar stays hidden), the menu bar, and the caret's 500 ms blink timer.
#include "grading/ui/problem_page.h"
#include "shell/printing/page_printing.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class AnswerEditor;
class Keypad;
class ProblemPage;
class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class BarPanel;
struct Session;
struct Platform;
struct GradingState;
struct ExitContext;

class DrillbookMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // `timings`: the page's times (the program keeps the defaults).
    DrillbookMainWindow(Session &session, Platform &platform, GradingState &grading,
                        const PageTimings &timings = {}, QWidget *parent = nullptr);
    ~DrillbookMainWindow() override;

    // --- questions the window asks the program ---
    // Providers set by the program: the window needs an answer, which a
    // signal cannot give.
    // Whether the explanation index is shown (the page keeps the focus away
    // from the answer box then). Not set: it is not.
    void setIndexVisibleQuery(std::function<bool()> query) { m_indexVisible = std::move(query); }

    // --- parts (also for tests) ---
    AnswerEditor &editor() { return *m_editor; }
    Keypad &keypad() { return *m_keypad; }
    ProblemPage *page() const { return m_page; }
    QScrollArea *pageArea() const { return m_area; }
    QTimer *blinkTimer() const { return m_blink; }
    BarPanel *bar(int picture) const; // 1 main, 2 letters and digits, 3 symbols, 5 capitals
    QPushButton *button(const QString &objectName) const;
    QAction *menuAction(const QString &objectName) const;

    // The load steps: placement, capital bar hidden, page buttons, the page.
    void placeOnScreen();
    // A page button ("Ｐ１", "Ｐ２", ...): page button colours, capital bar
    // hidden; the shown page is read again at its top, another page opens
    // where the pupil left it.
    void pageButtonPressed(int page);
    // Ctrl+PageDown / Ctrl+PageUp: the next (+1) or previous (-1) page of
    // the content, as its button.
    void turnPage(int step);
    // The chapter's pages the content has (page 1 first).
    const QList<int> &contentPages() const { return m_contentPages; }
    // Menus "主ボタン", "文字数字ボタン", "特殊文字類入力".
    void toggleMainBar();
    void toggleLetterBar();
    void toggleSymbolBar();

signals:
    // A hot spot asks for the explanation with this title.
    void explanationRequested(const QString &title);
    // "項目の検索": the index is to be shown (the pointer is busy meanwhile).
    void indexRequested();
    // The exit unloads the windows: every explanation window is to go.
    void explanationsCloseRequested();
    // The first fill of the page is done: the splash may go.
    void firstLoadFinished();
    // The data medium is missing at the first fill: the program ends. Not
    // connected: the window closes without question or copy and the event
    // loop ends.
    void endProgramRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBars();
    void buildMenus();
    void addCommandShortcuts();
    void buildPage();
    void setPageButtonColours(int shownPage);
    void scrollIntoView(QWidget *child);
    void keepNormalState();
    bool runExit();
    void endProgram();
    std::function<bool()> m_indexVisible;
    Session &m_session;
    Platform &m_platform;
    GradingState &m_grading;
    PageTimings m_timings;
    std::unique_ptr<AnswerEditor> m_editor;
    std::unique_ptr<Keypad> m_keypad;
    PrintTarget m_printTarget{pagePdfQuestion()}; // its printer made on first use
    QTimer *m_blink = nullptr;
    QScrollArea *m_area = nullptr;
    QPointer<ProblemPage> m_page;
    BarPanel *m_mainBar = nullptr;
    BarPanel *m_letterBar = nullptr;
    BarPanel *m_symbolBar = nullptr;
    BarPanel *m_capitalBar = nullptr;
    std::array<QPushButton *, 6> m_pageButtons{};
    QList<int> m_contentPages;
    std::array<int, 7> m_scrollOf{}; // per page: where the pupil left it scrolled
    QPushButton *m_progressButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QAction *m_mainBarItem = nullptr;
    QAction *m_letterBarItem = nullptr;
    QAction *m_symbolBarItem = nullptr;
    bool m_closing = false;
    bool m_closed = false;
};

// A borderless panel along the top edge holding one dark frame with the
// buttons; the frame is centred whenever the panel changes size.
class BarPanel : public QWidget
{
    Q_OBJECT
public:
    BarPanel(const QString &name, int heightTwips, QWidget *parent = nullptr);
    // Takes `frame` (sized to widthTwips x the panel's height) as the bar's frame.
    void setFrame(QWidget *frame, const QString &frameName, int widthTwips);
    // As setFrame, with the frame made by `make` when the panel is first
    // shown (a panel that stays hidden never makes its keys).
    void setFrameWhenShown(std::function<QWidget *()> make, const QString &frameName,
                           int widthTwips);
    QWidget *frame() const { return m_frame; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void centreFrame();
    QWidget *m_frame = nullptr;
    std::function<QWidget *()> m_makeFrame;
    QString m_frameName;
    int m_frameWidthTwips = 0;
};
