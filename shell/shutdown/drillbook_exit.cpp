/*
 * Builds drillbook's exit context and writes its answer counter file. The hooks set in
 * drillbookExitContext capture the session, platform and grading state by reference, so all three
 * must outlive the returned context.
 */
#include "shell/shutdown/drillbook_exit.h"

#include "grading/records.h"
#include "grading/tables.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "core/session.h"
#include "shell/storage.h"

#include <memory>

bool writeClaimedCounterFile(const GradingState &grading, const QString &folder,
                             const CounterClaim &claim)
{
    if (folder.isEmpty() || !folderExists(folder))
        return false;
    auto claimed = std::make_unique<GradingState>();
    claimed->lastBox = grading.lastBox;
    for (int page = 0; page < kGradingPages; ++page) {
        for (int box = 0; box < kPageBoxes; ++box) {
            const qint32 n = grading.answerNumber[page][box];
            // An empty claim writes the numbers in memory unchanged.
            claimed->answerNumber[page][box] = claim ? claim(page, box, n) : n;
        }
    }
    // The copy in `claimed`, not the live grading state, is what gets formatted, so the numbers in
    // memory stay unclaimed.
    return writeFileAtomic(entryForWrite(folder, answerCounterFileName()),
                           formatAnswerCounterFile(*claimed));
}

ExitContext drillbookExitContext(Session &session, Platform &platform, const GradingState &grading)
{
    ExitContext ctx(session, platform);
    ctx.recheckMedia = [&session, &platform] { recheckMedia(session, platform); };
    ctx.writeCounterFile = [&grading](const QString &folder, const CounterClaim &claim) {
        return writeClaimedCounterFile(grading, folder, claim);
    };
    ctx.counterFileName = answerCounterFileName();
    ctx.numberAtStart = [&grading](int page, int box) -> qint32 {
        // Boxes outside validNumberIndex read as 0 instead of indexing the table.
        return validNumberIndex(page, box) ? grading.numbersAtStart[page][box] : 0;
    };
    return ctx;
}
