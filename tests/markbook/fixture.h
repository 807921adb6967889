#pragma once
// A made-up installation (page template and accepted answers) and pupils'
// folders in a temporary folder, written as the programs write them: code
// page 932 with CR LF.
#include "../common/record_files.h"
#include "answer/answer_cell.h"
#include "grading/records.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Cells from a list like "c n" or "2:b 3:s √:sr 7:sr" (symbol:flags).
inline QList<AnswerCell> mkCells(const QString &spec)
{
    QList<AnswerCell> out;
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        if (colon > 0)
            out.append(cell(part.left(colon), part.mid(colon + 1)));
        else
            out.append(cell(part));
    }
    return out;
}

inline QByteArray counterOf(const QList<std::pair<int, int>> &boxNumbers)
{
    PrintWriter w;
    for (const auto &[box, n] : boxNumbers)
        w.number(1).number(box).number(n).newline();
    return w.bytes();
}

inline QByteArray statusOf(const QList<bool> &correctOnce)
{
    PrintWriter w;
    for (int b = 0; b < correctOnce.size(); ++b)
        writeBoxStatusLine(w, BoxStatus{QStringLiteral("A%1").arg(b + 1), 0, 0, 0, 1,
                                        correctOnce[b], true, false});
    return w.bytes();
}

// A pupil's folder: counter, status and records of page 1.
struct PupilFiles
{
    QString folder;
    void counter(const QList<std::pair<int, int>> &boxNumbers) const
    {
        QVERIFY(writeBytes(folder + "/kaitou/YKNo_361.dat", counterOf(boxNumbers)));
    }
    void status(const QList<bool> &correctOnce) const
    {
        QVERIFY(writeBytes(folder + "/data/DK361_1.dat", statusOf(correctOnce)));
    }
    void record(int box, int n, const QString &cells) const
    {
        QVERIFY(writeBytes(folder + QStringLiteral("/kaitou/Yk361_1_%1_%2.dat").arg(box).arg(n),
                           recordBytes(mkCells(cells))));
    }
    // A record a reset set aside into kaitou/ZELReset/<round>/.
    QString earlierPath(const QString &round, int box, int n) const
    {
        return folder +
               QStringLiteral("/kaitou/ZELReset/%1/Yk361_1_%2_%3.dat").arg(round).arg(box).arg(n);
    }
    void earlier(const QString &round, int box, int n, const QString &cells) const
    {
        QVERIFY(writeBytes(earlierPath(round, box, n), recordBytes(mkCells(cells))));
    }
    QString recordPath(int box, int n) const
    {
        return folder + QStringLiteral("/kaitou/Yk361_1_%1_%2.dat").arg(box).arg(n);
    }
};

