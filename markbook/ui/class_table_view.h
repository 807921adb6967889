#pragma once
// The class table's view: the pupil column stays in place while the table
// scrolls sideways (a second view over the same model and selection, laid
// over the first column), and the header carries each column's summary
// (SummaryHeader), which stays in place while the pupils scroll. A click on
// a header sorts by that column.
#include <QTableView>

class QAbstractItemDelegate;

class ClassTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ClassTableView(QWidget *parent = nullptr);
    void setModel(QAbstractItemModel *model) override;
    void setTableDelegate(QAbstractItemDelegate *delegate);
    void setRowHeight(int height);
    QTableView *frozenView() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void placeFrozen();
    void hideMovingColumns();

    QTableView *m_frozen = nullptr;
};
