#pragma once
// Answer-writing practice of the usage tutorial: the twenty questions, their
// accepted answers, the judging of a written answer and the record of the
// pupil's last answer to each question.
#include "answer/answer_cell.h"
#include <QString>
#include <array>
#include <memory>
#include <span>

struct SessionPaths;
class MessageBoxes;

constexpr int kPracticePage = 4;          // the practice page of the tutorial
constexpr int kPracticeQuestions = 20;    // questions 0..19, shown as 1..20
constexpr int kPracticeStatusLines = 31;  // lines 0..30 of the status file
constexpr int kPracticeAlternatives = 10; // accepted answers 1..10 per question
constexpr int kPracticeCells = 51;        // cells of one accepted answer

inline const char *kPracticeStatusMissing = "使用法の基本ファイルが有りません。終了してください。";
inline const char *kPracticeAnswerMissing = "ガイドブックファイルが有りません。終了してください。";
inline const char *kPracticeHint = "数字入力；数字の記入　　ボタンまたはキーボーだから";
inline const char *kPracticeFirstCaption = "第１問";

struct PracticeAnswer
{
    std::array<StoredCell, kPracticeCells> cells; // symbol, level, exponent
    int count = 0;
};

// One line of the status file; only the number of accepted answers is used.
struct PracticeQuestion
{
    QString tag;
    int alternatives = 0; // as declared in the status file
    std::array<PracticeAnswer, kPracticeAlternatives> answers;
    int answersRead = 0; // accepted answers actually read
};

struct PracticeSet
{
    std::array<PracticeQuestion, kPracticeStatusLines> questions;
    int linesRead = 0;
};

enum class PracticeLoad { Loaded, StatusMissing, AnswerMissing };

// "DK00_4.dat"; "DA00_4_<n>.dat" or "DA00_4_<n>_<k>.dat"; "YK00_4_<q>.dat".
QString practiceStatusFileName();
QString practiceAnswerFileName(int questionNumber, int alternative, int alternatives);
QString practiceRecordFileName(int questionIndex);

// ProgramDir/data/<name>, else ContentRoot/data/<name>; "" when neither holds it.
QString findPracticeFile(const SessionPaths &paths, const QString &name);

// Practice set-up: checks the status file and, when readFiles is set, reads
// the status lines and every accepted answer of questions 0..19. Shows the
// failure messages; what was read before a failure stays in `set`.
PracticeLoad loadPracticeSet(const SessionPaths &paths, MessageBoxes &messages, PracticeSet &set,
                             bool readFiles);

// The set-up's check alone (loadPracticeSet without reading): the status
// file is there, else its message is shown.
PracticeLoad checkPracticeStatus(const SessionPaths &paths, MessageBoxes &messages);

// Reads one accepted-answer file (three items per cell) into `answer`.
bool readPracticeAnswer(const QString &path, PracticeAnswer &answer);

// True when the written cells equal one of the question's accepted answers
// in symbol, position and exponent, cell for cell. An empty answer never is.
bool checkPracticeAnswer(const PracticeQuestion &question, std::span<const AnswerCell> written);

// The record file's content: "symbol,position,True" per cell, CR LF lines.
QByteArray practiceRecordBytes(std::span<const AnswerCell> written);
// Where the practice records go: the pupil's own UserDataDir/kaitou (found
// without regard to letter case, created inside an existing UserDataDir).
// Never the working folder shared by every pupil, whose files drillbook's exit
// copies into the folder of drillbook's pupil. "" when there is none.
QString practiceRecordFolder(const SessionPaths &paths);
// Writes <folder>/YK00_4_<q>.dat atomically (creating the folder), replacing it.
bool writePracticeRecord(const QString &folder, int questionIndex,
                         std::span<const AnswerCell> written);

// "第 n 問" with half-width spaces and digits.
QString practiceCaption(int questionIndex);
int followingQuestion(int questionIndex);
