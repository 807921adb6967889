/*
 * Starts drillbook by passing its program description to the shared start-up.
 */
#include "apps/main_windows.h"
#include "shell/ui/program.h"

int main(int argc, char **argv)
{
    return runProgram(argc, argv, drillbookProgram());
}
