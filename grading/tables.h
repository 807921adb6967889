#pragma once
// In-memory tables of the practice pages: answer counters, box statuses,
// the accepted answers of the current page, the progress view's position.
// Every table has fixed bounds; nothing grows while the program runs.
#include "answer/table_bounds.h"
#include "grading/line_formats.h"

#include <QString>
#include <array>
#include <memory>

inline constexpr int kGradingPages = kPages;         // answer numbers, progress: pages 0..10
inline constexpr int kStatusPages = 7;               // box statuses: pages 0..6
inline constexpr int kPageBoxes = kBoxesPerPage;     // boxes 0..30 per page
inline constexpr int kAnswerCells = kCellRecords;    // records 0..50 per answer / alternative
inline constexpr int kAnswerMaxLength = kMaxCells;   // cells 0..49 in use, 50 is the end record
inline constexpr int kMaxAlternatives = 24;          // alternatives 1..24 per box
inline constexpr int kCountedPages = 6;              // the counter file lists pages 1..6
inline constexpr qint32 kMaxAnswerNumber = 99999999; // answer numbers 1..99 999 999

struct CorrectAlternative
{
    std::array<StoredCell, kAnswerCells> cells; // the four fields compared with AnswerCell
    int length = 0;                             // 0: no alternative loaded here (never matches)
};

// Accepted answers of the current page: boxes 0..30, alternatives 1..24
// (stored at index j - 1). A box's alternatives take memory once one of them
// is written; a box never written reads as 24 empty alternatives.
class CorrectAnswerTable
{
public:
    using Alternatives = std::array<CorrectAlternative, kMaxAlternatives>;

    // The alternatives of box b to write into, made on first use (b is
    // brought into 0..30).
    Alternatives &edit(int b);
    // The alternatives of box b as loaded; empty ones outside 0..30.
    const Alternatives &box(int b) const;
    // No alternative loaded in any box (none ever matches).
    void clear();

private:
    std::array<std::unique_ptr<Alternatives>, kPageBoxes> m_boxes;
};

using PageBoxNumbers = std::array<std::array<qint32, kPageBoxes>, kGradingPages>;

// Everything the grading side keeps for the run: create it once with
// std::make_unique and pass it by reference.
struct GradingState
{
    PageBoxNumbers answerNumber{}; // latest stored answer per page and box; 0 none
    // answerNumber as the start read it (readAnswerNumbers): records above it
    // in the pupil's folder were written by another run since.
    PageBoxNumbers numbersAtStart{};
    PageBoxNumbers progressIndex{}; // answer that the next "経過" shows
    std::array<std::array<BoxStatus, kPageBoxes>, kStatusPages> boxStatus{};
    // Index of the last answer box of each page 0..10 as it was last opened;
    // 0 for pages never opened (the counter file writes one line for those).
    std::array<int, kGradingPages> lastBox{};
    CorrectAnswerTable correct;
};

// Number of alternatives of a box that checking may use: the status value
// limited to 0..24 (a negative or too large count never reaches outside the table).
int usableAlternatives(const GradingState &state, int page, int box);

// True when page/box lie inside the tables (status pages 0..6).
bool validStatusIndex(int page, int box);
bool validNumberIndex(int page, int box);
