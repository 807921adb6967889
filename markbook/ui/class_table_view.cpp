/*
 * A QTableView with a second QTableView (m_frozen) laid over its left edge that shows only the
 * pupil column, so that column stays in place while the table scrolls sideways. Both views share
 * the model, selection model, delegate and row height, and their vertical scrollbars drive each
 * other. placeFrozen resizes and moves the overlay when the geometry, the pupil column's width or
 * the model's layout changes. moveCursor and scrollTo keep the current cell from hiding under the
 * overlay.
 */
#include "markbook/ui/class_table_view.h"

#include "markbook/ui/class_table_model.h"
#include "markbook/ui/summary_header.h"

#include <QScrollBar>

namespace {

constexpr int kFrozenColumn = ClassTableModel::kPupilColumn;

} // namespace

ClassTableView::ClassTableView(QWidget *parent) : QTableView(parent)
{
    // Both views use SummaryHeader, so the overlay shows the pupil column's summary too.
    setHorizontalHeader(new SummaryHeader(this));
    verticalHeader()->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setSortingEnabled(true);

    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozenPupilColumn"));
    m_frozen->setHorizontalHeader(new SummaryHeader(m_frozen));
    m_frozen->verticalHeader()->hide();
    // The overlay takes no focus, so the keyboard stays with the main view.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setEditTriggers(NoEditTriggers);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 2px solid #808080; }"));
    // The main viewport is put under the overlay so the overlay is painted on top of it.
    viewport()->stackUnder(m_frozen);

    // scrolling either view scrolls the other; a click on the pupil caption sorts the table
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Only width changes of the pupil column are copied to the overlay.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (logical == kFrozenColumn) {
                    m_frozen->setColumnWidth(kFrozenColumn, size);
                    placeFrozen();
                }
            });
    // Clicks on the overlay's header never reach the main header, so sorting is done here: the
    // same column sorted ascending turns descending, and anything else sorts ascending.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        const QHeaderView *h = horizontalHeader();
        const Qt::SortOrder order = h->sortIndicatorSection() == logical &&
                                                    h->sortIndicatorOrder() == Qt::AscendingOrder
                                            ? Qt::DescendingOrder
                                            : Qt::AscendingOrder;
        sortByColumn(logical, order);
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_frozen->horizontalHeader(),
            [this](int logical, Qt::SortOrder order) {
                // The overlay shows the sort indicator only while the pupil column is the sort
                // column.
                m_frozen->horizontalHeader()->setSortIndicatorShown(logical == kFrozenColumn);
                m_frozen->horizontalHeader()->setSortIndicator(logical, order);
            });
    // Clicks and activations on the overlay are passed on as the main view's own signals.
    connect(m_frozen, &QTableView::clicked, this, &QTableView::clicked);
    connect(m_frozen, &QTableView::activated, this, &QTableView::activated);
}

void ClassTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // This must come after setModel, which gives the main view a new selection model; sharing it
    // makes a selected row highlight in both views.
    m_frozen->setSelectionModel(selectionModel());
    if (model) {
        // A reset can change the column count, so the columns are hidden again; a layout change
        // such as sorting only needs the overlay placed again.
        connect(model, &QAbstractItemModel::modelReset, this, &ClassTableView::hideMovingColumns);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ClassTableView::placeFrozen);
    }
    hideMovingColumns();
}

void ClassTableView::setTableDelegate(QAbstractItemDelegate *delegate)
{
    setItemDelegate(delegate);
    m_frozen->setItemDelegate(delegate);
}

void ClassTableView::setRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    m_frozen->verticalHeader()->setDefaultSectionSize(height);
}

void ClassTableView::hideMovingColumns()
{
    if (!model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c)
        m_frozen->setColumnHidden(c, c != kFrozenColumn);
    m_frozen->setColumnWidth(kFrozenColumn, columnWidth(kFrozenColumn));
    placeFrozen();
}

void ClassTableView::placeFrozen()
{
    // Equal header heights keep the rows of both views in line.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay covers the header and the viewport, and is exactly as wide as the pupil column.
    m_frozen->setGeometry(frameWidth(), frameWidth(), columnWidth(kFrozenColumn),
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void ClassTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

void ClassTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // This guards against calls that come before the constructor creates m_frozen.
    if (m_frozen)
        placeFrozen();
}

QModelIndex ClassTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // keep the current cell out from under the pupil column
    const int frozenWidth = m_frozen->columnWidth(kFrozenColumn);
    // For example, with an overlay 100 px wide and the new cell starting at x = 40, the scroll
    // value is lowered by 60 so the cell starts at 100.
    if (cursorAction == MoveLeft && current.column() > kFrozenColumn &&
        visualRect(current).topLeft().x() < frozenWidth) {
        const int x =
                horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
        horizontalScrollBar()->setValue(x);
    }
    return current;
}

void ClassTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() > kFrozenColumn) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // the pupil column is always in sight: scroll to its row only
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
}
