#pragma once
// Files of answers as the programs write them (code page 932, CR LF), for
// the tests that need a made-up installation or pupil's folder.
#include "file_bytes.h"
#include "answer/answer_cell.h"
#include "grading/line_formats.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// A cell from a compact spec: symbol, then optional flags
// "b" bunbo, "s" bunsi, "e" exponent, "r" inRoot. Example: cell("2", "br").
inline AnswerCell cell(const QString &symbol, const QString &flags = QString())
{
    AnswerCell c;
    c.symbol = symbol;
    c.level = flags.contains(QLatin1Char('b'))   ? CellLevel::Denominator
              : flags.contains(QLatin1Char('s')) ? CellLevel::Numerator
                                                 : CellLevel::Normal;
    c.exponent = flags.contains(QLatin1Char('e'));
    c.inRoot = flags.contains(QLatin1Char('r'));
    return c;
}

// The lines of an accepted-answer / record file for a row of cells.
inline QByteArray recordBytes(const QList<AnswerCell> &cells)
{
    return formatAnswerRecord(cells);
}
