/*
 * Builds a throwaway installation for the shell tests: a temporary tree with prog/data,
 * prog/CDROM/data and a Documents folder, and a Session whose paths.programDir points at prog.
 * Message boxes, the volume list and the busy pointer are test doubles bundled into one Platform,
 * so a test scripts answers and volumes before a start and then reads what was shown. Data files
 * are written into prog/data, either as text through toCp932 or as raw bytes. filesBelow lists the
 * whole tree afterwards, so a test can prove that no stray file was left.
 */
#pragma once
// A made-up installation: ProgramDir with data/, a documents folder, a
// volume list and scripted message boxes.
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "platform/volumes.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct ShellFixture
{
    QTemporaryDir tmp;
    QString programDir;
    QString documents;
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    // Members are built in declaration order, so platform has to stay below messages, volumes and
    // busy, which it is constructed from.
    Platform platform{messages, volumes, busy};
    // Tests may swap in a fresh Session for a second start; the new one must get paths.programDir
    // set again.
    std::unique_ptr<Session> session = std::make_unique<Session>();

    ShellFixture()
    {
        programDir = tmp.path() + QStringLiteral("/prog");
        documents = tmp.path() + QStringLiteral("/Documents");
        QDir().mkpath(programDir + QStringLiteral("/data"));
        // CDROM/data stands for the disc content copied to disk; the start-up tests expect
        // contentRoot to be programDir/CDROM in installed mode.
        QDir().mkpath(programDir + QStringLiteral("/CDROM/data"));
        QDir().mkpath(documents);
        platform.documentsFolder = documents;
        session->paths.programDir = programDir;
    }
    void writeData(const QString &name, const QString &text)
    {
        QFile f(programDir + QStringLiteral("/data/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(toCp932(text));
    }
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(programDir + QStringLiteral("/data/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    // Every file below `dir`, relative to it.
    static QStringList filesBelow(const QString &dir)
    {
        QStringList out;
        QDir d(dir);
        // Hidden is included so dot-files such as .zelcopy leftovers show up; NoDotAndDotDot keeps
        // the recursion out of "." and "..".
        const QFileInfoList list =
                d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &fi : list) {
            if (fi.isDir()) {
                // Each entry of a subfolder gets the folder name as a prefix, e.g.
                // "prog/data/CDFD.dat"; an empty folder adds nothing to the list.
                for (const QString &sub : filesBelow(fi.filePath()))
                    out << fi.fileName() + QLatin1Char('/') + sub;
            } else {
                out << fi.fileName();
            }
        }
        return out;
    }
};

// With ready set to false, the volume models a drive with no disc or medium in it.
inline Volume makeVolume(const QString &root, bool optical, bool removable, const QString &label,
                         bool ready = true)
{
    Volume v;
    v.rootPath = root;
    v.optical = optical;
    v.removable = removable;
    v.label = label;
    v.ready = ready;
    return v;
}
