/*
 * Converts the light markup source into RTF bytes. authorRtf removes byte order marks, splits the
 * source into lines and feeds each to Writer::line. Writer::line writes the paragraph prefix for
 * the line's kind and hands the rest to inlineText, which parses spans and passes plain runs to
 * text for escaping and encoding. Two flags live across lines: whether any text has been written
 * yet, and whether the last run was a term link. Errors collect in result under the current line
 * number, and the RTF is returned only when no error was recorded.
 */
#include "content/tools/rtfauthor.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Colour table: 1 black, 2 term link, 3 red, 4 blue, 5 heading dark blue.
const char kHeader[] =
        "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
        "{\\fonttbl{\\f0\\froman\\fprq1\\fcharset128 \\'82\\'6c\\'82\\'72 "
        "\\'96\\'be\\'92\\'a9;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red255\\green0\\blue0;"
        "\\red0\\green0\\blue255;\\red0\\green0\\blue128;}\r\n"
        "{\\*\\generator rtfauthor;}\\viewkind4\\uc1\r\n";

// Kinds kept on the open-span stack: Bold closes on "**", Link on "]]", and the others on "}".
enum class Span { Bold, Link, Red, Blue, Sup, Sub };

class Writer
{
public:
    AuthoredRtf result;

    void line(const QString &text, int lineNo);

private:
    // Stateless conversion encodes each character on its own, and the decoder below round-trips
    // the bytes to check that nothing was substituted.
    QStringEncoder m_encoder{"windows-31j", QStringConverter::Flag::Stateless};
    QStringDecoder m_decoder{"windows-31j", QStringConverter::Flag::Stateless};
    QByteArray m_out;
    // Set by the first non-empty run of text, so the "begins with a term link" check looks only at
    // the document's first text.
    bool m_documentHasText = false;
    // True right after a link closes. Any non-link text, a blank line or the end of a line clears
    // it, so only two links with nothing between them are rejected.
    bool m_previousWasLink = false;
    // Read by error() for the "<line>: " prefix of each message.
    int m_lineNo = 0;

    void error(const QString &message)
    {
        result.errors << QStringLiteral("%1: %2").arg(m_lineNo).arg(message);
    }
    void text(QStringView s);
    void inlineText(const QString &s, qsizetype from);

public:
    QByteArray &out() { return m_out; }
};

// Writes characters as a word processor does: ASCII as is (with \ { }
// escaped), code page 932 bytes as \'hh, everything else as \uN?.
void Writer::text(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Control characters below 0x20 are dropped, tab included.
        if (c.unicode() < 0x80) {
            if (c == u'\\' || c == u'{' || c == u'}')
                m_out += '\\';
            if (c.unicode() >= 0x20)
                m_out += char(c.unicode());
            continue;
        }
        qsizetype n =
                (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QStringView one = s.mid(i, n);
        const QByteArray bytes = m_encoder.encode(one);
        // The character is written as bytes only if it encodes and decodes back unchanged; each
        // byte becomes \'hh in lower-case hex padded to two digits, so a two-byte character yields
        // two escapes.
        if (!bytes.isEmpty() && QString(m_decoder.decode(bytes)) == one) {
            for (char b : bytes)
                m_out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
        } else {
            for (qsizetype k = 0; k < n; ++k) {
                int v = s.at(i + k).unicode();
                if (v > 32767)
                    v -= 65536;
                m_out += "\\u" + QByteArray::number(v) + '?';
            }
        }
        // Skips the low surrogate that was already written with its pair.
        i += n - 1;
    }
}

