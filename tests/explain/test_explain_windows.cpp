// The explanation window, term windows and index window driven the way the
// pupil drives them, with RTF documents in temporary document folders.
#include <QtTest>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

#include "explain/search.h"
#include "explain/ui/document_windows.h"
#include "explain/ui/explanations.h"
#include "explain/ui/index_window.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/session.h"

static QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// An RTF document: text with [term] written red and underlined.
static QByteArray rtfWith(const QString &marked)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Sans;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\\f0\\fs28 ";
    for (QChar c : marked) {
        if (c == QLatin1Char('['))
            out += "{\\cf2\\ul ";
        else if (c == QLatin1Char(']'))
            out += "}";
        else if (c == QLatin1Char('\n'))
            out += "\\par ";
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    }
    out += "\\par}";
    return out;
}

static void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

static QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TestExplainWindows : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    Session session;
    ScriptedMessageBoxes boxes;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    Platform platform{boxes, volumes, busy};
    std::unique_ptr<Explanations> ex;
    int focusRestored = 0;

    QString prog() const { return tmp.path() + "/prog"; }
    QString cd() const { return tmp.path() + "/cd"; }

    void addRow(const QString &title, const QString &file)
    {
        session.explanations.rows[size_t(session.explanations.count)] = {title, file};
        ++session.explanations.count;
    }

    // Puts the caret at `pos` with a real mouse click on the document.
    static void clickAt(DocumentArea *area, int pos)
    {
        QTextCursor c(area->document());
        c.setPosition(pos);
        const QRect r = area->cursorRect(c);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(r.center().x() + 1, r.center().y()));
    }
    static void termClickAt(Explanations &ex, DocumentArea *area, int pos)
    {
        QTextCursor c(area->document());
        c.setPosition(pos);
        area->setTextCursor(c);
        ex.termClicked(area, area->inExplanationWindow());
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        QDir(tmp.path()).removeRecursively();
        session = Session();
        session.paths.programDir = prog();
        session.paths.contentRoot = cd();
        boxes.script.clear();
        boxes.shown.clear();
        focusRestored = 0;

        addRow("F361_1_1.rtf", "F361_1_1.rtf");
        addRow("hypotenuse.rtf", "t_hyp.rtf");
        addRow("loop.rtf", "t_loop.rtf");
        addRow("right angle.rtf", "t_right.rtf");
        writeFile(cd() + "/ZELFILE/F361_1_1.rtf", rtfWith("See the [hypotenuse] here. Also [nothing] there."));
        writeFile(cd() + "/ZELFILE/t_hyp.rtf", rtfWith("The hypotenuse is the long side. Next: [loop]."));
        writeFile(cd() + "/ZELFILE/t_loop.rtf", rtfWith("Loop document [loop] again."));
        writeFile(cd() + "/ZELFILE/t_right.rtf", rtfWith("Right angle text."));

        ex = std::make_unique<Explanations>(session, platform, nullptr);
        ex->restoreAnswerFocus = [this] { ++focusRestored; };
        ex->endProcess = [] {};
    }
    void cleanup()
    {
        ex.reset();
        settle();
    }

    void opensDocumentRead()
    {
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->document()->isReadOnly());
        QVERIFY(w->document()->toPlainText().contains("See the hypotenuse here."));
        QCOMPARE(ex->state().lastShownTitle, QString("F361_1_1.rtf"));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(busy.depth, 0);
    }

    void repeatQuestion()
    {
        ex->openExplanation("F361_1_1.rtf");
        boxes.script = {MsgResult::No};
        ex->explanationWindow()->document()->clear(); // to see whether it loads again
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.texts(), QStringList{u("今、この前に表示した説明と同じものです。再度表示しますか？")});
        QVERIFY(ex->explanationWindow()->document()->toPlainText().isEmpty());

        boxes.script = {MsgResult::Yes};
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(!ex->explanationWindow()->document()->toPlainText().isEmpty());

        // Closing the window keeps the last title: the question comes again.
        ex->explanationWindow()->pressClose();
        settle();
        QVERIFY(!ex->explanationWindow());
        boxes.script = {MsgResult::Yes};
        ex->openExplanation("F361_1_1.rtf");
        QCOMPARE(boxes.shown.size(), 3);
        QVERIFY(ex->explanationWindow());
    }

    void guidebookAsksNothing()
    {
        ex->repeatQuestion = false;
        ex->openExplanation("F361_1_1.rtf");
        ex->openExplanation("F361_1_1.rtf");
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains("hypotenuse"));
    }

    void programDirWins()
    {
        writeFile(prog() + "/Zelfile/F361_1_1.rtf", rtfWith("Installed copy."));
        ex->openExplanation("F361_1_1.rtf");
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains("Installed copy."));
    }

    void missingDocument_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("not in the table") << "nothing.rtf";
        QTest::newRow("file missing") << "right angle.rtf";
    }
    void missingDocument()
    {
        QFETCH(QString, title);
        QFile::remove(cd() + "/ZELFILE/t_right.rtf");
        ex->openExplanation(title);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(!ex->explanationWindow());
    }

    void notRtfShowsNotice()
    {
        writeFile(cd() + "/ZELFILE/t_right.rtf", "this is not a document");
        ex->openExplanation("right angle.rtf");
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(ex->explanationWindow()); // the window is open, empty
    }

    void clickingTerms_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("opens");
        // "See the hypotenuse here." : the term runs from 8 to 17.
        QTest::newRow("middle of the term") << 12 << true;
        QTest::newRow("end of the term") << 18 << true;
        QTest::newRow("just left of the term") << 8 << false;
        QTest::newRow("black text") << 3 << false;
    }
    void clickingTerms()
    {
        QFETCH(int, pos);
        QFETCH(bool, opens);
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        clickAt(area, pos);
        QCOMPARE(bool(ex->firstTermWindow()), opens);
        QVERIFY(boxes.shown.isEmpty());
        if (opens) {
            QVERIFY(ex->firstTermWindow()->isVisible());
            QVERIFY(ex->firstTermWindow()->document()->toPlainText().contains("long side"));
            QCOMPARE(area->textCursor().position(), 8); // caret to the start of the term
        }
    }

    void termAtParagraphEnd()
    {
        // The paragraph end after a term is not part of it, whatever
        // format the reader gave the paragraph (here: of its red start).
        writeFile(cd() + "/ZELFILE/F361_1_1.rtf", rtfWith("Intro\n[loop] and [hypotenuse]\nNext line."));
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        termClickAt(*ex, area, area->toPlainText().indexOf("hypotenuse") + 4);
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(ex->state().requestedTitle));
        QVERIFY(ex->firstTermWindow());
    }

    void termWithoutDocumentShowsNotice()
    {
        ex->openExplanation("F361_1_1.rtf");
        DocumentArea *area = ex->explanationWindow()->document();
        const int at = area->toPlainText().indexOf("nothing") + 3;
        termClickAt(*ex, area, at);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(ex->state().requestedTitle, QString("nothing.rtf"));
        QVERIFY(!ex->firstTermWindow());
    }

    void stackLimit()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        TermWindow *top = ex->firstTermWindow();
        QVERIFY(top);
        const int loopAt = top->document()->toPlainText().indexOf("loop") + 2;
        for (int i = 0; i < 20; ++i) {
            const QList<TermWindow *> before = ex->openTermWindows();
            termClickAt(*ex, before.last()->document(), before.last() == top ? loopAt : 16);
            QCOMPARE(ex->openTermWindows().size(), before.size() + 1);
            if (i == 9) {
                // Going back does not give the count back.
                ex->openTermWindows().last()->pressBack();
                settle();
            }
        }
        QCOMPARE(ex->state().termWindowCount, 20);
        QVERIFY(boxes.shown.isEmpty());
        termClickAt(*ex, ex->openTermWindows().last()->document(), 16);
        QCOMPARE(boxes.texts(),
                 QStringList{u("２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。")});
        QCOMPARE(ex->openTermWindows().size(), 20); // the first + 19 (one went back)

        // "表示終了" in a window in the middle closes the whole stack.
        ex->openTermWindows().at(5)->pressEnd();
        settle();
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(ex->explanationWindow()->isVisible());

        // A new stack from the explanation window starts counting again.
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        QCOMPARE(ex->state().termWindowCount, 0);
        termClickAt(*ex, ex->firstTermWindow()->document(), loopAt);
        QCOMPARE(ex->openTermWindows().size(), 2);
    }

    void backInFirstTermWindow()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        ex->firstTermWindow()->pressBack();
        settle();
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(ex->explanationWindow()->isVisible());
    }

    void newTermReplacesStack()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        const int loopAt = ex->firstTermWindow()->document()->toPlainText().indexOf("loop") + 2;
        termClickAt(*ex, ex->firstTermWindow()->document(), loopAt);
        termClickAt(*ex, ex->openTermWindows().last()->document(), 16);
        QCOMPARE(ex->openTermWindows().size(), 3);
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        settle();
        QCOMPARE(ex->openTermWindows().size(), 1);
    }

    void closingExplanationClosesStack()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        const int loopAt = ex->firstTermWindow()->document()->toPlainText().indexOf("loop") + 2;
        termClickAt(*ex, ex->firstTermWindow()->document(), loopAt);
        QCOMPARE(ex->openTermWindows().size(), 2);
        ex->explanationWindow()->close(); // the window frame
        settle();
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(!ex->explanationWindow());
        QCOMPARE(focusRestored, 1);
    }

    void closeAllAsksNothing()
    {
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        ex->closeAll();
        settle();
        QVERIFY(!ex->explanationWindow());
        QVERIFY(ex->openTermWindows().isEmpty());
        QVERIFY(boxes.shown.isEmpty());
    }

    void linkPointer()
    {
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->readSwatch(), qint64(0x000080));
        DocumentArea *area = w->document();
        QTextCursor c(area->document());
        c.setPosition(12);
        const QRect onTerm = area->cursorRect(c);
        c.setPosition(3);
        const QRect onText = area->cursorRect(c);
        QTest::mouseMove(area->viewport(), QPoint(onTerm.center().x(), onTerm.center().y()));
        QVERIFY(area->property("linkPointer").toBool());
        QCOMPARE(ex->state().referenceColour, qint64(0x000080));
        QTest::mouseMove(area->viewport(), onText.center());
        QVERIFY(!area->property("linkPointer").toBool());
    }

    // ------------------------------------------------------------ printing

    void printing_data()
    {
        QTest::addColumn<int>("selFrom");
        QTest::addColumn<int>("selTo");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("whole document") << -1 << -1 << QStringList{"See the", "there"} << QStringList{};
        QTest::newRow("selection only") << 8 << 18 << QStringList{"hypotenuse"} << QStringList{"See", "there"};
    }
    void printing()
    {
        QFETCH(int, selFrom);
        QFETCH(int, selTo);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString pdf = tmp.path() + "/out.pdf";
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        ExplanationWindow *w = ex->explanationWindow();
        if (selFrom >= 0) {
            QTextCursor c(w->document()->document());
            c.setPosition(selFrom);
            c.setPosition(selTo, QTextCursor::KeepAnchor);
            w->document()->setTextCursor(c);
        }
        w->pressPrint();
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!isButtonLit(w->printButton()));
        const QString text = pdfText(pdf);
        for (const QString &s : present)
            QVERIFY2(text.contains(s), qPrintable(text));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(text));
    }

    void printFailures_data()
    {
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled file choice") << QString() << QStringList{};
        QTest::newRow("folder not writable") << "/nonexistent-folder/x.pdf"
                                             << QStringList{u("印刷失敗です。Err no=75")};
    }
    void printFailures()
    {
        QFETCH(QString, pdf);
        QFETCH(QStringList, messages);
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        ex->explanationWindow()->pressPrint();
        QCOMPARE(boxes.texts(), messages);
    }

    void termWindowPrintTimer()
    {
        const QString pdf = tmp.path() + "/term.pdf";
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openExplanation("F361_1_1.rtf");
        termClickAt(*ex, ex->explanationWindow()->document(), 12);
        TermWindow *t = ex->firstTermWindow();
        t->pressPrint();
        QVERIFY(isButtonLit(t->printButton()));
        QVERIFY(t->printTimer()->isActive());
        QCOMPARE(t->printTimer()->interval(), 3000);
        t->printTimer()->start(1); // let it fire now
        QTRY_VERIFY(!t->printTimer()->isActive());
        QVERIFY(!isButtonLit(t->printButton()));
        QVERIFY(pdfText(pdf).contains("long side"));
    }

    // --------------------------------------------------------------- index

    void indexListsAndOpens()
    {
        writeFile(cd() + "/ZELFILE/t_hyp.rtf", rtfWith("Content copy."));
        writeFile(prog() + "/Zelfile/t_hyp.rtf", rtfWith("Installed hypotenuse."));
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->items(), (QStringList{"hypotenuse", "loop", "right angle"}));
        QCOMPARE(w->list()->currentRow(), 0);
        emit w->list()->fileLoad();
        QVERIFY(ex->explanationWindow());
        QVERIFY(ex->explanationWindow()->document()->toPlainText().contains("Installed hypotenuse."));
        // The list is built once.
        w->pressEnd();
        QVERIFY(!w->isVisible());
        ex->openIndex();
        QCOMPARE(ex->indexWindow(), w);
    }

    void indexWithContentGone()
    {
        int ended = 0;
        ex->endProcess = [&] { ++ended; };
        ex->recheckContent = [] { return false; };
        ex->openIndex();
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.texts(), QStringList{u("正しい CD-ROM が入っていますか？")});
        QVERIFY(!ex->indexWindow());
    }

    void searchWindow()
    {
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        QVERIFY(s->isVisible());
        s->input()->setText("o");
        s->pressContinue(); // starts after the selected first item
        QCOMPARE(w->list()->currentRow(), 1);   // "loop"
        QVERIFY(isButtonLit(s->hitLight()));
        QVERIFY(!isButtonLit(s->endButton()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionContinue));
        s->pressContinue();                     // "right angle" has no o
        QCOMPARE(w->list()->currentRow(), 2);
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(isButtonLit(s->endButton()));
        QVERIFY(!isButtonLit(s->hitLight()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionEnd));
        s->input()->setText("e");
        s->pressFromStart();
        QCOMPARE(w->list()->currentRow(), 0);   // "hypotenuse"
        QVERIFY(isButtonLit(s->hitLight()));
        s->pressContinue();
        QCOMPARE(w->list()->currentRow(), 2);   // the last item matches too
        QVERIFY(isButtonLit(s->hitLight()));
        QVERIFY(isButtonLit(s->endButton()));
        QCOMPARE(s->continueButton()->text(), u(kCaptionEnd));
        s->pressFromStart();
        s->pressShow();
        QVERIFY(ex->explanationWindow());
        QVERIFY(isButtonLit(s->showButton()));

        s->pressRetype();
        QVERIFY(s->restartPending());
        QVERIFY(s->input()->text().isEmpty());
        QCOMPARE(s->continueButton()->text(), u(kCaptionStart));
        s->input()->setText("right");
        s->pressEnter(); // after 再文字入力, Enter searches from the start
        QCOMPARE(w->list()->currentRow(), 2);
        QVERIFY(!s->restartPending());
    }

    void searchOnEmptyList()
    {
        session.explanations = ExplanationTable();
        ex->openIndex();
        IndexWindow *w = ex->indexWindow();
        QCOMPARE(w->itemCount(), 0);
        w->pressSearch();
        SearchWindow *s = w->searchWindow();
        s->input()->setText("a");
        s->pressContinue();
        QCOMPARE(w->list()->currentRow(), -1);
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(isButtonLit(s->endButton()));
        s->pressFromStart();
        QCOMPARE(w->list()->currentRow(), -1);
        QVERIFY(isButtonLit(s->noneLight()));
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!ex->explanationWindow());
    }

    void printIndexList()
    {
        const QString pdf = tmp.path() + "/list.pdf";
        ex->alwaysPrintToPdf = true;
        ex->choosePdfFile = [&] { return pdf; };
        ex->openIndex();
        ex->indexWindow()->pressPrint();
        const QString text = pdfText(pdf);
        QVERIFY2(text.indexOf("hypotenuse") >= 0 && text.indexOf("hypotenuse") < text.indexOf("loop")
                     && text.indexOf("loop") < text.indexOf("right angle"),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestExplainWindows)
#include "test_explain_windows.moc"
