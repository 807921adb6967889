// Reading a 1 MB explanation-style RTF document into the document model and
// into a QTextDocument.
#include "explain/rtf/rtf_qt.h"
#include "../common/offscreen.h"

#include <QGuiApplication>
#include <QStringEncoder>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Encodes the text in windows-31j, the code page 932 that the document header declares. Every byte
// of 0x80 or more becomes an RTF \'hh escape with two lowercase hex digits, and ASCII bytes pass
// through unescaped.
QByteArray escaped(const QString &text)
{
    QStringEncoder enc("windows-31j");
    QByteArray out;
    const QByteArray bytes = enc.encode(text);
    for (char b : bytes) {
        const uchar u = uchar(b);
        if (u >= 0x80)
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += char(u);
    }
    return out;
}

// A document written as the authoring tool writes them: headings, Japanese
// text in \'hh escapes, term links, bold and coloured spans.
QByteArray makeDocument(qsizetype targetBytes)
{
    // The header declares code page 932 so the escapes written by escaped decode back to the same
    // text.
    QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
            "{\\fonttbl{\\f0\\froman\\fprq1\\fcharset128 \\'82\\'6c\\'82\\'72 "
            "\\'96\\'be\\'92\\'a9;}}\r\n"
            "{\\colortbl ;\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red255\\green0\\blue0;"
            "\\red0\\green0\\blue255;\\red0\\green0\\blue128;}\r\n\\viewkind4\\uc1\r\n";
    const QByteArray heading = "\\pard\\plain\\sb120\\sa120\\f0\\fs32\\b\\cf5 " +
                               escaped(QStringLiteral("三平方の定理の証明")) + "\\par\r\n";
    const QByteArray para =
            "\\pard\\plain\\f0\\fs24 " + escaped(QStringLiteral("問題の図は、∠Ｃ＝９０°の")) +
            "{\\cf2\\ul " + escaped(QStringLiteral("直角三角形")) + "}" +
            escaped(QStringLiteral("ＡＢＣです。頂点Ｃから辺ＡＢに")) + "{\\cf2\\ul " +
            escaped(QStringLiteral("垂線")) + "}" +
            escaped(QStringLiteral("ＣＨを下ろしています。")) + "{\\b " +
            escaped(QStringLiteral("対応する辺の比が等しく")) + "}" +
            escaped(QStringLiteral("なります。")) + "{\\cf3 a{\\super 2}=cn}\\par\r\n";
    // Whole blocks of one heading and eight paragraphs are added until the target is reached. The
    // document therefore ends at least targetBytes long, overshooting by less than one block
    // before the closing brace.
    while (rtf.size() < targetBytes) {
        rtf += heading;
        for (int i = 0; i < 8; ++i)
            rtf += para;
    }
    rtf += "}\r\n";
    return rtf;
}

const QByteArray &document()
{
    // Built on first use and shared by both benchmarks, outside their timed loops.
    static const QByteArray doc = makeDocument(1024 * 1024);
    return doc;
}

void BM_ReadModel(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        // A fresh model each iteration, so every parse starts from an empty document.
        RtfDocument doc;
        benchmark::DoNotOptimize(readRtf(rtf, &doc));
        benchmark::DoNotOptimize(doc.paragraphs.size());
    }
    // Bytes processed make the report show throughput.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);

void BM_LoadTextDocument(benchmark::State &state)
{
    const QByteArray &rtf = document();
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(loadRtfDocument(rtf, &doc));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_LoadTextDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Called before QGuiApplication, because the platform plugin is chosen when the application
    // object is built.
    preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
