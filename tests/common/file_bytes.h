#pragma once
// Whole files as bytes, for tests that write a fixture or compare what a
// step left on disk.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// What readBytes gives for a file that cannot be read, so that a missing
// file never compares equal to an empty one.
inline const QByteArray kMissingFile("<missing>");

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : kMissingFile;
}

// Writes `bytes` as the whole of `path`, making its folder first; false when
// any of it could not be written.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
