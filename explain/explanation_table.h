#pragma once
// The explanation table (title -> document file name): loading it and looking
// up its rows. The rows themselves live in the session (core/session.h).
#include <QHash>
#include <QString>

struct Session;
struct Platform;
struct ExplanationTable;

// Fills the explanation table from ProgramDir/data/ZelData3.dat (at most
// 3001 rows); shows "ZelData3 のファイルが有りません。" when it is missing.
void LoadExplanationTable(Session &session, Platform &platform);

// File name of the first row whose title equals `title`; "" when there is
// none, when an empty title comes first (a row with an empty title ends the
// search), or when the row's file name is not a plain name inside a folder
// (separators, "." or "..").
QString explanationFileName(const ExplanationTable &table, const QString &title);
// Title of each file name: of the first row naming the file; a row with an
// empty file name ends the table.
QHash<QString, QString> explanationTitlesByFile(const ExplanationTable &table);
