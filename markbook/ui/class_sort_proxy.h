#pragma once
// The table as shown: pupils sorted by the clicked column (pupils in the
// class's order: numbers as numbers; the other columns by their sort key)
// and filtered by a PupilFilter.
#include "markbook/pupil_filter.h"

#include <QSortFilterProxyModel>

class ClassTableModel;

class ClassSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit ClassSortProxy(ClassTableModel *source, QObject *parent = nullptr);

    void setPupilFilter(const PupilFilter &filter);
    const PupilFilter &pupilFilter() const { return m_filter; }
    // The pupils shown, in the table's order (indices into the class's pupils).
    QList<int> pupilsShown() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    ClassTableModel *m_source;
    PupilFilter m_filter;
};
