/*
 * Formats the class table's cells from BoxResult, BoxSummary and PupilRow values. boxCellText puts
 * the mark texts above the attempts text, and boxCellLine flattens that to one line. The remaining
 * functions give short counts and labels.
 */
#include "markbook/cell_texts.h"

#include <QFileInfo>

QString onceMarkText(const BoxResult &box)
{
    return box.correctOnce ? QStringLiteral("○ (一度正解)") : QString();
}

QString lastMarkText(const BoxResult &box)
{
    if (!box.last())
        return QString();
    return box.lastCorrect() ? QStringLiteral("最後 ○") : QStringLiteral("最後 ×");
}

QString attemptsText(const BoxResult &box)
{
    // attempts counts live attempts only. The total with earlier rounds and the empty-record count
    // go in one parenthesis, joined by "、". For example, 3 live and 4 earlier records give "3回（全
    // 7回）".
    QString text = QStringLiteral("%1回").arg(box.attempts);
    QStringList extra;
    if (box.earlierCount() > 0)
        extra.append(QStringLiteral("全 %1回").arg(box.allAttempts()));
    if (box.emptyCount() > 0)
        extra.append(QStringLiteral("空の書き込み %1").arg(box.emptyCount()));
    if (!extra.isEmpty())
        text += QStringLiteral("（%1）").arg(extra.join(QStringLiteral("、")));
    return text;
}

QString boxCellText(const BoxResult &box)
{
    QStringList marks;
    // Empty mark texts are dropped, so a box without the mark and without a last record shows only
    // the attempts line.
    for (const QString &m : {onceMarkText(box), lastMarkText(box)})
        if (!m.isEmpty())
            marks.append(m);
    return marks.isEmpty()
                   ? attemptsText(box)
                   : marks.join(QStringLiteral("　")) + QLatin1Char('\n') + attemptsText(box);
}

QString boxCellLine(const BoxResult &box)
{
    // The newline becomes a full-width space, matching the separator between the two marks.
    return boxCellText(box).replace(QLatin1Char('\n'), QStringLiteral("　"));
}

QString summaryCellText(const BoxSummary &s)
{
    QString text = QStringLiteral("○ %1/%2人 平均 %3回")
                           .arg(s.correctOnce)
                           .arg(s.pupils)
                           .arg(meanText(s.meanAttempts));
    // The mean over answered attempts is appended only when the box has empty records.
    if (s.emptyRecords > 0)
        text += QStringLiteral("（答のある %1回）").arg(meanText(s.meanAnswered));
    return text;
}

QString practiceCellText(const PupilRow &row)
{
    return QStringLiteral("○ %1/%2").arg(row.practiceCorrect()).arg(row.practicePresent());
}

int marksOf(const PupilRow &row)
{
    int n = 0;
    for (const BoxResult &b : row.boxes)
        n += b.correctOnce ? 1 : 0;
    return n;
}

int allAttemptsOf(const PupilRow &row)
{
    int n = 0;
    for (const BoxResult &b : row.boxes)
        n += b.allAttempts();
    return n;
}

QString folderShortName(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    // A path ending in a separator has an empty file name, so the whole folder text is shown
    // instead.
    return name.isEmpty() ? folder : name;
}
