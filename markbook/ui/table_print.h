#pragma once
// The class table on paper (or in a PDF file when no printer is installed):
// the summary row first, then one row per pupil, each box with its mark, the
// number of answers and the last answer drawn; as many pages as needed, the
// column heads on each.
#include "markbook/class_data.h"
#include "platform/print_target_ui.h"

#include <functional>

class AnswerPictures;
class MessageBoxes;
class QPrinter;
class QWidget;

// Prints; a failure shows "印刷失敗です。Err no=" with its number. True when printed.
bool printClassTable(const ClassData &data, AnswerPictures &pictures, QPrinter &printer,
                     MessageBoxes &messages, const QString &title);

// The menu item: the target's printer, or the PDF file the target asks for
// when no printer is installed ("" = cancelled; a file the caller refuses is
// handled in its chooser).
bool printClassTableFromMenu(QWidget *parent, const ClassData &data, AnswerPictures &pictures,
                             PrintTarget &target, MessageBoxes &messages, const QString &title);
