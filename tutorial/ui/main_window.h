#pragma once
// guidebook's main window MDIForm1: caption "ベクス１ノド 使用法", the 主ボタン
// bar of six buttons, the two keypad bars (shown on the practice page only),
// the menus, the four pages in a scrolling area, the caret timer, printing
// of pages 1 to 3, the version box and the exit. Page 1 is built with the
// window, the other pages and the printer when they are first needed.
#include "answer/editor.h"
#include "tutorial/practice_editor.h"
#include "tutorial/practice_page.h"
#include "tutorial/tutorial_shell.h"
#include "shell/printing/page_printing.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

class QAction;
class QPushButton;
class QScrollArea;
class Keypad;
class Explanations;
class IntroPage;
class ReadingPage;
class AnsweringPage;
class PracticePage;
class TutorialPageBase;
struct Session;
struct Platform;

class TutorialMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // screenHeightTwips: the screen height page 1's low-screen test looks at;
    // < 0: the primary screen's whole height.
    TutorialMainWindow(Session &session, Platform &platform, int screenHeightTwips = -1,
                       QWidget *parent = nullptr);
    ~TutorialMainWindow() override;

    // Commands of the buttons and menus.
    void showTutorialPage(int page); // 1..3
    void startPracticeRound();       // "解答練習"
    void openSearch();               // "検索"
    void exitButton();               // "終了" button
    void toggleBar(TutorialBar bar); // menus under "表示"
    void printShownPage();           // "ページ印刷"
    void openExplanation(const QString &title);

    TutorialShellState &shell() { return m_shell; }
    AnswerEditor &editor() { return m_editor; }
    Explanations &explanations() { return *m_explanations; }
    PracticePageState &practice() { return m_practice; }
    // Page n (1..4), built when first asked for.
    TutorialPageBase *page(int n);
    IntroPage *introPage() const { return m_introPage; }
    PracticePage *practicePage();
    QPushButton *button(TutorialButton b) const { return m_buttons[b]; }
    QWidget *bar(TutorialBar b) const { return m_bars[b]; }
    QAction *barAction(TutorialBar b) const { return m_barActions[b]; }
    // The page printing's target (tests replace it).
    std::function<void(QWidget *page)> printPageHook;

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildBars();
    void buildMenus();
    void buildKeypadBars(); // once, when the keypad bars are first shown
    void applyShell();      // colours, bars, pages, editorActive from m_shell
    void layoutBars();
    void hideExplanationWindow();
    TutorialPageBase *builtPage(int n) const; // null while not built yet
    void buildPage(int n);
    void showPageAtOrigin(); // the shown page scrolled to 0, 0

    Session &m_session;
    Platform &m_platform;
    AnswerEditor m_editor;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<Explanations> m_explanations;
    PracticeEditorAdapter m_adapter;
    PracticeEnv m_env;
    PracticePageState m_practice;
    TutorialShellState m_shell;
    QTimer m_blinkTimer;                          // caret blink, 500 ms
    PrintTarget m_printTarget{pagePdfQuestion()}; // its printer made on first use
    int m_screenHeightTwips = 0;
    std::array<QPushButton *, kTutorialButtons> m_buttons{};
    std::array<QWidget *, kTutorialBars> m_bars{};
    std::array<QAction *, kTutorialBars> m_barActions{};
    QWidget *m_central = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pagesHost = nullptr;
    bool m_keypadBuilt = false;
    IntroPage *m_introPage = nullptr;
    ReadingPage *m_readingPage = nullptr;
    AnsweringPage *m_answeringPage = nullptr;
    PracticePage *m_practicePage = nullptr;
};

// Creates guidebook's main window after the start-up (not yet shown).
QWidget *createTutorialMainWindow(Session &session, Platform &platform);
