#pragma once
// The class table on paper (or in a PDF file when no printer is installed):
// on every page the title, the column heads and the summary row, then the
// pupils in the table's order, each box with its marks, the number of
// answers and the last answer drawn; texts wrap inside their cells; each
// page ends with its number and the date; the chart of the boxes follows on
// a last page. After a PDF file is written, a message says where it is.
#include "markbook/class_data.h"
#include "platform/print_target_ui.h"

#include <functional>

class AnswerPictures;
class MessageBoxes;
class QPrinter;
class QWidget;

// Prints the pupils `pupils` (indices into data.pupils, in order); a failure
// shows "印刷失敗です。Err no=" with its number. True when printed.
bool printClassTable(const ClassData &data, const QList<int> &pupils, AnswerPictures &pictures,
                     QPrinter &printer, MessageBoxes &messages, const QString &title);

// The menu item: the target's printer, or the PDF file the target asks for
// when no printer is installed ("" = cancelled; a file the caller refuses is
// handled in its chooser).
bool printClassTableFromMenu(QWidget *parent, const ClassData &data, const QList<int> &pupils,
                             AnswerPictures &pictures, PrintTarget &target, MessageBoxes &messages,
                             const QString &title);
