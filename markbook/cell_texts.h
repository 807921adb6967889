#pragma once
// The texts of the class table, shared by the window, its print-out and the
// export "as the table".
#include "markbook/class_data.h"
#include "markbook/report.h"

// "○ (一度正解)" when the saved mark is set (the box was once answered
// right), else "".
QString onceMarkText(const BoxResult &box);
// The last answer's own judgement: "最後 ○", "最後 ×"; "" without a last answer.
QString lastMarkText(const BoxResult &box);
// "3回", with the records of earlier rounds "3回（全 7回）", with empty
// records "3回（空の書き込み 1）".
QString attemptsText(const BoxResult &box);
// The cell: the marks on the first line, the attempts on the second.
QString boxCellText(const BoxResult &box);
// The same on one line, for a spreadsheet cell.
QString boxCellLine(const BoxResult &box);

// "○ 12/30人 平均 2.5回（答のある 2.1回）"
QString summaryCellText(const BoxSummary &s);
// "○ 15/18"
QString practiceCellText(const PupilRow &row);

// The boxes of a pupil with the mark, and all attempts of every box.
int marksOf(const PupilRow &row);
int allAttemptsOf(const PupilRow &row);
// The folder column's text: the folder's own name.
QString folderShortName(const QString &folder);
