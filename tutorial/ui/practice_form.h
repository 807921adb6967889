#pragma once
// Page 4, the answer-writing practice: a model box on the left, the pupil's
// answer box on the right, the question caption and hint, "○" / "×" and the
// blinking "次の問題". The page shows PracticePageState; the commands run in
// the practice logic.
#include "tutorial/practice_editor.h"
#include "tutorial/practice_page.h"
#include "tutorial/ui/intro_pages.h"

class AnswerBoxWidget;

class PracticeForm : public TutorialPageBase { // Form4
    Q_OBJECT
public:
    PracticeForm(AnswerEditor &editor, PracticeEnv &env, PracticePageState &state,
                 QWidget *parent = nullptr);

    // Page load (once): set-up, caption, hint; marks and "次の問題" hidden.
    void loadPage();
    // The logic part of the practice start and the showing of the boxes.
    void beginRound();
    void next();
    void write();
    // Shows the state's caption, hint, marks and "次の問題".
    void refresh();

    AnswerBoxWidget *answerBox = nullptr; // Picture1(0)
    AnswerBoxWidget *modelBox = nullptr;  // Picture1(1)
    QLabel *Label4 = nullptr;             // caption
    QLabel *Label5 = nullptr;             // hint
    QLabel *Label17 = nullptr;            // "○"
    QLabel *Label18 = nullptr;            // "×"
    QLabel *Label21 = nullptr;            // "クリックしてください　→"
    ClickLabel *Label20 = nullptr;        // "次の問題"
    ClickLabel *Label15 = nullptr;        // callout
    QTimer Timer1;                        // blink of "次の問題"

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void blink();
    AnswerEditor &ed_;
    PracticeEnv &env_;
    PracticePageState &state_;
};
