#pragma once
// Paints a box cell of the table: the mark and the number of answers on top,
// the last answer below as the pupil wrote it, scaled to the cell. The
// summary row shows the counts and the most frequent wrong answers.
#include <QStyledItemDelegate>

class AnswerPictures;

class ClassTableDelegate : public QStyledItemDelegate
{
public:
    ClassTableDelegate(AnswerPictures &pictures, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kBoxCellWidth = 170;
    static constexpr int kRowHeight = 84;

private:
    AnswerPictures &m_pictures;
};

// Draws `image` into `area`, scaled to fit (larger only when `enlarge`),
// left-aligned and vertically centred.
void drawScaledPicture(QPainter &painter, const QRect &area, const QImage &image,
                       bool enlarge = false);
