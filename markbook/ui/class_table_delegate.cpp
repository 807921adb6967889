/*
 * Paints box cells (KindRole PupilBox) by hand and passes every other cell to the default
 * painting. The cell's display text is drawn line by line at the top, with each piece holding ○ in
 * red. The last answer's picture from the shared AnswerPictures is then scaled into the space left
 * below the text. sizeHint fixes the width of box cells and sets a minimum height for every cell.
 */
#include "markbook/ui/class_table_delegate.h"

#include "markbook/ui/answer_picture.h"
#include "markbook/ui/class_table_model.h"

#include <QPainter>

ClassTableDelegate::ClassTableDelegate(AnswerPictures &pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_pictures(pictures)
{ }

void drawScaledPicture(QPainter &painter, const QRect &area, const QImage &image, bool enlarge)
{
    if (image.isNull() || area.width() <= 0 || area.height() <= 0)
        return;
    // The picture keeps its aspect ratio and, unless enlarge is set, is never larger than its
    // natural size. For example, 300×60 in a 170×40 area becomes 170×34, placed 3 px below the
    // top.
    QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    if (!enlarge)
        size = size.boundedTo(image.size());
    const QRect target(area.left(), area.top() + (area.height() - size.height()) / 2, size.width(),
                       size.height());
    painter.drawImage(target, image);
}

void ClassTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int kind = index.data(ClassTableModel::KindRole).toInt();
    if (kind != ClassTableModel::PupilBox) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    // A selected cell gets a lightened highlight; any other cell gets white, whatever the style
    // would paint.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight().color().lighter(170));
    else
        painter->fillRect(option.rect, Qt::white);
    const QRect r = option.rect.adjusted(3, 2, -3, -2);
    const QFontMetrics fm(option.font);
    const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    QRect line(r.left(), r.top(), r.width(), fm.height());
    for (const QString &text : lines) {
        // marks in red ("○ (一度正解)", "最後 ○"), the rest in the text colour
        int x = line.left();
        // Text is split on the full-width space. Each advance includes the separator, so the
        // pieces keep their spacing when drawn one by one.
        for (const QString &part : text.split(QStringLiteral("　"))) {
            painter->setPen(part.contains(QStringLiteral("○")) ? QColor(Qt::red)
                                                               : option.palette.text().color());
            painter->drawText(QRect(x, line.top(), line.right() - x, line.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, part);
            x += fm.horizontalAdvance(part + QStringLiteral("　"));
        }
        line.translate(0, fm.height());
    }
    // After the loop, line.top() lies just below the last text line, so the picture gets the
    // height left between the text and r's bottom.
    const QRect top(r.left(), r.top(), r.width(), line.top() - r.top() - 1);
    const QList<AnswerCell> cells =
            index.data(ClassTableModel::CellsRole).value<QList<AnswerCell>>();
    drawScaledPicture(*painter,
                      QRect(r.left(), top.bottom() + 1, r.width(), r.bottom() - top.bottom() - 1),
                      m_pictures.picture(cells));
    painter->restore();
}

QSize ClassTableDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const int kind = index.data(ClassTableModel::KindRole).toInt();
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (kind == ClassTableModel::PupilBox)
        s.setWidth(kBoxCellWidth);
    // Every kind of cell is at least kRowHeight (84) high.
    s.setHeight(std::max(s.height(), kRowHeight));
    return s;
}
