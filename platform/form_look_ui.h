#pragma once
// How the fixed-layout windows (progress, version, notices) build their
// parts: rectangles in twips, a window filled with one colour, a label with
// its font and colour. One copy for every such window.
#include "platform/twips.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QWidget>

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

inline void fillBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

inline QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry,
                         qreal pointSize, bool bold, const QColor &colour, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAlignment(align);
    l->setGeometry(geometry);
    return l;
}
