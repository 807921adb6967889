#pragma once
// The explanation index: titles of the term explanations found in the
// program's and the content's document folders, sorted for Japanese.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

struct ExplanationTable;
struct Session;

constexpr int kMaxIndexItems = 3001; // IndexLocalItems: indices 0..3000

// Titles beginning "F", "K", "k", "[", "［" or "解答" are not listed.
bool isExcludedIndexTitle(const QString &title);

struct IndexBuild
{
    QStringList items;      // list in the order found (sorted at the end)
    QStringList localItems; // IndexLocalItems
    int count = 0;          // accepted titles over both passes
};

// The local items, up to the first empty one.
QSet<QString> localItemSet(const IndexBuild &index);

// One pass over the documents `fileNames` of a folder. The second pass adds
// only items that are not local items (localItemSet). A pass stops when the count
// exceeds 3000.
enum class IndexPass { Local, Content };
void addIndexPass(IndexBuild &index, const QStringList &fileNames, const ExplanationTable &table,
                  IndexPass pass);

// Sorts in Japanese collation (ja_JP).
void sortIndexItems(QStringList &items);

// "*.rtf" names in base + "/Zelfile" (folder name in any case); empty when
// the folder is missing.
QStringList documentFilesUnder(const QString &base);

// Builds the whole list: the program's folder, then `recheckContent` (false
// stops the build: answers false), then the content root's folder (read
// after the re-check), then the sort.
bool buildExplanationIndex(const Session &session, const std::function<bool()> &recheckContent,
                           IndexBuild *out);
