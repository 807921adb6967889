// drillbook's answer counters at start-up.
#include "apps/main_windows.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "platform/files.h"
#include "shell/startup.h"
#include "shell/ui/app_context.h"

void resetDrillbookAnswerNumbers(AppContext &ctx)
{
    if (!ctx.grading)
        ctx.grading = std::make_shared<GradingState>();
    for (int page = 0; page <= 6 && page < kGradingPages; ++page)
        ctx.grading->answerNumber[size_t(page)].fill(0);
}

void readDrillbookAnswerNumbers(AppContext &ctx)
{
    if (!ctx.grading)
        resetDrillbookAnswerNumbers(ctx);
    if (fileExists(AnswerCounterFilePath(ctx.session)))
        readAnswerNumbers(*ctx.grading, ctx.session);
}
