/*
 * Sorts and filters the rows of a ClassTableModel. Filtering applies pupilMatches to the pupil of
 * each source row. Sorting compares the model's SortRole values, with pupil names compared through
 * pupilBefore. pupilsShown maps the visible rows back to pupil indices in the order they are
 * shown.
 */
#include "markbook/ui/class_sort_proxy.h"

#include "markbook/ui/class_table_model.h"

ClassSortProxy::ClassSortProxy(ClassTableModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
    setSortRole(ClassTableModel::SortRole);
}

void ClassSortProxy::setPupilFilter(const PupilFilter &filter)
{
    // An equal filter leaves the current filtering in place.
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateFilter();
}

QList<int> ClassSortProxy::pupilsShown() const
{
    QList<int> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        out.append(m_source->pupilAt(mapToSource(index(r, 0)).row()));
    return out;
}

bool ClassSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto data = m_source->classData();
    const int pupil = m_source->pupilAt(sourceRow);
    // Rows are rejected when there is no class data or the row has no pupil.
    return data && pupil >= 0 && pupilMatches(data->pupils[size_t(pupil)], m_filter);
}

bool ClassSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(ClassTableModel::SortRole);
    const QVariant b = right.data(ClassTableModel::SortRole);
    // The pupil column is compared by pupilBefore on the name text, not by QVariant order.
    if (left.column() == ClassTableModel::kPupilColumn) {
        const QString pa = a.toString(), pb = b.toString();
        return pupilBefore(pa, pb);
    }
    if (a != b)
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    // equal keys: the class's order, so that the order is stable and plain
    return left.row() < right.row();
}
