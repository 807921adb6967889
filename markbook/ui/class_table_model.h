#pragma once
// The teacher's table: one row per pupil; columns pupil, folder, the number
// of boxes with the mark, all attempts, one per answer box, and the tutorial
// practice. The summary of each column is header data (SummaryRole), shown
// by the header so that it stays in place while the table scrolls.
#include "markbook/cell_texts.h"
#include "markbook/class_data.h"
#include "markbook/report.h"

#include <QAbstractTableModel>
#include <memory>

Q_DECLARE_METATYPE(QList<AnswerCell>)

class ClassTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // CellKind
        CellsRole,                   // QVariant holding the last answer's cells
        SortRole,                    // the key a click on the column's header sorts by
        SummaryRole,                 // header data: the column's summary ("" for none)
    };
    enum CellKind { Text, PupilBox, PupilPractice };
    static constexpr int kPupilColumn = 0;
    static constexpr int kFolderColumn = 1;
    static constexpr int kMarksColumn = 2;    // boxes with the mark
    static constexpr int kAttemptsColumn = 3; // all attempts of every box
    static constexpr int kFirstBoxColumn = 4;

    explicit ClassTableModel(QObject *parent = nullptr);
    void setClass(std::shared_ptr<const ClassData> data);
    std::shared_ptr<const ClassData> classData() const { return m_data; }
    const QList<BoxSummary> &summaries() const { return m_summaries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The pupil of a row (an index into classData()->pupils), -1 for none.
    int pupilAt(int row) const;
    // Box of a column, -1 when the column is not a box.
    int boxAt(int column) const;
    bool isPracticeColumn(int column) const;

private:
    QVariant sortKey(const PupilRow &row, int column) const;
    QString summaryText(int column) const;

    std::shared_ptr<const ClassData> m_data;
    QList<BoxSummary> m_summaries;
};
