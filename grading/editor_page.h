#pragma once
// GradingPage over the answer editor: the editor half is done here; the page
// window connects the screen half (marks, the "経過" caption, the notice)
// through the callbacks. Marks are kept here; the page shows a mark label
// exactly when marks[box] is set (markChanged tells it).
#include "answer/editor.h"
#include "grading/page_hooks.h"
#include "grading/tables.h"

#include <array>
#include <functional>

class EditorGradingPage : public GradingPage
{
public:
    EditorGradingPage(AnswerEditor &editor, int page) : editor_(editor), page_(page) { }

    std::array<bool, kPageBoxes> marks{};
    std::function<void(int box, bool visible)> markChanged;
    std::function<void(const QString &caption)> progressCaptionChanged;
    std::function<void()> allCorrectNotice;

    int page() const { return page_; }
    AnswerEditor &editor() { return editor_; }

    bool pageVisible() const override;
    bool replacePending() const override;
    int currentBox() const override;
    void setCurrentBox(int box) override;
    int lastBox() const override;
    std::span<const AnswerCell> answer(int box) const override;
    std::span<AnswerCell> cellTable(int box) override;
    void setLengthAndCursor(int box, int length, int cursor) override;
    void setEditorActive(bool active) override;

    bool markVisible(int box) const override;
    void setMarkVisible(int box, bool visible) override;
    void focusBox(int box) override;
    void eraseCaret() override;
    void showBoxAtCursor(int box) override;
    void redrawRestoredBox(int box) override;
    void setProgressCaption(const QString &caption) override;
    void showAllCorrectNotice() override;

private:
    AnswerEditor &editor_;
    int page_;
    std::array<AnswerCell, kCellRecords> restoreTable_{};
    int restoreBox_ = -1; // the box whose cell table restoreTable_ holds
};
