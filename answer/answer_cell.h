#pragma once
#include <QString>

// The writing level of a cell: the normal line, or the denominator or
// numerator of a fraction. `None` is a cell never written, or one read from a
// file whose level word is none of the three; it equals no written level.
// The words stored in files exist only where files are read and written
// (grading/line_formats.h).
enum class CellLevel { None, Normal, Denominator, Numerator };

inline bool inFraction(CellLevel level)
{
    return level == CellLevel::Denominator || level == CellLevel::Numerator;
}

// One symbol of an answer. Fields 1 to 5 are the content (copied when cells
// move); the rest is derived by the layout.
struct AnswerCell
{
    QString symbol; // "" never written, " " placeholder, "|" is the comma
    CellLevel level = CellLevel::None;
    bool exponent = false;
    bool inRoot = false;
    bool tallRoot = false;
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 fontSize = 0;
};

// The content fields of one cell, as stored in an answer record or an
// accepted-answer file.
struct StoredCell
{
    QString symbol;
    CellLevel level = CellLevel::None;
    bool exponent = false;
    bool inRoot = false;
};

// A cell after the end of a stored answer, as restoring the answer leaves
// it: empty, on the normal line, at the box's font size. The tall-root flag
// is left to the caller.
inline void blankCellAfterAnswer(AnswerCell &c)
{
    c.symbol.clear();
    c.fontSize = 16;
    c.level = CellLevel::Normal;
    c.exponent = false;
    c.inRoot = false;
}

inline void copyCellContent(AnswerCell &to, const AnswerCell &from)
{
    to.symbol = from.symbol;
    to.level = from.level;
    to.exponent = from.exponent;
    to.inRoot = from.inRoot;
    to.tallRoot = from.tallRoot;
}
