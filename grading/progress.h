#pragma once
// "経過" (stepping through the stored answers of the current box) and
// "初期化" (resetting the page), on the data side.
#include "grading/page_hooks.h"
#include "grading/tables.h"

#include <QString>

class MessageBoxes;
struct SessionPaths;

QString progressCaption(int n); // "経過 3"

// A box was selected (click or caret move): its progress starts over at 1.
// Returns the caption the "経過" button shows now ("経過 0").
QString startProgress(GradingState &state, int page, int box);

// One press of "経過" while the page is visible (the caller lights the button
// and lets pending events run before and after). Shows answer k =
// progressIndex of the current box when the box has at least k answers:
// caption "経過 k", the stored answer restored into the box (cells after it
// cleared with their tallRoot), redrawn, its mark from checkAnswer. The index
// then moves on to k + 1 whatever was found. Records, counters and statuses
// are not changed. Returns the answer number shown, 0 when nothing changed in
// the box.
int showProgressStep(GradingState &state, const SessionPaths &paths, int page, GradingPage &view);

enum class ResetOutcome { NotVisible, Declined, NotSaved, Done };

// The question "今までの解答を全て削除して、" CR LF "最初の状態にしてもよろしいですか？"
// (warning icon, Yes/No). Yes: answer numbers of boxes 0..lastBox set to 0,
// correctOnce and attempted cleared, the status copy saved with the archive
// attribute. When that save fails the numbers and flags are put back, the
// pupil is told, and NotSaved is returned. On Done the caller empties the
// boxes and the editor state, runs preparePage and focuses box 0.
ResetOutcome resetPage(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                       int page, GradingPage &view);

inline const char *kResetQuestion =
        "今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？";
// The status copy could not be written: the reset is undone.
inline const char *kResetNotSavedMessage =
        "初期化の記録を保存できなかったので、初期化をやめました。\r\n"
        "ディスクの空きや書き込み禁止を確かめてください。";
