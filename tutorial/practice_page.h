#pragma once
// State and commands of the practice page: question caption, marks, the
// "次の問題" label and its blinking, and the three commands startPractice,
// nextQuestion and writePracticeAnswer. The page's widgets show this state;
// the answer editor is reached through PracticeEditor.
#include "tutorial/practice.h"
#include <span>

// The answer editor of the practice page as the practice uses it: page 4,
// answer box 0 and model box 1.
class PracticeEditor
{
public:
    virtual ~PracticeEditor() = default;
    // Editor part of the practice set-up: editorActive, page 4 current and
    // visible, boxes 0 and 1 initialised for 3555 x 855 twips, box 0 current.
    virtual void setUpPracticeBoxes() = 0;
    // Cells 0..length-1 of the answer box.
    virtual std::span<const AnswerCell> answerCells() const = 0;
    // Copies the model (nullptr: none) into box 1, lays out and draws both
    // boxes, leaves box 0 current and editorActive set.
    virtual void showModel(const PracticeAnswer *model) = 0;
    // clearBox on the answer box (which also gives it the focus).
    virtual void clearAnswerBox() = 0;
    virtual bool replacePending() const = 0;
    // currentPage is the practice page and that page is visible.
    virtual bool practicePageShown() const = 0;
    virtual void makeAnswerBoxCurrent() = 0;
    // After a write: erase the caret, caretHidden, redraw box 0 when it holds
    // cells, caret to box 0's cursor, focus to the current box.
    virtual void finishWrite() = 0;
    // Focus to the current box of the current page when it is visible.
    virtual void focusCurrentBox() = 0;
};

struct PracticeEnv
{
    const SessionPaths &paths;
    MessageBoxes &messages;
    PracticeEditor &editor;
};

inline const char *kPracticeReplacePending =
        "いま消した部分に、何か数・文字などを、先に入力してください。";
// The practice answer could not be stored (it is judged all the same).
inline const char *kPracticeRecordNotStored = "答を書き込むことができませんでした。\r\n"
                                              "ディスクの空きや書き込み禁止を確かめてください。";

struct PracticePageState
{
    // Made by the first "解答練習" (it is read then).
    std::unique_ptr<PracticeSet> set;
    int questionIndex = 0;
    QString caption;             // Label4
    QString hint;                // Label5
    bool correctShown = false;   // "○"
    bool wrongShown = false;     // "×"
    bool sameValueShown = false; // "×", and the value is right in another form
    bool nextShown = false;      // "次の問題" and "クリックしてください　→"
    bool blinkRedNext = true;    // the next blink tick paints "次の問題" red
    bool recordWritten = false;  // the last write reached the record file
};

// Page load (once): set-up without reading, question 1 caption and hint.
void loadPracticePage(PracticePageState &s, PracticeEnv &env);
// "解答練習": everything of an earlier round is dropped; question 1 again.
void startPractice(PracticePageState &s, PracticeEnv &env);
// "次の問題": clears the answer box, hides the marks, shows the next model.
void nextQuestion(PracticePageState &s, PracticeEnv &env);
// "書き込み" / Enter: records and judges the answer box.
void writePracticeAnswer(PracticePageState &s, PracticeEnv &env);
// One tick of the 1000 ms timer: true when "次の問題" is to be red now.
bool practiceBlinkTick(PracticePageState &s);
// The first accepted answer of the current question, or nullptr.
const PracticeAnswer *practiceModel(const PracticePageState &s);
