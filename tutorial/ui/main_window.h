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

    TutorialShellState &shell() { return shell_; }
    AnswerEditor &editor() { return editor_; }
    Explanations &explanations() { return *explanations_; }
    PracticePageState &practice() { return practice_; }
    // Page n (1..4), built when first asked for.
    TutorialPageBase *page(int n);
    IntroPage *introPage() const { return introPage_; }
    PracticePage *practicePage();
    QPushButton *button(TutorialButton b) const { return buttons_[b]; }
    QWidget *bar(TutorialBar b) const { return bars_[b]; }
    QAction *barAction(TutorialBar b) const { return barActions_[b]; }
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
    void applyShell();      // colours, bars, pages, editorActive from shell_
    void layoutBars();
    void hideExplanationWindow();
    TutorialPageBase *builtPage(int n) const; // null while not built yet
    void buildPage(int n);
    void showPageAtOrigin(); // the shown page scrolled to 0, 0

    Session &session_;
    Platform &platform_;
    AnswerEditor editor_;
    std::unique_ptr<Keypad> keypad_;
    std::unique_ptr<Explanations> explanations_;
    PracticeEditorAdapter adapter_;
    PracticeEnv env_;
    PracticePageState practice_;
    TutorialShellState shell_;
    QTimer blinkTimer_;                          // caret blink, 500 ms
    PrintTarget printTarget_{pagePdfQuestion()}; // its printer made on first use
    int screenHeightTwips_ = 0;
    std::array<QPushButton *, kTutorialButtons> buttons_{};
    std::array<QWidget *, kTutorialBars> bars_{};
    std::array<QAction *, kTutorialBars> barActions_{};
    QWidget *central_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *pagesHost_ = nullptr;
    bool keypadBuilt_ = false;
    IntroPage *introPage_ = nullptr;
    ReadingPage *readingPage_ = nullptr;
    AnsweringPage *answeringPage_ = nullptr;
    PracticePage *practicePage_ = nullptr;
};

// Creates guidebook's main window after the start-up (not yet shown).
QWidget *createTutorialMainWindow(Session &session, Platform &platform);
