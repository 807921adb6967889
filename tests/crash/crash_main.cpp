// drillbook for the crash test: the real program, started exactly as the
// installed one, with the scripted pupil of crash_drillbook.cpp typing.
#include "apps/main_windows.h"
#include "shell/ui/program.h"

int main(int argc, char **argv)
{
    return runProgram(argc, argv, drillbookProgram());
}
