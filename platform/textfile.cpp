#include "platform/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kCodec[] = "windows-31j";

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QByteArray toCp932(const QString &text)
{
    QStringEncoder enc(kCodec);
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString fromCp932(const QByteArray &bytes)
{
    QStringDecoder dec(kCodec);
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    QString out = dec.decode(bytes);
    // The codec marks undecodable bytes with SUB (0x1A); show them as U+FFFD.
    if (dec.hasError())
        out.replace(QChar(0x1A), QChar(QChar::ReplacementCharacter));
    return out;
}

QStringList textLines(const QString &text, qsizetype maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        const bool crLf = end + 1 < n && text.at(end) == QLatin1Char('\r') &&
                          text.at(end + 1) == QLatin1Char('\n');
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

QString printNumber(qint64 n)
{
    QString s = QString::number(n);
    if (n >= 0)
        s.prepend(QLatin1Char(' '));
    s.append(QLatin1Char(' '));
    return s;
}

PrintWriter &PrintWriter::text(const QString &s)
{
    content_ += s;
    return *this;
}

PrintWriter &PrintWriter::number(qint64 n)
{
    content_ += printNumber(n);
    return *this;
}

PrintWriter &PrintWriter::boolean(bool b)
{
    content_ += b ? QStringLiteral("True") : QStringLiteral("False");
    return *this;
}

PrintWriter &PrintWriter::newline()
{
    content_ += QStringLiteral("\r\n");
    return *this;
}

namespace {

// Size of the open file behind `fd`, -1 when it cannot be read.
qint64 openFileSize(int fd)
{
    struct stat st;
    return fd >= 0 && ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

qint64 pathFileSize(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

bool syncData(int fd)
{
    int r;
    do {
        r = ::fdatasync(fd);
    } while (r != 0 && errno == EINTR);
    // A file system that cannot flush on request stores the data anyway.
    return r == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace

bool writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile buffers small writes and may commit even when the buffer
    // could not be written out (a full disk then leaves an empty file in
    // place of the old one). Everything is written out, flushed to the disk
    // and measured here, before the new file may replace the old one.
    const bool written = f.write(bytes) == bytes.size() && f.flush() &&
                         f.error() == QFileDevice::NoError && syncData(f.handle()) &&
                         openFileSize(f.handle()) == bytes.size();
    if (!written) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    return pathFileSize(path) == bytes.size();
}

bool readFileBytes(const QString &path, QByteArray *out, qint64 maxBytes)
{
    if (out)
        out->clear();
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // No more room than the file holds (a file that tells no size, such as
    // a device, is read up to the limit).
    qint64 want = qMax<qint64>(0, maxBytes);
    if (f.size() > 0)
        want = qMin(want, f.size());
    QByteArray data = f.read(want);
    if (out)
        *out = data;
    return true;
}

InputReader::InputReader(const QByteArray &cp932Bytes) : text_(fromCp932(cp932Bytes)) { }

InputReader::InputReader(const QString &text) : text_(text) { }

bool InputReader::atEnd() const
{
    return pos_ >= text_.size();
}

// Consumes one line end (CR LF, LF or CR) at pos_, if there is one.
static void skipLineEnd(const QString &t, qsizetype &pos)
{
    if (pos < t.size() && t.at(pos) == QLatin1Char('\r')) {
        ++pos;
        if (pos < t.size() && t.at(pos) == QLatin1Char('\n'))
            ++pos;
    } else if (pos < t.size() && t.at(pos) == QLatin1Char('\n')) {
        ++pos;
    }
}

QString InputReader::readText()
{
    const QString &t = text_;
    const qsizetype n = t.size();
    while (pos_ < n && isBlank(t.at(pos_)))
        ++pos_;
    QString value;
    if (pos_ < n && t.at(pos_) == QLatin1Char('"')) {
        const qsizetype open = pos_ + 1;
        qsizetype close = t.indexOf(QLatin1Char('"'), open);
        if (close < 0) {
            // No closing quote: the value runs to the end of this line only,
            // so one damaged line does not swallow the rest of the file.
            close = open;
            while (close < n && !isLineEnd(t.at(close)))
                ++close;
            value = t.mid(open, close - open);
            pos_ = close;
        } else {
            value = t.mid(open, close - open);
            pos_ = close + 1;
        }
        // Whatever follows the closing quote up to the separator is dropped.
        while (pos_ < n && t.at(pos_) != QLatin1Char(',') && !isLineEnd(t.at(pos_)))
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && t.at(pos_) != QLatin1Char(',') && !isLineEnd(t.at(pos_)))
            ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(t.at(end - 1)))
            --end;
        value = t.mid(start, end - start);
    }
    if (pos_ < n && t.at(pos_) == QLatin1Char(',')) {
        ++pos_;
        endedLine_ = false;
    } else {
        skipLineEnd(t, pos_);
        endedLine_ = true;
    }
    return value;
}

qint64 InputReader::readNumber(bool *ok)
{
    const QString &t = text_;
    const qsizetype n = t.size();
    while (pos_ < n && isBlank(t.at(pos_)))
        ++pos_;
    QString token;
    if (pos_ < n && t.at(pos_) == QLatin1Char('"')) {
        token = readText().trimmed();
    } else {
        // A number ends at the first space, comma or line end.
        const qsizetype start = pos_;
        while (pos_ < n && !isBlank(t.at(pos_)) && t.at(pos_) != QLatin1Char(',') &&
               !isLineEnd(t.at(pos_)))
            ++pos_;
        token = t.mid(start, pos_ - start);
        while (pos_ < n && isBlank(t.at(pos_)))
            ++pos_;
        if (pos_ < n && t.at(pos_) == QLatin1Char(',')) {
            ++pos_;
            endedLine_ = false;
        } else if (pos_ >= n || isLineEnd(t.at(pos_))) {
            skipLineEnd(t, pos_);
            endedLine_ = true;
        } else {
            endedLine_ = false; // the next value follows after the space
        }
    }

    // Leading number of the token: optional sign, then decimal digits.
    qsizetype i = 0;
    bool negative = false;
    if (i < token.size() && (token.at(i) == QLatin1Char('-') || token.at(i) == QLatin1Char('+'))) {
        negative = token.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    constexpr qint64 kLimit = Q_INT64_C(999999999999999999);
    for (; i < token.size(); ++i) {
        const QChar c = token.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        any = true;
        if (value < kLimit / 10)
            value = value * 10 + (c.unicode() - '0');
        else
            value = kLimit; // saturate instead of overflowing
    }
    if (ok)
        *ok = any;
    if (!any)
        return 0;
    return negative ? -value : value;
}

bool InputReader::readBoolean()
{
    return readText() == QLatin1String("True");
}
