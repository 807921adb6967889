#include "markbook/ui/class_sort_proxy.h"

#include "markbook/ui/class_table_model.h"

ClassSortProxy::ClassSortProxy(ClassTableModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), source_(source)
{
    setSourceModel(source);
    setSortRole(ClassTableModel::SortRole);
}

void ClassSortProxy::setPupilFilter(const PupilFilter &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    invalidateFilter();
}

QList<int> ClassSortProxy::pupilsShown() const
{
    QList<int> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        out.append(source_->pupilAt(mapToSource(index(r, 0)).row()));
    return out;
}

bool ClassSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto data = source_->classData();
    const int pupil = source_->pupilAt(sourceRow);
    return data && pupil >= 0 && pupilMatches(data->pupils[size_t(pupil)], filter_);
}

bool ClassSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(ClassTableModel::SortRole);
    const QVariant b = right.data(ClassTableModel::SortRole);
    if (left.column() == ClassTableModel::kPupilColumn) {
        const QString pa = a.toString(), pb = b.toString();
        return pupilBefore(pa, pb);
    }
    if (a != b)
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    // equal keys: the class's order, so that the order is stable and plain
    return left.row() < right.row();
}
