#pragma once
// The data side of filling the problem page: statuses and accepted answers
// before the boxes are shown, then every box's latest stored answer restored
// and judged. QtCore only; the page reaches the screen through GradingPage.
#include "grading/page_hooks.h"
#include "grading/tables.h"

class MessageBoxes;
struct SessionPaths;

enum class PrepareOutcome {
    Ready,           // statuses and accepted answers loaded, marks from correctOnce
    NoStatusFile,    // "DKファイルがありません。DK361_<page>.dat" was shown
    NoCorrectAnswers // a correct-answer file was missing (its message was shown)
};

// Loads the page's box statuses and accepted answers; on success every mark
// 0..lastBox shows exactly when the box's correctOnce flag is set. The caller
// has hidden every mark before.
PrepareOutcome preparePageData(GradingState &state, const SessionPaths &paths,
                               MessageBoxes &messages, int page, GradingPage &view);

// Shows the mark of every box 0..lastBox exactly when its correctOnce flag is set.
void showMarksFromStatus(const GradingState &state, int page, GradingPage &view);

// Restores and checks every box's latest answer (only while the page is
// visible) and makes the first box without a correct stored answer current
// (box 0 when all are correct). A box without a stored answer keeps the mark
// its status gave it. Returns the new current box, -1 when the page is hidden.
int loadPageAnswers(GradingState &state, const SessionPaths &paths, int page, GradingPage &view);

inline const char *kNoStatusFileMessage = "DKファイルがありません。";

// After "初期化" the progress view of the page starts over as after the main
// window's load: answer 1 next for box 0, nothing counted for the others.
void restartProgressAfterReset(GradingState &state, int page);
