/*
 * Builds every content and record file name as text from a chapter's code and record head plus the
 * page, box and number, with no access to the files themselves.
 */
#include "grading/content_names.h"

QString answerRecordName(Chapter chapter, int page, int box, int n)
{
    // Chapter 361, page 1, box 4, n 3 gives "Yk361_1_4_3.dat".
    return answerRecordPrefix(chapter, page) + QStringLiteral("%1_%2.dat").arg(box).arg(n);
}

QString lastAnswerRecordName(Chapter chapter, int page, int box)
{
    return answerRecordPrefix(chapter, page) + QStringLiteral("%1.dat").arg(box);
}

QString answerRecordPrefix(Chapter chapter)
{
    // The head comes first and the code second, so kTutorialChapter gives "YK00_".
    return chapter.recordHead + chapter.code + QLatin1Char('_');
}

QString answerRecordPrefix(Chapter chapter, int page)
{
    return answerRecordPrefix(chapter) + QString::number(page) + QLatin1Char('_');
}

QString answerCounterName(Chapter chapter)
{
    return QStringLiteral("YKNo_%1.dat").arg(chapter.code);
}

QString pageStatusName(Chapter chapter, int page)
{
    return QStringLiteral("DK%1_%2.dat").arg(chapter.code).arg(page);
}

QString acceptedAnswerName(Chapter chapter, int page, int boxNumber, int alternative,
                           int alternatives)
{
    QString name = QStringLiteral("DA%1_%2_%3").arg(chapter.code).arg(page).arg(boxNumber);
    // The suffix is added for any count other than one, zero included.
    if (alternatives != 1)
        name += QStringLiteral("_%1").arg(alternative);
    return name + QStringLiteral(".dat");
}

QString explanationName(Chapter chapter, int page, int spotNumber)
{
    return QStringLiteral("F%1_%2_%3.rtf").arg(chapter.code).arg(page).arg(spotNumber);
}

QString pageDescriptionName(Chapter chapter, int page)
{
    return QStringLiteral("PG%1_%2.xml").arg(chapter.code).arg(page);
}
