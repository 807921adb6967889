#pragma once
// Column captions of the answer boxes, as the page file names them
// ("(1) a²＝", "(2) ①": numbered as the page numbers its problems, so that a
// teacher finds the box on the printed page; markbook/content.cpp reads them).
// A box without a caption is captioned "問 <box + 1>".
#include <QString>
#include <QStringList>

QString boxCaption(const QStringList &captions, int box);
