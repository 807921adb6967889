#pragma once
// The two programs' main windows, each loaded by its own file.
#include <QWidget>

struct AppContext;
struct ProgramSpec;
struct Session;
struct Platform;
class DrillbookMainWindow;
class Explanations;

QWidget *createDrillbookMainWindow(AppContext &ctx);
QWidget *createGuidebookMainWindow(AppContext &ctx);

// Connects drillbook's main window and the program's explanations: hot spots
// and "項目の検索" open them, the exit closes them, a closed explanation
// window gives the focus back to the page, which asks whether the index shows.
void connectDrillbookExplanations(DrillbookMainWindow *window, Explanations *explanations,
                                  Session &session, Platform &platform);

// drillbook's answer counters: all 0 at start-up, then read from the user's
// counter file while the splash shows.
void resetDrillbookAnswerNumbers(AppContext &ctx);
void readDrillbookAnswerNumbers(AppContext &ctx);

// drillbook as a program: its name, title, main window and answer counters
// (the installed program and the crash test's driver start the same one).
ProgramSpec drillbookProgram();
