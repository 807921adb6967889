#pragma once
// Page printing of both programs: the shown page on one sheet, the menu
// "ページ印刷" and the menu "プリンターの設定".
#include "platform/print_target_ui.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class MessageBoxes;

// Prints `page` as displayed, on one page of `printer`, scaled to fit the
// printable area (proportions kept). `printLook(true)` is called before and
// `printLook(false)` after, also on failure (boxes take their borders off and
// back). A failure shows "印刷失敗です。Err no=" with its number and what
// failed; the page stays usable. Returns true when the page was printed.
bool printPage(QWidget *page, QPrinter &printer, MessageBoxes &messages,
               const std::function<void(bool printing)> &printLook = {});

// How the page's PDF file is asked for when no printer is installed.
PdfFileQuestion pagePdfQuestion();

// The menu "ページ印刷": prints a shown page on the target's printer; when no
// printer is installed, into the PDF file the target asks for (cancel prints
// nothing).
bool printPageFromMenu(QWidget *parent, QWidget *page, PrintTarget &target, MessageBoxes &messages,
                       const std::function<void(bool printing)> &printLook = {});

// The menu "プリンターの設定": the choice of the printer with its page setup
// (only the page setup when no printer is installed); the choice applies to
// later printing, cancelling leaves the printer as it was. Returns true on OK.
bool printerSetup(QWidget *parent, QPrinter &printer);
