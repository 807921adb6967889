/*
 * Loads the explanation table from data/ZelData3.dat into the session and answers lookups on it.
 * LoadExplanationTable empties every row first, then reads title and file-name pairs with
 * InputReader until the input ends or 3001 rows are filled. The lookups scan rows in order up to
 * count, and stop early at the row that ends the table.
 */
#include "explain/explanation_table.h"

#include "core/session.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"

namespace {
constexpr qint64 kExplanationFileLimit = 16 * 1024 * 1024;
}

void LoadExplanationTable(Session &s, Platform &p)
{
    ExplanationTable &t = s.explanations;
    // Clearing first means a failed load leaves an empty table rather than the previous rows.
    for (ExplanationRow &row : t.rows)
        row = ExplanationRow();
    t.count = 0;
    const QString path =
            s.paths.programDir.isEmpty()
                    ? QString()
                    : resolvePath(s.paths.programDir, QStringLiteral("data/ZelData3.dat"));
    QByteArray bytes;
    if (path.isEmpty() || !fileExists(path) ||
        !readFileBytes(path, &bytes, kExplanationFileLimit)) {
        p.messages.ask(QStringLiteral("ZelData3 のファイルが有りません。"), MsgButtons::Ok,
                       MsgIcon::None);
        return;
    }
    InputReader r(bytes);
    // Rows past 3001 are ignored.
    while (!r.atEnd() && t.count < ExplanationTable::kRows) {
        ExplanationRow &row = t.rows[size_t(t.count)];
        row.title = r.readText();
        row.fileName = r.readText();
        ++t.count;
    }
}

QString explanationFileName(const ExplanationTable &table, const QString &title)
{
    // Clamps count so that a bad value never indexes outside rows.
    const int n = qBound(0, table.count, ExplanationTable::kRows);
    for (int i = 0; i < n; ++i) {
        const ExplanationRow &row = table.rows[size_t(i)];
        if (row.title.isEmpty())
            return QString();
        if (row.title == title)
            return isPlainFileName(row.fileName) ? row.fileName : QString();
    }
    return QString();
}

QHash<QString, QString> explanationTitlesByFile(const ExplanationTable &table)
{
    const int n = qBound(0, table.count, ExplanationTable::kRows);
    int end = 0;
    // The first row with an empty file name ends the table.
    while (end < n && !table.rows[size_t(end)].fileName.isEmpty())
        ++end;
    QHash<QString, QString> titles;
    titles.reserve(end);
    // first row wins: from the last row to the first
    for (int i = end - 1; i >= 0; --i)
        titles.insert(table.rows[size_t(i)].fileName, table.rows[size_t(i)].title);
    return titles;
}
