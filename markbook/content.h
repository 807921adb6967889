#pragma once
// The installed teaching content markbook judges against, one page of the
// chapter at a time: the page file
// (number of boxes and their captions; the status template when the page
// file cannot be read), the accepted answers per box and the tutorial practice's
// accepted answers. Read once at start, from ProgramDir/data, else
// ProgramDir/CDROM/data, exactly as drillbook and guidebook find them.
#include "markbook/class_data.h"

#include <memory>

struct GradingState;
struct PracticeSet;

struct MarkbookContent
{
    MarkbookContent();
    ~MarkbookContent();
    MarkbookContent(MarkbookContent &&) noexcept;
    MarkbookContent &operator=(MarkbookContent &&) noexcept;

    int page = kMarkbookPage;              // the chapter's page judged
    std::unique_ptr<GradingState> grading; // that page's statuses and accepted answers
    std::unique_ptr<PracticeSet> practice; // the tutorial's twenty questions
    bool practiceLoaded = false;
    int boxCount = kDefaultBoxCount;
    QStringList boxCaptions; // from the page file; empty when it cannot be read
    QList<Problem> problems; // missing content files
};

// The content of page `page` (1..6) of the chapter.
MarkbookContent loadMarkbookContent(const QString &programDir, int page = kMarkbookPage);

// The chapter's pages the content has: page 1, and each page 2..6 whose page
// file is installed.
QList<int> markbookPages(const QString &programDir);
