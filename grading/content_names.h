#pragma once
// The names of every content and record file, built in one place from the
// chapter, page, box and number. A chapter is a value: its code ("361" for
// the problem pages, "00" for the usage tutorial) and the spelling of its
// record names' head ("Yk361_...", "YK00_...", as the installed copies and
// the pupils' folders have them).
#include <QLatin1StringView>
#include <QString>

struct Chapter
{
    QLatin1StringView code;
    QLatin1StringView recordHead;
};

inline constexpr Chapter kProblemChapter{QLatin1StringView("361"), QLatin1StringView("Yk")};
inline constexpr Chapter kTutorialChapter{QLatin1StringView("00"), QLatin1StringView("YK")};

// "Yk361_1_4_3.dat": answer n of a box of a page.
QString answerRecordName(Chapter chapter, int page, int box, int n);
// "YK00_4_3.dat": the one answer kept of a box (the tutorial's question).
QString lastAnswerRecordName(Chapter chapter, int page, int box);
// "Yk361_": what every answer record of the chapter begins with;
// "Yk361_1_" with a page.
QString answerRecordPrefix(Chapter chapter);
QString answerRecordPrefix(Chapter chapter, int page);
// "YKNo_361.dat": the answer counter.
QString answerCounterName(Chapter chapter);
// "DK361_1.dat": the status of a page's boxes.
QString pageStatusName(Chapter chapter, int page);
// "DA361_1_4.dat" or "DA361_1_4_2.dat": accepted answer `alternative` of
// box number `boxNumber` (counted from 1); the suffix only when the box has
// other than one accepted answer.
QString acceptedAnswerName(Chapter chapter, int page, int boxNumber, int alternative,
                           int alternatives);
// "F361_1_2.rtf": the explanation of hot spot number `spotNumber` (from 1).
QString explanationName(Chapter chapter, int page, int spotNumber);
// "PG361_1.xml": the description of a problem page.
QString pageDescriptionName(Chapter chapter, int page);
