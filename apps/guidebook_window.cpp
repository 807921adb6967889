// guidebook's main window: the usage tutorial with its four pages.
#include "apps/main_windows.h"
#include "shell/ui/app_context.h"
#include "tutorial/ui/main_window.h"

QWidget *createGuidebookMainWindow(AppContext &ctx)
{
    return createTutorialMainWindow(ctx.session, ctx.platform);
}
