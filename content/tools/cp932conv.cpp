// Build tool: converts a UTF-8 text source into code page 932 with CR LF line
// ends, as the programs read their data files.
//   cp932conv <output> <input>...   (several inputs are concatenated)
#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cp932conv <output> <input>...\n");
        return 2;
    }
    QString text;
    for (int i = 2; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cp932conv: cannot read %s\n", argv[i]);
            return 1;
        }
        QString part = QString::fromUtf8(in.readAll());
        part.remove(QChar(0xFEFF));
        part.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!part.isEmpty() && !part.endsWith(QLatin1Char('\n')))
            part += QLatin1Char('\n');
        text += part;
    }
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QStringEncoder enc("windows-31j");
    if (!enc.isValid()) {
        std::fprintf(stderr, "cp932conv: no code page 932 codec\n");
        return 1;
    }
    QByteArray bytes = enc.encode(text);
    if (enc.hasError()) {
        std::fprintf(stderr, "cp932conv: %s has characters outside code page 932\n", argv[2]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cp932conv: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
