#pragma once
// The installed teaching content markbook judges against: the page file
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

    std::unique_ptr<GradingState> grading; // page 1: statuses and accepted answers
    std::unique_ptr<PracticeSet> practice; // the tutorial's twenty questions
    bool practiceLoaded = false;
    int boxCount = kDefaultBoxCount;
    QStringList boxCaptions; // from the page file; empty when it cannot be read
    QList<Problem> problems; // missing content files
};

MarkbookContent loadMarkbookContent(const QString &programDir);
