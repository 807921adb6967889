#pragma once
#include <QString>

// One symbol of an answer. Fields 1 to 5 are the content (copied when cells
// move); the rest is derived by the layout.
struct AnswerCell
{
    QString symbol;   // "" never written, " " placeholder, "|" is the comma
    QString position; // "futuu", "bunbo", "bunsi"
    bool exponent = false;
    bool inRoot = false;
    bool tallRoot = false;
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 fontSize = 0;
};

inline void copyCellContent(AnswerCell &to, const AnswerCell &from)
{
    to.symbol = from.symbol;
    to.position = from.position;
    to.exponent = from.exponent;
    to.inRoot = from.inRoot;
    to.tallRoot = from.tallRoot;
}

inline const char *kFutuu = "futuu";
inline const char *kBunbo = "bunbo";
inline const char *kBunsi = "bunsi";
