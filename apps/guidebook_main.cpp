#include "apps/main_windows.h"
#include "shell/ui/program.h"
#include "tutorial/tutorial_shell.h"

int main(int argc, char **argv)
{
    ProgramSpec spec;
    spec.kind = ProgramKind::Guidebook;
    spec.name = QStringLiteral("guidebook");
    spec.title = QStringLiteral("ガイドブック");
    spec.createMainWindow = createGuidebookMainWindow;
    // While drillbook runs, its working files are live: the start leaves them.
    spec.workingFoldersInUse = [] { return drillbookRunning(); };
    return runProgram(argc, argv, spec);
}