// An installation with a page of three boxes:
//   box 0: "cn" or "nc";  box 1: "(3√7)/2";  box 2: "x^2";
// and a tutorial practice whose question q (from 0) accepts the number q + 1.
struct ContentFixture
{
    QTemporaryDir dir;
    QString programDir() const { return dir.path() + "/bin"; }
    ContentFixture()
    {
        const QString data = programDir() + "/CDROM/data/";
        QVERIFY(writeBytes(data + "DK361_1.dat",
                           toCp932(QStringLiteral("A1, 0 , 0 , 0 , 2 ,False,False,False\r\n"
                                                  "A2, 0 , 0 , 0 , 1 ,False,False,False\r\n"
                                                  "A3, 0 , 0 , 0 , 1 ,False,False,False\r\n"))));
        QVERIFY(writeBytes(data + "DA361_1_1_1.dat", recordBytes(mkCells("c n"))));
        QVERIFY(writeBytes(data + "DA361_1_1_2.dat", recordBytes(mkCells("n c"))));
        QVERIFY(writeBytes(data + "DA361_1_2.dat", recordBytes(mkCells("2:b 3:s √:sr 7:sr"))));
        QVERIFY(writeBytes(data + "DA361_1_3.dat", recordBytes(mkCells("x 2:e"))));
        // the page file: the boxes' places and captions (the accepted answers
        // above are what the content build makes of it)
        QVERIFY(writeBytes(
                data + "PG361_1.xml",
                QStringLiteral(
                        "<page format=\"1\" chapter=\"361\" number=\"1\" width=\"9000\" "
                        "height=\"4000\" font=\"ＭＳ Ｐ明朝\">\n"
                        "<box left=\"100\" top=\"100\" width=\"2000\" height=\"600\" "
                        "mark-left=\"2200\" mark-top=\"100\" caption=\"(1) a²＝\" "
                        "explanation=\"F1.rtf\"><answer>cn</answer><answer>nc</answer></box>\n"
                        "<box left=\"100\" top=\"1100\" width=\"2000\" height=\"600\" "
                        "mark-left=\"2200\" mark-top=\"1100\" caption=\"(1) b²＝\" "
                        "explanation=\"F1.rtf\"><answer>分母[2]分子[3√[7]]</answer></box>\n"
                        "<box left=\"100\" top=\"2100\" width=\"2000\" height=\"600\" "
                        "mark-left=\"2200\" mark-top=\"2100\" caption=\"(1) a²＋b²＝\" "
                        "explanation=\"F1.rtf\"><answer>x指数[2]</answer></box>\n"
                        "</page>\n")
                        .toUtf8()));
        PrintWriter practice;
        for (int q = 0; q < 20; ++q) {
            writeBoxStatusLine(practice, BoxStatus{QStringLiteral("Q%1").arg(q + 1), 0, 0, 0, 1,
                                                   false, false, false});
            QVERIFY(writeBytes(programDir() + QStringLiteral("/data/DA00_4_%1.dat").arg(q + 1),
                               toCp932(QStringLiteral("%1,futuu,False\r\n").arg(q + 1))));
        }
        QVERIFY(writeBytes(programDir() + "/data/DK00_4.dat", practice.bytes()));
    }
};

// The installation above and what markbook loads from it, made once for a
// test class.
struct LoadedContent
{
    ContentFixture installation;
    MarkbookContent loaded = loadMarkbookContent(installation.programDir());
};

// The problems a read of the class listed, one a line, for failure messages.
inline QString problemsText(const ClassData &data)
{
    QStringList out;
    for (const Problem &p : data.problems)
        out << p.path + QStringLiteral(": ") + p.what;
    return out.join(QLatin1Char('\n'));
}

// Everything observable about a tree without reading a file: names, sizes,
// modes and time stamps (any write changes a modification or change time).
// Folders are listed to walk the tree, which may set their access time, so
// only the access times of files are compared.
struct TreeState
{
    QStringList lines;
    static QString stamp(const struct timespec &t)
    {
        return QString::number(qint64(t.tv_sec)) + QLatin1Char('.') +
               QString::number(qint64(t.tv_nsec));
    }
    static TreeState of(const QString &root)
    {
        TreeState s;
        QStringList paths{root};
        for (int i = 0; i < paths.size(); ++i) {
            struct stat st
            { };
            const QByteArray native = QFile::encodeName(paths[i]);
            if (::lstat(native.constData(), &st) != 0)
                continue;
            s.lines.append(
                    QStringLiteral("%1 mode=%2 size=%3 m=%4 c=%5 a=%6")
                            .arg(paths[i])
                            .arg(st.st_mode)
                            .arg(qint64(st.st_size))
                            .arg(stamp(st.st_mtim), stamp(st.st_ctim),
                                 S_ISDIR(st.st_mode) ? QStringLiteral("-") : stamp(st.st_atim)));
            if (S_ISDIR(st.st_mode)) {
                const QStringList names = QDir(paths[i]).entryList(
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::Name);
                for (const QString &n : names)
                    paths.append(paths[i] + QLatin1Char('/') + n);
            }
        }
        return s;
    }
};
