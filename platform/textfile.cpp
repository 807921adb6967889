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

namespace {

// True when the codec reads bytes 0 to 127 as the same code points, so that
// text of those bytes alone needs no decoder.
bool asciiReadsAsItself()
{
    static const bool same = [] {
        QByteArray all(128, Qt::Uninitialized);
        for (int i = 0; i < all.size(); ++i)
            all[i] = char(i);
        QStringDecoder dec(kCodec);
        return dec.isValid() && dec.decode(all) == QString::fromLatin1(all) && !dec.hasError();
    }();
    return same;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString fromCp932(const QByteArray &bytes)
{
    if (isAscii(bytes) && asciiReadsAsItself())
        return QString::fromLatin1(bytes);
    // one decoder per thread: building one costs more than most files take to read
    thread_local QStringDecoder dec(kCodec);
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    dec.resetState();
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
    m_content += s;
    return *this;
}

PrintWriter &PrintWriter::number(qint64 n)
{
    m_content += printNumber(n);
    return *this;
}

PrintWriter &PrintWriter::boolean(bool b)
{
    m_content += b ? QStringLiteral("True") : QStringLiteral("False");
    return *this;
}

PrintWriter &PrintWriter::newline()
{
    m_content += QStringLiteral("\r\n");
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

InputReader::InputReader(const QByteArray &cp932Bytes) : m_text(fromCp932(cp932Bytes)) { }

InputReader::InputReader(const QString &text) : m_text(text) { }

bool InputReader::atEnd() const
{
    return m_pos >= m_text.size();
}

// Consumes one line end (CR LF, LF or CR) at m_pos, if there is one.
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
    const QString &t = m_text;
    const qsizetype n = t.size();
    while (m_pos < n && isBlank(t.at(m_pos)))
        ++m_pos;
    QString value;
    if (m_pos < n && t.at(m_pos) == QLatin1Char('"')) {
        const qsizetype open = m_pos + 1;
        qsizetype close = t.indexOf(QLatin1Char('"'), open);
        if (close < 0) {
            // No closing quote: the value runs to the end of this line only,
            // so one damaged line does not swallow the rest of the file.
            close = open;
            while (close < n && !isLineEnd(t.at(close)))
                ++close;
            value = t.mid(open, close - open);
            m_pos = close;
        } else {
            value = t.mid(open, close - open);
            m_pos = close + 1;
        }
        // Whatever follows the closing quote up to the separator is dropped.
        while (m_pos < n && t.at(m_pos) != QLatin1Char(',') && !isLineEnd(t.at(m_pos)))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && t.at(m_pos) != QLatin1Char(',') && !isLineEnd(t.at(m_pos)))
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && isBlank(t.at(end - 1)))
            --end;
        value = t.mid(start, end - start);
    }
    if (m_pos < n && t.at(m_pos) == QLatin1Char(',')) {
        ++m_pos;
        m_endedLine = false;
    } else {
        skipLineEnd(t, m_pos);
        m_endedLine = true;
    }
    return value;
}

qint64 InputReader::readNumber(bool *ok)
{
    const QString &t = m_text;
    const qsizetype n = t.size();
    while (m_pos < n && isBlank(t.at(m_pos)))
        ++m_pos;
    QString token;
    if (m_pos < n && t.at(m_pos) == QLatin1Char('"')) {
        token = readText().trimmed();
    } else {
        // A number ends at the first space, comma or line end.
        const qsizetype start = m_pos;
        while (m_pos < n && !isBlank(t.at(m_pos)) && t.at(m_pos) != QLatin1Char(',') &&
               !isLineEnd(t.at(m_pos)))
            ++m_pos;
        token = t.mid(start, m_pos - start);
        while (m_pos < n && isBlank(t.at(m_pos)))
            ++m_pos;
        if (m_pos < n && t.at(m_pos) == QLatin1Char(',')) {
            ++m_pos;
            m_endedLine = false;
        } else if (m_pos >= n || isLineEnd(t.at(m_pos))) {
            skipLineEnd(t, m_pos);
            m_endedLine = true;
        } else {
            m_endedLine = false; // the next value follows after the space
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
