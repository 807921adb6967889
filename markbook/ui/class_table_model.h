#pragma once
// The teacher's table: a summary row on top, then one row per pupil; columns
// pupil, folder, one per answer box, and the tutorial practice.
#include "markbook/class_data.h"
#include "markbook/cell_texts.h"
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
    };
    enum CellKind { Text, SummaryBox, PupilBox, PupilPractice };
    static constexpr int kPupilColumn = 0;
    static constexpr int kFolderColumn = 1;
    static constexpr int kFirstBoxColumn = 2;

    explicit ClassTableModel(QObject *parent = nullptr);
    void setClass(std::shared_ptr<const ClassData> data);
    std::shared_ptr<const ClassData> classData() const { return data_; }
    const QList<BoxSummary> &summaries() const { return summaries_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // -1 for the summary row.
    int pupilAt(int row) const { return row - 1; }
    // Box of a column, -1 when the column is not a box.
    int boxAt(int column) const;
    bool isPracticeColumn(int column) const;

private:
    std::shared_ptr<const ClassData> data_;
    QList<BoxSummary> summaries_;
};
