#pragma once
// The authoring check of a page file (docs/authoring.md): reads and
// validates it, renders it to PNG and PDF, types every accepted answer and
// question test through the answer editor with the pupil's keys and judges
// them with the programs' checking. Every problem is one line
// "file:line:column: message".
#include "grading/page_file.h"

#include <QString>
#include <QStringList>

struct PageCheckOptions
{
    // The installed tree the explanations are looked up in (ProgramDir: its
    // data/ZelData3.dat and CDROM/ZELFILE). Empty: explanations are not checked.
    QString tree;
    // Folder for the pictures; empty: next to the page file.
    QString renderDir;
    bool render = true;
};

struct PageCheckResult
{
    QStringList problems; // "file:line:column: message"
    // "file:line:column: message" of what is worth a look but not wrong: a
    // question test expected wrong that is equal in value to an accepted
    // answer, accepted answers of one box that differ in value.
    QStringList hints;
    QStringList written;  // the pictures written
    PageDescription page; // as read (empty when it could not be)
    bool ok() const { return problems.isEmpty(); }
};

PageCheckResult checkPageFile(const QString &path, const PageCheckOptions &options);

// The keypad keys a pupil presses to write `cells` into an empty box.
QStringList keysForCells(const std::vector<AnswerCell> &cells);

// Writes the files generated from a checked page, and the page file itself,
// into `dataDir`; false (with problems) when a file cannot be written.
bool installPageData(const QString &path, const PageDescription &page, const QString &dataDir,
                     QStringList *problems);
