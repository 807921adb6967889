#pragma once
// Small path helpers of the grading code (not part of its public interface).
#include <QString>

// dir/name, or the existing entry of another letter case when there is one.
QString entryForWrite(const QString &dir, const QString &name);
// The existing entry dir/name (any letter case) or "".
QString existingEntry(const QString &dir, const QString &name);
// The existing entry dir/sub/name (any letter case) or "".
QString existingEntry(const QString &dir, const QString &sub, const QString &name);
// The existing folder dir/name (any letter case) or "".
QString existingFolder(const QString &dir, const QString &name);
// Creates the folder when the path is not empty and it does not exist yet.
bool ensureFolder(const QString &dir);
