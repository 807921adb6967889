#pragma once
// The two programs' main windows, each loaded by its own file.
#include <QWidget>

struct AppContext;

QWidget *createDrillbookMainWindow(AppContext &ctx);
QWidget *createGuidebookMainWindow(AppContext &ctx);

// drillbook's answer counters: all 0 at start-up, then read from the user's
// counter file while the splash shows.
void resetDrillbookAnswerNumbers(AppContext &ctx);
void readDrillbookAnswerNumbers(AppContext &ctx);
