#pragma once
// What the grading operations need from the problem page and its answer
// editor. The page implements it; tests use a recording fake. The grading
// code never touches a widget.
#include "answer/answer_cell.h"

#include <QString>
#include <span>

class GradingPage
{
public:
    virtual ~GradingPage() = default;

    // ---- editor data ----
    virtual bool pageVisible() const = 0;
    virtual bool replacePending() const = 0; // a deletion placeholder waits
    virtual int currentBox() const = 0;
    virtual void setCurrentBox(int box) = 0; // only changes which box is current
    virtual int lastBox() const = 0;         // number of boxes - 1
    // Cells 0..length-1 of the box (its answer).
    virtual std::span<const AnswerCell> answer(int box) const = 0;
    // The box's whole table of 51 records, for restoring a stored answer.
    virtual std::span<AnswerCell> cellTable(int box) = 0;
    virtual void setLengthAndCursor(int box, int length, int cursor) = 0;
    virtual void setEditorActive(bool active) = 0;

    // ---- screen ----
    virtual bool markVisible(int box) const = 0;
    virtual void setMarkVisible(int box, bool visible) = 0;
    virtual void focusBox(int box) = 0; // gives the focus when the box is visible
    virtual void eraseCaret() = 0;      // erase where last drawn, mark it hidden
    // After a commit moved on: when the box holds at least one cell, lay it
    // out and draw it; place the blinking caret at the box's cursor; focus it.
    virtual void showBoxAtCursor(int box) = 0;
    // After a stored answer was put into the box: mark tall roots, lay out, draw.
    virtual void redrawRestoredBox(int box) = 0;
    virtual void setProgressCaption(const QString &caption) = 0; // "経過 n"
    virtual void showAllCorrectNotice() = 0;                     // modal
};
