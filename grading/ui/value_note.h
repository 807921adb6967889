#pragma once
// The note beside an answer box whose answer was not accepted but has the
// right value in another form (grading/value_check.h). It is no message box:
// the pupil goes on writing, and the note goes by itself as soon as the box
// shows another answer. Screen readers hear it: it is announced when it
// appears, and the box's accessible description carries it meanwhile (after
// the box's own description, which comes back when the note goes).
#include "answer/answer_cell.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <span>

class ValueNote : public QLabel
{
    Q_OBJECT
public:
    // A hidden note on `page`.
    explicit ValueNote(QWidget *page);

    // Shows the note beside `box` (a child of the same page) for the answer
    // `answer`, covering none of `keepClear` where the page has room.
    void showBeside(QWidget *box, std::span<const AnswerCell> answer,
                    const QList<QRect> &keepClear);
    // `box` shows `answer` now: the note goes unless it is the noted answer.
    void boxShows(QWidget *box, std::span<const AnswerCell> answer);
    // The note goes (the box's description with it).
    void dismiss();
    // The box the note stands beside, or nullptr when it is hidden.
    QWidget *notedBox() const { return m_box; }

private:
    QPointer<QWidget> m_box;
    QString m_boxDescription; // the box's own description, given back when the note goes
    QList<AnswerCell> m_answer;
};
