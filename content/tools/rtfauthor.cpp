// Build tool: turns an explanation document written in a light UTF-8 markup
// into an RTF document in code page 932, as a word processor writes it.
//
//   rtfauthor <input.txt> <output.rtf>
//
// The markup is described in rtfauthor.h. Errors name the file and line and
// make the tool exit with status 1 without writing the output.
#include "content/tools/rtfauthor.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtfauthor <input.txt> <output.rtf>\n");
        return 2;
    }
    const QString inPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfauthor: cannot read %s\n", argv[1]);
        return 1;
    }
    const AuthoredRtf result = authorRtf(QString::fromUtf8(in.readAll()));
    if (!result.errors.isEmpty()) {
        for (const QString &e : result.errors)
            std::fprintf(stderr, "%s:%s\n", argv[1], e.toUtf8().constData());
        return 1;
    }
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(result.rtf) != result.rtf.size() ||
        !out.commit()) {
        std::fprintf(stderr, "rtfauthor: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
