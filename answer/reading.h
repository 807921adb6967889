#pragma once
// An answer as a screen reader says it: fractions as "<denominator> 分の
// <numerator>", a root sign as "ルート", an exponent as "の<exponent>乗",
// the stored comma "|" as ","; other symbols as they are written.
#include "answer/editor.h"

#include <QList>
#include <QString>

QString answerReading(const QList<StoredCell> &cells);
