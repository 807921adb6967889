#pragma once
// drillbook's main window: the problem page as its only child (scrolling
// inside the window), three button bars stacked at the top (the capital-letter
// bar stays hidden), the menu bar, and the caret's 500 ms blink timer.
#include "grading/ui/form1.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class AnswerEditor;
class Keypad;
class Form1;
class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class QPrinter;
class BarPanel;
struct Session;
struct Platform;
struct GradingState;
struct ExitContext;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1(Session &session, Platform &platform, GradingState &grading, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // --- what the program wires in (unset hooks do nothing) ---
    std::function<void(const QString &title)> openExplanation; // hot spots
    std::function<void()> openIndex;                           // "項目の検索"
    std::function<bool()> indexVisible;
    std::function<void()> closeExplanations;                   // at exit
    std::function<void()> closeSplash;                         // first fill of the page done
    std::function<void()> endProgramNow;                       // data medium missing at the first fill
    // The exit (question, medium check, copy). Unset: the shutdown's
    // requestExit with this window's progress window and counter writer.
    std::function<bool()> exitRequest;

    // --- parts (also for tests) ---
    AnswerEditor &editor() { return *m_editor; }
    Keypad &keypad() { return *m_keypad; }
    Form1 *page() const { return m_page; }
    QScrollArea *pageArea() const { return m_area; }
    QTimer *blinkTimer() const { return m_blink; }
    BarPanel *bar(int picture) const; // 1 main, 2 letters and digits, 3 symbols, 5 capitals
    QPushButton *button(const QString &objectName) const;
    QAction *menuAction(const QString &objectName) const;

    // The load steps: placement, capital bar hidden, page buttons, the page.
    void placeOnScreen();
    // "Ｐ１": page button colours, capital bar hidden, the page opened.
    void pageButtonPressed(int page);
    // Menus "主ボタン", "文字数字ボタン", "特殊文字類入力".
    void toggleMainBar();
    void toggleLetterBar();
    void toggleSymbolBar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBars();
    void buildMenus();
    void addCommandShortcuts();
    void buildPage();
    QPrinter &printer();
    void setPageButtonColours(int shownPage);
    void keepNormalState();
    bool runExit();
    Session &m_session;
    Platform &m_platform;
    GradingState &m_grading;
    std::unique_ptr<AnswerEditor> m_editor;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<QPrinter> m_printer; // made on first use
    QTimer *m_blink = nullptr;
    QScrollArea *m_area = nullptr;
    QPointer<Form1> m_page;
    BarPanel *m_picture1 = nullptr;
    BarPanel *m_picture2 = nullptr;
    BarPanel *m_picture3 = nullptr;
    BarPanel *m_picture5 = nullptr;
    std::array<QPushButton *, 6> m_pageButtons{};
    QPushButton *m_command5 = nullptr;
    QPushButton *m_command6 = nullptr;
    QAction *m_aruph3 = nullptr;
    QAction *m_arupha = nullptr;
    QAction *m_graph4 = nullptr;
    bool m_closing = false;
    bool m_closed = false;
};

// A borderless panel along the top edge holding one dark frame with the
// buttons; the frame is centred whenever the panel changes size.
class BarPanel : public QWidget {
    Q_OBJECT
public:
    BarPanel(const QString &name, int heightTwips, QWidget *parent = nullptr);
    // Takes `frame` (sized to widthTwips x the panel's height) as the bar's frame.
    void setFrame(QWidget *frame, const QString &frameName, int widthTwips);
    // As setFrame, with the frame made by `make` when the panel is first
    // shown (a panel that stays hidden never makes its keys).
    void setFrameWhenShown(std::function<QWidget *()> make, const QString &frameName, int widthTwips);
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
