#include "markbook/ui/class_table_model.h"

#include "markbook/box_captions.h"

#include <QColor>

ClassTableModel::ClassTableModel(QObject *parent) : QAbstractTableModel(parent) { }

void ClassTableModel::setClass(std::shared_ptr<const ClassData> data)
{
    beginResetModel();
    data_ = std::move(data);
    summaries_ = data_ ? summarize(*data_) : QList<BoxSummary>();
    endResetModel();
}

int ClassTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !data_)
        return 0;
    return int(data_->pupils.size()) + 1;
}

int ClassTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !data_)
        return 0;
    return kFirstBoxColumn + data_->boxCount + 1;
}

int ClassTableModel::boxAt(int column) const
{
    if (!data_ || column < kFirstBoxColumn || column >= kFirstBoxColumn + data_->boxCount)
        return -1;
    return column - kFirstBoxColumn;
}

bool ClassTableModel::isPracticeColumn(int column) const
{
    return data_ && column == kFirstBoxColumn + data_->boxCount;
}

QVariant ClassTableModel::data(const QModelIndex &index, int role) const
{
    if (!data_ || !index.isValid())
        return {};
    const int pupil = pupilAt(index.row());
    const int box = boxAt(index.column());
    const bool practice = isPracticeColumn(index.column());

    if (pupil < 0) {
        if (role == KindRole)
            return box >= 0 ? SummaryBox : Text;
        if (role == Qt::BackgroundRole)
            return QColor(0xFF, 0xFF, 0xE0);
        if (box >= 0) {
            const BoxSummary &s = summaries_[box];
            if (role == Qt::DisplayRole)
                return s.commonWrong.isEmpty() ? summaryCellText(s)
                                               : summaryCellText(s) + QStringLiteral("\n誤: ") +
                                                         commonWrongText(s.commonWrong);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignLeft | Qt::AlignTop);
            if (role == Qt::ToolTipRole)
                return summaryCellText(s) + QStringLiteral("\n多い誤答: ") +
                       commonWrongText(s.commonWrong);
            return {};
        }
        if (role == Qt::DisplayRole && index.column() == kPupilColumn)
            return QStringLiteral("まとめ");
        return {};
    }

    const PupilRow &row = data_->pupils[size_t(pupil)];
    if (box >= 0) {
        const BoxResult &b = row.boxes[size_t(box)];
        switch (role) {
        case KindRole:
            return PupilBox;
        case Qt::DisplayRole:
            return boxCellText(b);
        case Qt::ToolTipRole:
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
    if (practice) {
        if (role == KindRole)
            return PupilPractice;
        if (role == Qt::DisplayRole)
            return row.practicePresent() > 0 ? practiceCellText(row) : QString();
        return {};
    }
    if (role == KindRole)
        return Text;
    if (role == Qt::DisplayRole)
        return index.column() == kPupilColumn ? row.pupil : row.folder;
    if (role == Qt::ToolTipRole && index.column() == kFolderColumn)
        return row.folders.join(QLatin1Char('\n'));
    return {};
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section == 0 ? QVariant(QString()) : QVariant(section);
    if (section == kPupilColumn)
        return QStringLiteral("生徒");
    if (section == kFolderColumn)
        return QStringLiteral("フォルダ");
    if (isPracticeColumn(section))
        return QStringLiteral("解答練習");
    const int box = boxAt(section);
    return box >= 0 ? QVariant(boxCaption(kMarkbookPage, box)) : QVariant();
}
