// drillbook as a program: what the shared start needs to know about it.
#include "apps/main_windows.h"
#include "shell/ui/program.h"

ProgramSpec drillbookProgram()
{
    ProgramSpec spec;
    spec.kind = ProgramKind::Drillbook;
    spec.name = QStringLiteral("drillbook");
    spec.title = QStringLiteral("ドリルブック");
    spec.createMainWindow = createDrillbookMainWindow;
    spec.resetAnswerNumbers = resetDrillbookAnswerNumbers;
    spec.readAnswerNumbers = readDrillbookAnswerNumbers;
    return spec;
}
