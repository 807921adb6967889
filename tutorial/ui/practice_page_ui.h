#pragma once
// Page 4, the answer-writing practice: a model box on the left, the pupil's
// answer box on the right, the question caption and hint, "○" / "×" and the
// blinking "次の問題". The page shows PracticePageState; the commands run in
// the practice logic.
#include "tutorial/practice_editor.h"
#include "tutorial/practice_page.h"
#include "tutorial/ui/intro_pages.h"

#include "answer/ui/answer_box_widget.h"

#include <QKeySequence>

class QShortcut;
class ValueNote;

// The model box: the editor's drawing laid on the system window colour (the
// palette's Base, the background of text-entry windows) instead of white.
class ModelBoxWidget : public AnswerBoxWidget
{
    Q_OBJECT
public:
    using AnswerBoxWidget::AnswerBoxWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The practice page's width once set up: 640 × twips per pixel − 410 (9190).
int practicePageWidthTwips();

// The window design's Form4.
class PracticePage : public TutorialPageBase
{
    Q_OBJECT
public:
    PracticePage(AnswerEditor &editor, PracticeEnv &env, PracticePageState &state,
                 QWidget *parent = nullptr);

    // Page load (once): set-up, caption, hint; marks and "次の問題" hidden.
    void loadPage();
    // The showing part of the load, for a page built after the load's logic
    // (loadPracticePage) has run.
    void showLoadedPage();
    // The logic part of the practice start and the showing of the boxes.
    void beginRound();
    void next();
    void write();
    // Shows the state's caption, hint, marks and "次の問題".
    void refresh();

    AnswerBoxWidget *answerBox = nullptr;   // Picture1(0)
    ModelBoxWidget *modelBox = nullptr;     // Picture1(1)
    QLabel *captionLabel = nullptr;         // Label4: caption
    QLabel *hintLabel = nullptr;            // Label5: hint
    QLabel *rightMark = nullptr;            // Label17: "○"
    QLabel *wrongMark = nullptr;            // Label18: "×"
    ValueNote *valueNote = nullptr;         // the value is right, the form is not
    QLabel *clickPrompt = nullptr;          // Label21: "クリックしてください　→"
    ClickLabel *nextQuestionLink = nullptr; // Label20: "次の問題"
    ClickLabel *calloutLink = nullptr;      // Label15: callout
    QLabel *calloutTail = nullptr;          // Label16: "も参考にしてください。"
    QList<QLabel *> instructions;           // Label6 … Label14, in reading order
    QTimer blinkTimer;                      // Timer1: blink of "次の問題"
    QShortcut *nextQuestionKey = nullptr;   // "次の問題" from the keyboard
    inline static const QKeySequence kNextQuestionKeys{Qt::CTRL | Qt::Key_N};

protected:
    void paintEvent(QPaintEvent *) override;
    // The page hands its focus on to the current answer box, so that the
    // pupil can type at once whenever the page is shown or activated.
    void focusInEvent(QFocusEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void blink();
    void focusCurrentBox();
    void setUpWidth(); // the practice set-up's page width
    AnswerEditor &m_ed;
    PracticeEnv &m_env;
    PracticePageState &m_state;
};
