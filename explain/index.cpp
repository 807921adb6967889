/*
 * Builds the explanation index list. documentFilesUnder lists the .rtf files of a folder, and
 * addIndexPass maps each to its title through explanationTitlesByFile and keeps the part before
 * ".rtf". The Local pass over the program folder records items as local; the Content pass over the
 * content root adds only items not already local. count is shared by both passes, so the 3001
 * limit covers them together, and sortIndexItems orders the result at the end.
 */
#include "explain/index.h"

#include "explain/explanation_table.h"
#include "platform/files.h"
#include "core/session.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

bool isExcludedIndexTitle(const QString &title)
{
    // Matching is case-sensitive, so both "K" and "k" are listed, while a title starting "f" stays
    // in.
    static const QStringList prefixes = {QStringLiteral("F"),     QStringLiteral("K"),
                                         QStringLiteral("k"),     QStringLiteral("["),
                                         QString::fromUtf8("［"), QString::fromUtf8("解答")};
    for (const QString &p : prefixes)
        if (title.startsWith(p))
            return true;
    return false;
}

QSet<QString> localItemSet(const IndexBuild &index)
{
    QSet<QString> local;
    // Stops at the first empty entry, so later entries are not counted as local.
    for (const QString &l : index.localItems) {
        if (l.isEmpty())
            break;
        local.insert(l);
    }
    return local;
}

void addIndexPass(IndexBuild &index, const QStringList &fileNames, const ExplanationTable &table,
                  IndexPass pass)
{
    const QHash<QString, QString> titles = explanationTitlesByFile(table);
    const QSet<QString> local = pass == IndexPass::Content ? localItemSet(index) : QSet<QString>();

    const QString rtf = QStringLiteral(".rtf");
    for (const QString &name : fileNames) {
        // Stops once count passes 3000, so at most 3001 titles are accepted over both passes.
        if (index.count > kMaxIndexItems - 1)
            break;
        const QString title = titles.value(name);
        if (title.isEmpty() || isExcludedIndexTitle(title))
            continue;
        // Finds the first ".rtf" anywhere, case-sensitive: "Atom.rtf" gives "Atom". A title
        // without ".rtf" is skipped.
        const qsizetype at = title.indexOf(rtf);
        if (at < 0)
            continue;
        const QString item = title.left(at);
        if (item.isEmpty())
            continue; // a bare ".rtf" title names no term
        if (pass == IndexPass::Local) {
            index.items.append(item);
            index.localItems.append(item);
        } else if (!local.contains(item)) {
            index.items.append(item);
        }
        // Also counts a content item skipped as already local, so such duplicates use up the
        // limit.
        ++index.count;
    }
}

void sortIndexItems(QStringList &items)
{
    // Numeric mode is off, so "10" sorts before "2".
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setNumericMode(false);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(collator.sortKey(items.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const int c = a.first.compare(b.first);
        if (c != 0)
            return c < 0;
        // Items the collation keys call equal are ordered by plain UTF-16 comparison, so the
        // result does not depend on the order found.
        return items.at(a.second) < items.at(b.second);
    });
    QStringList sorted;
    sorted.reserve(items.size());
    for (const auto &k : keys)
        sorted.append(items.at(k.second));
    items = sorted;
}

QStringList documentFilesUnder(const QString &base)
{
    if (base.isEmpty())
        return {};
    const QString dir = findEntry(base, QStringLiteral("Zelfile"));
    if (dir.isEmpty() || !folderExists(dir))
        return {};
    return listMatching(dir, QStringLiteral("*.rtf"));
}

bool buildExplanationIndex(const Session &session, const std::function<bool()> &recheckContent,
                           IndexBuild *out)
{
    IndexBuild index;
    addIndexPass(index, documentFilesUnder(session.paths.programDir), session.explanations,
                 IndexPass::Local);
    // An empty callback counts as a pass; on false, *out is left untouched.
    if (recheckContent && !recheckContent())
        return false;
    addIndexPass(index, documentFilesUnder(session.paths.contentRoot), session.explanations,
                 IndexPass::Content);
    sortIndexItems(index.items);
    *out = index;
    return true;
}
