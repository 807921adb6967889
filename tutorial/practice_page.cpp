/*
 * Runs the practice page's commands on PracticePageState through a PracticeEnv of paths, message
 * boxes and editor. The PracticeSet is only created and read by startPractice. Until then the set
 * is null, so practiceModel gives nullptr and writePracticeAnswer marks every answer wrong. The
 * expected order is loadPracticePage once, startPractice for each round, then nextQuestion and
 * writePracticeAnswer.
 */
#include "tutorial/practice_page.h"

#include "platform/messagebox.h"
#include "core/session.h"

namespace {

// The practice set is made by the first round that reads it.
PracticeSet &practiceSet(PracticePageState &s)
{
    // Later rounds reuse the same object, and loadPracticeSet clears it before reading.
    if (!s.set)
        s.set = std::make_unique<PracticeSet>();
    return *s.set;
}

} // namespace

const PracticeAnswer *practiceModel(const PracticePageState &s)
{
    if (!s.set || s.questionIndex < 0 || s.questionIndex >= kPracticeQuestions)
        return nullptr;
    const PracticeQuestion &q = s.set->questions[s.questionIndex];
    // The first accepted answer serves as the model. A question with none read shows an empty
    // model box.
    return q.answersRead > 0 ? &q.answers[0] : nullptr;
}

void loadPracticePage(PracticePageState &s, PracticeEnv &env)
{
    s.correctShown = s.wrongShown = s.sameValueShown = s.nextShown = false;
    env.editor.setUpPracticeBoxes();
    // Only the missing-file message matters here; the result is not used.
    checkPracticeStatus(env.paths, env.messages);
    s.questionIndex = 0;
    s.caption = QString::fromUtf8(kPracticeFirstCaption);
    s.hint = QString::fromUtf8(kPracticeHint);
    s.blinkRedNext = true;
}

void startPractice(PracticePageState &s, PracticeEnv &env)
{
    env.editor.setUpPracticeBoxes();
    // The result is not checked, so a round starts with whatever was read before a missing file.
    loadPracticeSet(env.paths, env.messages, practiceSet(s), true);
    s.questionIndex = 0;
    s.caption = QString::fromUtf8(kPracticeFirstCaption);
    s.correctShown = s.wrongShown = s.sameValueShown = false;
    env.editor.showModel(practiceModel(s));
}

void nextQuestion(PracticePageState &s, PracticeEnv &env)
{
    env.editor.clearAnswerBox();
    s.correctShown = s.wrongShown = s.sameValueShown = false;
    // After the last question, index 19, the round continues at index 0.
    s.questionIndex = followingQuestion(s.questionIndex);
    env.editor.showModel(practiceModel(s));
    s.caption = practiceCaption(s.questionIndex);
    s.hint = QString::fromUtf8(kPracticeHint);
}

void writePracticeAnswer(PracticePageState &s, PracticeEnv &env)
{
    if (!env.editor.practicePageShown())
        return;
    env.editor.makeAnswerBoxCurrent();
    // The label is shown even when the write is refused just below.
    s.nextShown = true;
    if (env.editor.replacePending()) {
        env.messages.ask(QString::fromUtf8(kPracticeReplacePending), MsgButtons::Ok);
        env.editor.focusCurrentBox();
        return;
    }
    const std::span<const AnswerCell> written = env.editor.answerCells();
    // The record is written before judging, so wrong answers are stored too. A failed write only
    // brings up a message, and the answer is still judged.
    s.recordWritten =
            writePracticeRecord(practiceRecordFolder(env.paths), s.questionIndex, written);
    if (!s.recordWritten)
        env.messages.ask(QString::fromUtf8(kPracticeRecordNotStored), MsgButtons::Ok,
                         MsgIcon::Exclamation);
    const bool correct = s.set && s.questionIndex >= 0 && s.questionIndex < kPracticeQuestions &&
                         checkPracticeAnswer(s.set->questions[s.questionIndex], written);
    s.correctShown = correct;
    s.wrongShown = !correct;
    // The same-value mark can only appear alongside a wrong mark.
    s.sameValueShown = !correct && s.set && s.questionIndex >= 0 &&
                       s.questionIndex < kPracticeQuestions &&
                       practiceSameValue(s.set->questions[s.questionIndex], written);
    env.editor.finishWrite();
}

bool practiceBlinkTick(PracticePageState &s)
{
    // Alternates on each tick, starting red after loadPracticePage.
    const bool red = s.blinkRedNext;
    s.blinkRedNext = !s.blinkRedNext;
    return red;
}
