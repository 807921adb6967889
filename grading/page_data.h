#pragma once
// The installed files the programs read, made from a page file: the
// accepted answers "DA<chapter>_<page>_<box+1>[_<k>].dat" (one per answer,
// the suffix only when a box has more than one) and the status template
// "DK<chapter>_<page>.dat" (one line per box naming its number of answers).
#include "grading/page_file.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct GeneratedDataFile
{
    QString name;
    QByteArray bytes; // code page 932, CR LF, as the programs read them
};

std::vector<GeneratedDataFile> pageDataFiles(const PageDescription &page);
