#pragma once
// Text files of the programs: code page 932 (Shift-JIS) with CR LF line ends.
// Writing follows the Print-statement item rules, reading the Input-statement
// value rules. Files from outside are untrusted: the reader is bounded and
// never fails on garbage (invalid bytes decode to U+FFFD).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>

QByteArray toCp932(const QString &text);
QString fromCp932(const QByteArray &bytes);

// The lines of a text (ended by CR LF, LF or CR), without the empty piece
// after the final line end; at most maxLines of them.
QStringList textLines(const QString &text,
                      qsizetype maxLines = std::numeric_limits<qsizetype>::max());

// Print-style items: text unchanged, booleans "True"/"False", numbers with a
// leading space when not negative and one trailing space. Nothing else is
// inserted between items. Lines end with CR LF.
class PrintWriter
{
public:
    PrintWriter &text(const QString &s);
    PrintWriter &number(qint64 n);
    PrintWriter &boolean(bool b);
    PrintWriter &newline();
    const QString &content() const { return m_content; }
    QByteArray bytes() const { return toCp932(m_content); }

private:
    QString m_content;
};

QString printNumber(qint64 n); // " 3 " or "-3 "

// Writes the whole file atomically (QSaveFile): every byte written, flushed
// to the disk and measured before the new file replaces the old one. False on
// any failure (a full disk too); the old file is then left as it was. Also
// false when the file in place afterwards does not have the size written.
bool writeFileAtomic(const QString &path, const QByteArray &bytes);

// Reads at most maxBytes of a file; false when it cannot be opened.
bool readFileBytes(const QString &path, QByteArray *out, qint64 maxBytes = 16 * 1024 * 1024);

// Input-style values: separated by commas or line ends (CR LF, LF or CR);
// spaces before a value are skipped; a value beginning with a double quote
// runs to the next double quote (not part of it), and what follows up to the
// next separator is dropped; other values run to the next comma or line end
// without trailing spaces. A numeric value ends at its first space.
class InputReader
{
public:
    explicit InputReader(const QByteArray &cp932Bytes);
    explicit InputReader(const QString &text);
    bool atEnd() const;
    QString readText();
    // Leading number of the value (as Val() reads it); 0 and *ok=false when
    // the value is not a number.
    qint64 readNumber(bool *ok = nullptr);
    bool readBoolean(); // exactly "True"
    // True when the previous value ended at a line end (or the end of data).
    bool lastEndedLine() const { return m_endedLine; }

private:
    QString m_text;
    qsizetype m_pos = 0;
    bool m_endedLine = true;
};
