#pragma once
// The entry point shared by both programs: start-up, then the splash window
// (drillbook) and the main window.
#include "shell/startup.h"

#include <QString>
#include <functional>

class QWidget;
struct AppContext;

// What each program hands in from apps/: plain data and providers (set
// once, called by runProgram at fixed steps). The factory and the question
// answer something, and the counter steps run in a set order inside the
// start-up, so none of them is a signal.
struct ProgramSpec
{
    ProgramKind kind = ProgramKind::Drillbook;
    QString name;  // "drillbook": lock file
    QString title; // "ドリルブック": captions
    // Loads the main window (not yet shown).
    std::function<QWidget *(AppContext &)> createMainWindow;
    // drillbook: answer counters set to 0 (start-up) and read from the user's
    // counter file once the splash shows.
    std::function<void(AppContext &)> resetAnswerNumbers;
    std::function<void(AppContext &)> readAnswerNumbers;
    // guidebook: drillbook is running (its working files are live).
    std::function<bool()> workingFoldersInUse;
};

int runProgram(int argc, char **argv, const ProgramSpec &spec);
