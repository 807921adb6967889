// The real start-up of drillbook for the window tests, in a file of its own:
// the start-up's header and the page's layout header both name the twips
// scale.
#include "startup_driver.h"

#include "shell/startup.h"

bool startDrillbookAs(Session &session, Platform &platform, const QString &number,
                      const std::function<void()> &resetAnswerNumbers)
{
    StartupHooks hooks;
    hooks.askUserNumber = [number] { return number; };
    hooks.resetAnswerNumbers = resetAnswerNumbers;
    return runStartup(session, platform, ProgramKind::Drillbook, hooks) == StartupOutcome::Continue;
}
