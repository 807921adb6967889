// drillbook's answer counters at start-up.
#include "apps/main_windows.h"
#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "grading/tables.h"
#include "platform/files.h"
#include "shell/startup.h"
#include "shell/ui/app_context.h"

void resetDrillbookAnswerNumbers(AppContext &ctx)
{
    if (!ctx.grading)
        ctx.grading = std::make_shared<GradingState>();
    resetAnswerNumbers(*ctx.grading);
}

void readDrillbookAnswerNumbers(AppContext &ctx)
{
    if (!ctx.grading)
        resetDrillbookAnswerNumbers(ctx);
    // Also without a counter file of the pupil's: records that a run of this
    // pupil left in the working folders count (a page opened without its
    // first load must not number a new answer over them).
    readAnswerNumbers(*ctx.grading, ctx.session);
}
