#include "markbook/ui/class_table_view.h"

#include "markbook/ui/class_table_model.h"
#include "markbook/ui/summary_header.h"

#include <QScrollBar>

namespace {

constexpr int kFrozenColumn = ClassTableModel::kPupilColumn;

} // namespace

ClassTableView::ClassTableView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new SummaryHeader(this));
    verticalHeader()->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setSortingEnabled(true);

    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("frozenPupilColumn"));
    frozen_->setHorizontalHeader(new SummaryHeader(frozen_));
    frozen_->verticalHeader()->hide();
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 2px solid #808080; }"));
    viewport()->stackUnder(frozen_);

    // scrolling either view scrolls the other; a click on the pupil caption sorts the table
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (logical == kFrozenColumn) {
                    frozen_->setColumnWidth(kFrozenColumn, size);
                    placeFrozen();
                }
            });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        const QHeaderView *h = horizontalHeader();
        const Qt::SortOrder order = h->sortIndicatorSection() == logical &&
                                                    h->sortIndicatorOrder() == Qt::AscendingOrder
                                            ? Qt::DescendingOrder
                                            : Qt::AscendingOrder;
        sortByColumn(logical, order);
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, frozen_->horizontalHeader(),
            [this](int logical, Qt::SortOrder order) {
                frozen_->horizontalHeader()->setSortIndicatorShown(logical == kFrozenColumn);
                frozen_->horizontalHeader()->setSortIndicator(logical, order);
            });
    connect(frozen_, &QTableView::clicked, this, &QTableView::clicked);
    connect(frozen_, &QTableView::activated, this, &QTableView::activated);
}

void ClassTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &ClassTableView::hideMovingColumns);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ClassTableView::placeFrozen);
    }
    hideMovingColumns();
}

void ClassTableView::setTableDelegate(QAbstractItemDelegate *delegate)
{
    setItemDelegate(delegate);
    frozen_->setItemDelegate(delegate);
}

void ClassTableView::setRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    frozen_->verticalHeader()->setDefaultSectionSize(height);
}

void ClassTableView::hideMovingColumns()
{
    if (!model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c)
        frozen_->setColumnHidden(c, c != kFrozenColumn);
    frozen_->setColumnWidth(kFrozenColumn, columnWidth(kFrozenColumn));
    placeFrozen();
}

void ClassTableView::placeFrozen()
{
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGeometry(frameWidth(), frameWidth(), columnWidth(kFrozenColumn),
                         viewport()->height() + horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void ClassTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

void ClassTableView::updateGeometries()
{
    QTableView::updateGeometries();
    if (frozen_)
        placeFrozen();
}

QModelIndex ClassTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // keep the current cell out from under the pupil column
    const int frozenWidth = frozen_->columnWidth(kFrozenColumn);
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
