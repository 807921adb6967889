/*
 * Decides whether a pupil row passes a table filter, names that filter for the menu, and builds
 * the menu itself. A filter is a kind plus a box index that only the per-box kinds read, and
 * pupilMatches rejects a row when that index lies outside the row's boxes rather than reading past
 * them.
 */
#include "markbook/pupil_filter.h"

#include "markbook/box_captions.h"

#include <algorithm>

bool pupilMatches(const PupilRow &row, const PupilFilter &filter)
{
    const auto &boxes = row.boxes;
    const bool boxValid = filter.box >= 0 && size_t(filter.box) < boxes.size();
    switch (filter.kind) {
    case PupilFilterKind::All:
        return true;
    case PupilFilterKind::AllMarks:
        // A row with no boxes fails here, and SomeMarkMissing also fails on it, since any_of over
        // nothing is false.
        return !boxes.empty() && std::all_of(boxes.begin(), boxes.end(),
                                             [](const BoxResult &b) { return b.correctOnce; });
    case PupilFilterKind::SomeMarkMissing:
        return std::any_of(boxes.begin(), boxes.end(),
                           [](const BoxResult &b) { return !b.correctOnce; });
    case PupilFilterKind::NotAnswered:
        return boxValid && boxes[size_t(filter.box)].attempts == 0;
    case PupilFilterKind::NoMark:
        return boxValid && !boxes[size_t(filter.box)].correctOnce;
    case PupilFilterKind::LastWrong: {
        if (!boxValid)
            return false;
        const BoxResult &b = boxes[size_t(filter.box)];
        // A box whose last() is false never matches, whatever lastCorrect() would say.
        return b.last() && !b.lastCorrect();
    }
    }
    // A kind value outside the enum is treated like All.
    return true;
}

QString filterText(const PupilFilter &filter)
{
    const QString box = boxCaption(kMarkbookPage, filter.box);
    switch (filter.kind) {
    case PupilFilterKind::All:
        return QStringLiteral("全員");
    case PupilFilterKind::AllMarks:
        return QStringLiteral("全部の問に○がある生徒");
    case PupilFilterKind::SomeMarkMissing:
        return QStringLiteral("○のない問がある生徒");
    case PupilFilterKind::NotAnswered:
        return QStringLiteral("%1 に答えていない生徒").arg(box);
    case PupilFilterKind::NoMark:
        return QStringLiteral("%1 に○がない生徒").arg(box);
    case PupilFilterKind::LastWrong:
        return QStringLiteral("%1 の最後の答が×の生徒").arg(box);
    }
    return QString();
}

QList<PupilFilter> filterChoices(int boxCount)
{
    QList<PupilFilter> out{{PupilFilterKind::All, -1},
                           {PupilFilterKind::AllMarks, -1},
                           {PupilFilterKind::SomeMarkMissing, -1}};
    // The menu is grouped by kind, not by box: for boxCount 2 it runs All, AllMarks,
    // SomeMarkMissing, NotAnswered 0 and 1, NoMark 0 and 1, LastWrong 0 and 1.
    for (const PupilFilterKind kind :
         {PupilFilterKind::NotAnswered, PupilFilterKind::NoMark, PupilFilterKind::LastWrong})
        for (int b = 0; b < boxCount; ++b)
            out.append({kind, b});
    return out;
}
