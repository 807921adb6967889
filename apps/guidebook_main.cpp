#include "apps/main_windows.h"
#include "shell/ui/program.h"

int main(int argc, char **argv)
{
    ProgramSpec spec;
    spec.kind = ProgramKind::Guidebook;
    spec.name = QStringLiteral("guidebook");
    spec.title = QStringLiteral("ガイドブック");
    spec.createMainWindow = createGuidebookMainWindow;
    return runProgram(argc, argv, spec);
}
