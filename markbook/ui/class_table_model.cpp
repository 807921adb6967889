/*
 * Presents ClassData as a table with one row per pupil, in the data's order. There are four fixed
 * text columns, one column per box, and a final practice column. setClass replaces the data and
 * recomputes the per-box summaries inside a model reset. data answers the display, tooltip, kind,
 * cells and sort roles. headerData serves captions, summary texts and box tooltips from
 * m_summaries.
 */
#include "markbook/ui/class_table_model.h"

#include "markbook/box_captions.h"

#include <QColor>

ClassTableModel::ClassTableModel(QObject *parent) : QAbstractTableModel(parent) { }

void ClassTableModel::setClass(std::shared_ptr<const ClassData> data)
{
    beginResetModel();
    m_data = std::move(data);
    // Summaries are computed once per class so that header queries only read them; null data
    // clears them.
    m_summaries = m_data ? summarize(*m_data) : QList<BoxSummary>();
    endResetModel();
}

int ClassTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_data)
        return 0;
    return int(m_data->pupils.size());
}

int ClassTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_data)
        return 0;
    // The final +1 is the practice column: 10 boxes give 4 + 10 + 1 = 15 columns.
    return kFirstBoxColumn + m_data->boxCount + 1;
}

int ClassTableModel::pupilAt(int row) const
{
    // The row number is itself the pupil index; any reordering is left to the proxy.
    return m_data && row >= 0 && row < int(m_data->pupils.size()) ? row : -1;
}

int ClassTableModel::boxAt(int column) const
{
    if (!m_data || column < kFirstBoxColumn || column >= kFirstBoxColumn + m_data->boxCount)
        return -1;
    return column - kFirstBoxColumn;
}

bool ClassTableModel::isPracticeColumn(int column) const
{
    return m_data && column == kFirstBoxColumn + m_data->boxCount;
}

QVariant ClassTableModel::sortKey(const PupilRow &row, int column) const
{
    const int box = boxAt(column);
    if (box >= 0) {
        // the mark first, then the last answer's judgement, then the attempts
        const BoxResult &b = row.boxes[size_t(box)];
        // Fields are packed so that correctOnce outranks lastCorrect, which outranks the attempts
        // in the low 32 bits. For example, a mark, a last answer correct and 3 attempts give 2^40
        // + 2^32 + 3.
        return (qint64(b.correctOnce) << 40) | (qint64(b.lastCorrect()) << 32) |
               qint64(b.allAttempts());
    }
    switch (column) {
    case kFolderColumn:
        return row.folder;
    case kMarksColumn:
        return marksOf(row);
    case kAttemptsColumn:
        return allAttemptsOf(row);
    default:
        break;
    }
    if (isPracticeColumn(column))
        return row.practiceCorrect() * 100 + row.practicePresent();
    // The pupil column, and any other column not handled above, sorts by the name.
    return row.pupil;
}

QVariant ClassTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_data || !index.isValid() || pupilAt(index.row()) < 0)
        return {};
    const PupilRow &row = m_data->pupils[size_t(index.row())];
    const int column = index.column();
    if (role == SortRole)
        return sortKey(row, column);
    const int box = boxAt(column);
    if (box >= 0) {
        const BoxResult &b = row.boxes[size_t(box)];
        switch (role) {
        case KindRole:
            return PupilBox;
        case Qt::DisplayRole:
            return boxCellText(b);
        case Qt::ToolTipRole:
            // The tooltip names the last answer and its ○ or × only when a last answer exists.
            return b.last() ? QStringLiteral("最後の答: %1（%2）")
                                      .arg(b.lastLinear(), b.lastCorrect() ? QStringLiteral("○")
                                                                           : QStringLiteral("×"))
                            : QStringLiteral("答がありません");
        case CellsRole:
            return QVariant::fromValue(b.lastCells);
        default:
            return {};
        }
    }
    if (isPracticeColumn(column)) {
        if (role == KindRole)
            return PupilPractice;
        if (role == Qt::DisplayRole)
            return row.practicePresent() > 0 ? practiceCellText(row) : QString();
        return {};
    }
    if (role == KindRole)
        return Text;
    if (role == Qt::DisplayRole) {
        switch (column) {
        case kPupilColumn:
            return row.pupil;
        case kFolderColumn:
            return folderShortName(row.folder);
        case kMarksColumn:
            return QStringLiteral("○ %1/%2").arg(marksOf(row)).arg(row.boxes.size());
        case kAttemptsColumn:
            return allAttemptsOf(row);
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && column == kFolderColumn)
        return row.folders.join(QLatin1Char('\n'));
    if (role == Qt::TextAlignmentRole && (column == kMarksColumn || column == kAttemptsColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QString ClassTableModel::summaryText(int column) const
{
    if (!m_data)
        return QString();
    const int box = boxAt(column);
    if (box >= 0) {
        // m_summaries is indexed by box, in the order summarize returned it in setClass.
        const BoxSummary &s = m_summaries[box];
        return summaryBoxText(s, QStringLiteral("\n誤: "));
    }
    if (column == kPupilColumn)
        return QStringLiteral("まとめ\n%1 人").arg(m_data->pupils.size());
    if (column == kMarksColumn) {
        int all = 0;
        // Only pupils with the mark in every box are counted.
        for (const PupilRow &row : m_data->pupils)
            all += marksOf(row) == m_data->boxCount ? 1 : 0;
        return QStringLiteral("全部○ %1人").arg(all);
    }
    return QString();
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Row headers count from 1.
    if (o == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == SummaryRole)
        return summaryText(section);
    if (role == Qt::ToolTipRole) {
        const int box = boxAt(section);
        if (box < 0)
            return {};
        // The same-value line appears only when sameValue is above zero.
        const BoxSummary &s = m_summaries[box];
        return summaryCellText(s) +
               (s.sameValue > 0 ? QLatin1Char('\n') + sameValueText(s) : QString()) +
               QStringLiteral("\n多い誤答: ") + commonWrongValueText(s.commonWrong);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kPupilColumn:
        return QStringLiteral("生徒");
    case kFolderColumn:
        return QStringLiteral("フォルダ");
    case kMarksColumn:
        return QStringLiteral("○の数");
    case kAttemptsColumn:
        return QStringLiteral("回数");
    default:
        break;
    }
    if (isPracticeColumn(section))
        return QStringLiteral("解答練習");
    const int box = boxAt(section);
    // A box caption is given only while data is set.
    return box >= 0 && m_data ? QVariant(boxCaption(m_data->boxCaptions, box)) : QVariant();
}
