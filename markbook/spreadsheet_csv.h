#pragma once
// CSV files the window writes, for spreadsheets as Japanese schools use
// them: UTF-8 with a byte-order mark and CR LF line ends (the command-line
// forms stay UTF-8 without a mark, LF, for scripts). Besides the two long
// forms, the table itself: one row per pupil, one column per box.
#include "markbook/class_data.h"

#include <QByteArray>
#include <QList>

// A CSV text with LF line ends as a spreadsheet file.
QByteArray forSpreadsheet(const QByteArray &csv);

// The table as shown: the captions, the summary row ("まとめ"), then the
// pupils in `pupils` order (indices into data.pupils): pupil, folder, boxes
// with the mark, all attempts, each box's cell on one line, the practice.
QByteArray tableCsv(const ClassData &data, const QList<int> &pupils);
