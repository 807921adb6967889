#pragma once
// How the class table goes onto pages: which rows start a page, and the
// footer of each page. The header row and the summary row are drawn again
// at the top of every page, so each page's body is what remains below them.
#include <QList>
#include <QString>

// The first row of each page for rows of the given heights in a body of
// `bodyHeight`. A row never splits; a row taller than a body gets a page of
// its own. No rows: one page (the header and summary alone).
QList<int> pageStarts(const QList<double> &rowHeights, double bodyHeight);

// "1 / 3 ページ　2026/12/13"
QString pageFooterText(int page, int pages, const QString &date);
