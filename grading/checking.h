#pragma once
// Accepted answers and the commit of an answer ("書き込み").
#include "grading/page_hooks.h"
#include "grading/tables.h"

#include <QString>
#include <functional>
#include <span>

class MessageBoxes;
struct SessionPaths;

// "DA361_<page>_<box+1>[_<j>].dat": suffix only when the box has more than
// one alternative.
QString correctAnswerFileName(int page, int box, int alternative, int alternativeCount);

// Reads the accepted answers of boxes 0..lastBox (alternatives 1..n from the
// box statuses, at most 24) from ProgramDir/data, else ContentRoot/data; at
// most 51 cells each. Clears the table first, so what was not loaded never
// matches. A missing file shows "ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが
// 入っていますか？" + file name and returns false (the caller stops and puts
// the normal pointer back).
bool loadCorrectAnswers(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                        int page, int lastBox);

// Reads one accepted-answer file into an alternative; false when unreadable.
bool readCorrectAlternative(const QString &path, CorrectAlternative &alternative);

// True when the answer equals one of the box's alternatives cell for cell
// (symbol, position, exponent, inRoot). An empty answer is never correct.
bool checkAnswer(const GradingState &state, int page, int box, std::span<const AnswerCell> answer);

// True when the marks of boxes 0..lastBox are all shown.
bool allMarksShown(const GradingPage &page);

enum class CommitOutcome {
    NotVisible,       // page hidden: nothing done
    PlaceholderWaits, // the deletion placeholder message was shown; nothing stored
    NotStored,        // the record could not be written; pupil told; nothing changed
    Stored            // stored and checked (counter/status may have failed: see flags)
};

struct CommitResult
{
    CommitOutcome outcome = CommitOutcome::NotVisible;
    int box = -1;   // the box that was committed
    int number = 0; // its new answer number
    bool correct = false;
    // Not accepted, but equal in value to an accepted answer (value_check.h).
    bool sameValue = false;
    bool counterSaved = false;
    bool statusSaved = false;
    bool noticeShown = false;
};

// The commit of the current box of `page`: raise the answer number, store the
// record and the counter file, check, show or hide the mark, set correctOnce /
// attempted, save the status copy, move on to the next box, and show the
// all-correct notice when every mark shows. A record that cannot be written
// undoes the number and tells the pupil; a failed counter or status write is
// told too, the answer itself stays stored and judged.
// `beforeRecord`, when set, runs just before the record is written; false
// stops the commit as a record that could not be written does.
CommitResult commitAnswer(GradingState &state, const SessionPaths &paths, MessageBoxes &messages,
                          int page, GradingPage &view,
                          const std::function<bool()> &beforeRecord = {});

// Messages of the commit (UTF-8).
inline const char *kPlaceholderMessage =
        "いま消した部分に、何か数・文字などを、先に入力してください。";
inline const char *kMissingCorrectMessage =
        "ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが入っていますか？";
// A record that could not be written (the commit is undone).
inline const char *kRecordNotStoredMessage =
        "答を書き込むことができませんでした。\r\n"
        "ディスクの空きや書き込み禁止を確かめてから、もう一度「書き込み」を押してください。";
// The record is stored, but the answer numbers or the page status could not be.
inline const char *kStateNotStoredMessage =
        "答は書き込みましたが、答の番号または○の記録を保存できませんでした。\r\n"
        "ディスクの空きや書き込み禁止を確かめてください。";
