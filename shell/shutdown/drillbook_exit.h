#pragma once
// The exit of drillbook wired to its media check (recheckMedia) and to the
// answer counter file of the grading tables. The main window adds its
// progress window, unloadWindows and lightExitButton, then calls
// requestExit() from its close handler:
//
//     ExitContext ctx = drillbookExitContext(session, platform, grading);
//     ctx.progress = &progressWindow;              // CopyProgressDialog
//     ctx.unloadWindows = [this] { unloadOtherWindows(); };
//     ctx.lightExitButton = [this](bool lit) { lightButton(Command6, lit); };
//     if (!requestExit(ctx)) event->ignore();
#include "shell/shutdown/shutdown.h"

struct GradingState;

ExitContext drillbookExitContext(Session &session, Platform &platform, const GradingState &grading);

// Writes folder + "/YKNo_361.dat" atomically from the answer numbers in
// memory, each passed through `claim`. False when it could not be written.
bool writeClaimedCounterFile(const GradingState &grading, const QString &folder,
                             const CounterClaim &claim);
