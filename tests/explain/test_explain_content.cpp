// The installed explanation documents: every red term in them opens a
// document of its own when clicked in its middle.
#include <QtTest>
#include <QTextDocument>

#include "explain/explanation_path.h"
#include "explain/rtf/rtf_qt.h"
#include "explain/term_links.h"
#include "explain/ui/widgets.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "core/session.h"
#include "shell/storage.h"

class TestExplainContent : public QObject
{
    Q_OBJECT
private slots:
    void everyTermHasADocument()
    {
        const QString bin = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        // The test runs only against installed content: the runtime folder variable must be set
        // and its table file must exist, otherwise the test is skipped.
        if (bin.isEmpty() || !QFileInfo::exists(bin + "/data/ZelData3.dat"))
            QSKIP("installed content not built");
        Session session;
        session.paths.programDir = bin;
        session.paths.contentRoot = bin + "/CDROM";
        ScriptedMessageBoxes boxes;
        FixedVolumeSource volumes;
        NullBusyPointer busy;
        Platform platform{boxes, volumes, busy};
        LoadExplanationTable(session, platform);
        QVERIFY(session.explanations.count > 0);

        QStringList problems;
        int terms = 0;
        for (int r = 0; r < session.explanations.count; ++r) {
            const QString title = session.explanations.rows[size_t(r)].title;
            // The scan ends at the first empty title, as the table's lookup by title does.
            if (title.isEmpty())
                break;
            const QString path = ResolveExplanationPath(session, title, boxes);
            if (path.isEmpty()) {
                problems << "no document for " + title;
                continue;
            }
            QTextDocument doc;
            if (!loadRtfFile(path, &doc)) {
                problems << "not readable: " + path;
                continue;
            }
            const int n = doc.characterCount();
            // A check starts only at the first character of each run of link colour; the rest of
            // the run is passed over by the test on the previous character.
            for (int p = 0; p < n; ++p) {
                if (documentColourAt(&doc, p) != kLinkColour ||
                    (p > 0 && documentColourAt(&doc, p - 1) == kLinkColour))
                    continue;
                int end = p;
                while (end < n && documentColourAt(&doc, end) == kLinkColour)
                    ++end;
                // A click in the middle of the run: the caret after its
                // middle character.
                const int caret = p + (end - p + 1) / 2;
                TextWindow w;
                // The window holds up to 30 characters on each side of the caret, clipped at the
                // document's ends. Text and colours stay aligned position by position, and offset
                // records where the window starts, since the caret passed on is a document
                // position.
                w.offset = qMax(0, caret - 30);
                for (int q = w.offset; q < qMin(n, caret + 30); ++q) {
                    QChar ch;
                    w.colours.append(documentColourAt(&doc, q, &ch));
                    w.text.append(ch);
                }
                // The third argument is true only for titles starting with "F".
                const TermScan scan = scanTerm(w, caret, !title.startsWith("F") ? false : true);
                ++terms;
                boxes.shown.clear();
                // A term is a problem when the scan finds no term, or when no document is found
                // for its name plus ".rtf".
                if (scan.term.isEmpty() ||
                    ResolveExplanationPath(session, scan.term + ".rtf", boxes).isEmpty())
                    problems << title + ": term \"" + scan.term + "\" at " + QString::number(p);
            }
        }
        // All problems are reported together in one failure message; the check on terms makes the
        // test fail if the content has no red terms at all.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY(terms > 0);
    }
};

QTEST_MAIN(TestExplainContent)
#include "test_explain_content.moc"
