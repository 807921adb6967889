#pragma once
// Column captions of the answer boxes, numbered as the page numbers its
// problems ("(1) a²＝", "(2) ①"), so that a teacher finds the box on the
// printed page. One table for every caption; a box it does not name is
// captioned "問 <box + 1>".
#include <QString>

QString boxCaption(int page, int box);
