#pragma once
// The practice page's use of the answer editor (tutorial variant): page 4,
// answer box 0 and model box 1, both 3555 x 855 twips.
#include "answer/editor.h"
#include "tutorial/practice_page.h"

constexpr int kAnswerBox = 0;
constexpr int kModelBox = 1;
constexpr int kPracticeBoxWidth = 3555; // twips
constexpr int kPracticeBoxHeight = 855;

class PracticeEditorAdapter : public PracticeEditor
{
public:
    explicit PracticeEditorAdapter(AnswerEditor &editor) : ed(editor) { }
    void setUpPracticeBoxes() override;
    std::span<const AnswerCell> answerCells() const override;
    void showModel(const PracticeAnswer *model) override;
    void clearAnswerBox() override;
    bool replacePending() const override;
    bool practicePageShown() const override;
    void makeAnswerBoxCurrent() override;
    void finishWrite() override;
    void focusCurrentBox() override;

    AnswerEditor &ed;
};