void Writer::inlineText(const QString &s, qsizetype from)
{
    // Spans open on this line, innermost last.
    QList<Span> open;
    QString pending;
    // Index in s just after "[["; the term is cut from the raw line, so escape backslashes count
    // in its length.
    qsizetype linkStart = -1;
    // Writes the pending text before any control word, so text and group braces stay in source
    // order.
    auto flush = [&]() {
        if (!pending.isEmpty()) {
            if (!m_documentHasText && open.contains(Span::Link))
                error(QStringLiteral("a document must not begin with a term link"));
            if (!open.contains(Span::Link))
                m_previousWasLink = false;
            m_documentHasText = true;
            text(pending);
            pending.clear();
        }
    };
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A backslash takes the next character literally, whatever it is; a backslash at the very
        // end is kept as text.
        if (c == u'\\' && i + 1 < s.size()) {
            pending += s.at(++i);
            continue;
        }
        // "**" closes bold only when bold is innermost; if bold is open under another span, it is
        // an error and nothing is written.
        if (s.mid(i, 2) == QLatin1String("**")) {
            flush();
            if (!open.isEmpty() && open.last() == Span::Bold) {
                open.removeLast();
                m_out += '}';
            } else if (open.contains(Span::Bold)) {
                error(QStringLiteral("bold span crosses another span"));
            } else {
                open.append(Span::Bold);
                m_out += "{\\b ";
            }
            ++i;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("[[")) {
            flush();
            if (open.contains(Span::Link)) {
                error(QStringLiteral("term link inside a term link"));
            } else if (m_previousWasLink) {
                error(QStringLiteral("two term links side by side read as one term"));
            }
            // The link is pushed even after an error, so its "]]" and the final close still
            // balance the group.
            open.append(Span::Link);
            linkStart = i + 2;
            m_out += "{\\cf2\\ul ";
            ++i;
            continue;
        }
        // "]]" closes only an innermost link; otherwise its two brackets fall through as plain
        // text.
        if (s.mid(i, 2) == QLatin1String("]]") && !open.isEmpty() && open.last() == Span::Link) {
            const QString term = s.mid(linkStart, i - linkStart);
            // Example: "[[abc]]" gives linkStart just past "[[" and the term "abc", 3 characters,
            // within 1 to 19.
            if (term.isEmpty() || term.size() > kMaxTermLength)
                error(QStringLiteral("term \"%1\" must have 1 to %2 characters")
                              .arg(term)
                              .arg(kMaxTermLength));
            // U+3000 is the ideographic space.
            if (term.contains(u' ') || term.contains(QChar(0x3000)))
                error(QStringLiteral("term \"%1\" contains a space").arg(term));
            if (term.contains(u'[') || term.contains(u'{') || term.contains(u'*'))
                error(QStringLiteral("term \"%1\" contains markup").arg(term));
            // The term is recorded even when it failed a check; the flush that follows writes the
            // link text inside the underlined group.
            result.terms << term;
            flush();
            open.removeLast();
            m_out += '}';
            m_previousWasLink = true;
            ++i;
            continue;
        }
        // "{" without a known tag falls through as text, and text() escapes it.
        if (c == u'{') {
            static const struct
            {
                const char *tag;
                Span span;
                const char *rtf;
            } kinds[] = {
                    {"{red:", Span::Red, "{\\cf3 "},
                    {"{blue:", Span::Blue, "{\\cf4 "},
                    {"{sup:", Span::Sup, "{\\super "},
                    {"{sub:", Span::Sub, "{\\sub "},
            };
            bool matched = false;
            for (const auto &k : kinds) {
                const QLatin1String tag(k.tag);
                if (s.mid(i, tag.size()) == tag) {
                    flush();
                    open.append(k.span);
                    m_out += k.rtf;
                    // Moves i onto the tag's ':', and the loop's ++i steps past it.
                    i += tag.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // "}" closes the innermost colour, sup or sub span; with bold, a link or nothing innermost
        // it is literal text.
        if (c == u'}' && !open.isEmpty() && open.last() != Span::Bold &&
            open.last() != Span::Link) {
            flush();
            open.removeLast();
            m_out += '}';
            continue;
        }
        pending += c;
    }
    flush();
    if (!open.isEmpty())
        error(QStringLiteral("a span is not closed at the end of the line"));
    // Unclosed spans are closed anyway so the RTF groups stay balanced.
    while (!open.isEmpty()) {
        open.removeLast();
        m_out += '}';
    }
}

void Writer::line(const QString &raw, int lineNo)
{
    m_lineNo = lineNo;
    QString s = raw;
    // Removes the CR of a CR LF source line.
    if (s.endsWith(u'\r'))
        s.chop(1);
    // A whitespace-only line becomes an empty paragraph and breaks link adjacency.
    if (s.trimmed().isEmpty()) {
        m_out += "\\pard\\plain\\f0\\fs24\\par\r\n";
        m_previousWasLink = false;
        return;
    }
    qsizetype from = 0;
    // "==" is tested before "=", since a subheading line also starts with "=".
    if (s.startsWith(QLatin1String("=="))) {
        m_out += "\\pard\\plain\\sb120\\sa60\\f0\\fs26\\b ";
        from = 2;
    } else if (s.startsWith(u'=')) {
        m_out += "\\pard\\plain\\sb120\\sa120\\f0\\fs32\\b\\cf5 ";
        from = 1;
    } else if (s.startsWith(QLatin1String("->"))) {
        m_out += "\\pard\\plain\\qc\\f0\\fs24 ";
        from = 2;
    } else if (s.startsWith(u'>')) {
        m_out += "\\pard\\plain\\li480\\f0\\fs24 ";
        from = 1;
    } else {
        m_out += "\\pard\\plain\\f0\\fs24 ";
    }
    // One ASCII or ideographic space after a prefix is skipped: "= Title" starts at index 2. Plain
    // lines keep their leading spaces.
    if (from > 0 && from < s.size() && (s.at(from) == u' ' || s.at(from) == QChar(0x3000)))
        ++from;
    inlineText(s, from);
    m_out += "\\par\r\n";
    m_previousWasLink = false;
}

} // namespace

AuthoredRtf authorRtf(const QString &source)
{
    Writer w;
    QString src = source;
    // Every U+FEFF is dropped, not only a leading one.
    src.remove(QChar(0xFEFF));
    const QStringList lines = src.split(u'\n');
    w.out() = kHeader;
    int n = int(lines.size());
    // Example: "a\nb\n" splits into "a", "b", "", so n is 2.
    if (n > 0 && lines.last().isEmpty())
        --n; // the final line end does not start another paragraph
    for (int i = 0; i < n; ++i)
        w.line(lines.at(i), i + 1);
    w.out() += "}\r\n";
    AuthoredRtf r = w.result;
    if (r.errors.isEmpty())
        r.rtf = w.out();
    return r;
}
