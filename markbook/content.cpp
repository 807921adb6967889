/*
 * Loads what markbook judges one page of the chapter against: the page file's box captions, the
 * box statuses, the accepted answers and the tutorial practice set. Each loader's failure becomes
 * a Problem in the result, and loading goes on. contentPaths builds the SessionPaths from
 * ProgramDir and a CDROM entry found in it. markbookPages uses the same paths to list which pages
 * have a page file. The loaders' message boxes go to CollectedMessages, which stores each text and
 * answers it without a person.
 */
#include "markbook/content.h"

#include "grading/checking.h"
#include "grading/content_names.h"
#include "grading/page_file.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "core/session.h"
#include "tutorial/practice.h"

#include <algorithm>

namespace {

// Collects what the loaders would tell the pupil, as problems for the teacher.
class CollectedMessages : public MessageBoxes
{
public:
    QStringList texts;
    // Stores the text. It answers No to a Yes/No question, Ok to an Ok box and Cancel to anything
    // else, so no loader waits for a reply.
    MsgResult ask(const QString &text, MsgButtons buttons, MsgIcon) override
    {
        texts.append(text);
        return buttons == MsgButtons::YesNo ? MsgResult::No
               : buttons == MsgButtons::Ok  ? MsgResult::Ok
                                            : MsgResult::Cancel;
    }
};

} // namespace

MarkbookContent::MarkbookContent() = default;
MarkbookContent::~MarkbookContent() = default;
MarkbookContent::MarkbookContent(MarkbookContent &&) noexcept = default;
MarkbookContent &MarkbookContent::operator=(MarkbookContent &&) noexcept = default;

namespace {

SessionPaths contentPaths(const QString &programDir)
{
    SessionPaths paths;
    paths.programDir = programDir;
    // When no CDROM entry is found, the plain ProgramDir + "/CDROM" path is used all the same.
    const QString cdrom = findEntry(programDir, QStringLiteral("CDROM"));
    paths.contentRoot = cdrom.isEmpty() ? programDir + QStringLiteral("/CDROM") : cdrom;
    // No TempDir: a pupil's working copy must never stand in for the template.
    return paths;
}

} // namespace

QList<int> markbookPages(const QString &programDir)
{
    const SessionPaths paths = contentPaths(programDir);
    // The first page is listed even without its page file; each later page only when findDataFile
    // finds its page file.
    QList<int> pages{kMarkbookPage};
    for (int p = kMarkbookPage + 1; p <= kMarkbookLastPage; ++p)
        if (!findDataFile(paths.programDir, paths.contentRoot,
                          pageDescriptionName(kProblemChapter, p))
                     .isEmpty())
            pages.append(p);
    return pages;
}

MarkbookContent loadMarkbookContent(const QString &programDir, int pageNumber)
{
    MarkbookContent content;
    // A page out of range is pulled back into it: 0 becomes kMarkbookPage, 9 becomes
    // kMarkbookLastPage.
    content.page = std::clamp(pageNumber, kMarkbookPage, kMarkbookLastPage);
    content.grading = std::make_unique<GradingState>();
    content.practice = std::make_unique<PracticeSet>();
    const SessionPaths paths = contentPaths(programDir);

    GradingState &g = *content.grading;
    const QString pageName = pageDescriptionName(kProblemChapter, content.page);
    const QString pagePath = findDataFile(paths.programDir, paths.contentRoot, pageName);
    // When the file is not found, the bare name is read instead, and any problem then names that
    // file.
    const PageReadResult page = readPageFile(pagePath.isEmpty() ? pageName : pagePath);
    if (page.ok()) {
        for (const PageBox &b : page.page.boxes)
            content.boxCaptions.append(b.caption);
    } else {
        // Only the reader's first problem is reported, with its line and column.
        content.problems.append(
                {pagePath.isEmpty() ? pageName : pagePath,
                 QStringLiteral("問題ページのファイルを読めません（%1 行 %2 列: %3）")
                         .arg(page.problems.first().line)
                         .arg(page.problems.first().column)
                         .arg(page.problems.first().message)});
    }
    const bool statuses = loadBoxStatus(g, paths, content.page);
    if (!content.boxCaptions.isEmpty()) {
        content.boxCount = int(content.boxCaptions.size());
    } else if (statuses) {
        int lines = 0;
        while (lines < kPageBoxes && !g.boxStatus[content.page][lines].tag.isEmpty())
            ++lines;
        content.boxCount = std::max(1, lines);
    }
    if (!statuses)
        content.problems.append(
                {boxStatusFileName(content.page),
                 QStringLiteral("問題ページのファイルがありません（箱は %1 個とします）")
                         .arg(content.boxCount)});
    CollectedMessages messages;
    // The last argument is the last box's index: 4 boxes give 3.
    loadCorrectAnswers(g, paths, messages, content.page, content.boxCount - 1);
    for (const QString &t : messages.texts)
        content.problems.append({QString(), t});

    CollectedMessages practiceMessages;
    // Only PracticeLoad::Loaded counts as loaded. The practice loader's messages are filed under
    // the practice status file's name.
    content.practiceLoaded = loadPracticeSet(paths, practiceMessages, *content.practice, true) ==
                             PracticeLoad::Loaded;
    for (const QString &t : practiceMessages.texts)
        content.problems.append({practiceStatusFileName(), t});
    return content;
}
