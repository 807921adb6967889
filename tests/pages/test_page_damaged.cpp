// drillbook with a damaged page file: the pupil is told in Japanese which page
// cannot be shown, the teacher finds file and line in the same message, the
// program goes on without the page and writes nothing for it.
#include "answer/keypad_keys.h"
#include "../drillbook_ui/window_fixture.h"
#include "answer/editor.h"
#include "core/session.h"
#include "grading/tables.h"
#include "grading/ui/problem_page.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/mainwindow/drillbook_main_window.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

QByteArray pageOne()
{
    QFile f(qEnvironmentVariable("ZEL_SOURCE_DIR") + "/content/pages/PG361_1.xml");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPageDamaged : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void damagedPageIsToldAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where"); // "file:line:" in the message

        const QByteArray one = pageOne();
        QVERIFY(!one.isEmpty());
        QTest::newRow("cut short") << one.left(one.size() / 2) << "PG361_1.xml:";
        // the line of the first hot spot, where the misspelt element stands
        const int hotSpotLine = int(one.left(one.indexOf("<hotspot left=\"780\"")).count('\n')) + 1;
        QTest::newRow("unknown element")
                << QByteArray(one).replace("<hotspot left=\"780\"", "<hotspt left=\"780\"")
                << QStringLiteral("PG361_1.xml:%1:").arg(hotSpotLine);
        QTest::newRow("another page's file")
                << QByteArray(one).replace("number=\"1\"", "number=\"2\"") << "PG361_1.xml:1:";
        QTest::newRow("empty") << QByteArray() << "PG361_1.xml:";
        QTest::newRow("binary") << QByteArray(4096, '\xff') << "PG361_1.xml:";
    }
    void damagedPageIsToldAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);

        DrillbookWindowFixture f;
        f.setUpPupil();
        // the program folder holds the damaged page; the content stays whole
        const QString programDir = f.tmp->filePath("program");
        QVERIFY(QDir().mkpath(programDir + "/data"));
        QFile page(programDir + "/data/PG361_1.xml");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(bytes);
        page.close();
        f.session->paths.programDir = programDir;
        const QString dataRoot = f.tmp->filePath("ZelSoft3");
        const QStringList before = filesUnder(dataRoot);

        f.makeWindow();
        f.showWindow();
        DrillbookMainWindow *w = f.w;
        const ScriptedMessageBoxes &messages = f.messages;

        QVERIFY(!w->page()->pageUsable());
        QCOMPARE(w->page()->boxCount(), 0);
        QCOMPARE(messages.shown.size(), 1);
        const QString text = messages.shown[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("1 ページの問題を表示できません。")),
                 qPrintable(text));
        QVERIFY2(text.contains(programDir + "/data/" + where), qPrintable(text));

        // the pupil's keys and buttons change nothing and store nothing
        w->editor().typeText(QStringLiteral("12"));
        pressKeypadKey(w->editor(), QStringLiteral("書き込み"));
        w->page()->commitAnswer();
        w->page()->resetPage();
        w->page()->showProgressStep();
        w->page()->openPage(); // "Ｐ１" tells it again
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].text, text);
        QCOMPARE(filesUnder(dataRoot), before);
        f.closeWindow();
    }
};

QTEST_MAIN(TestPageDamaged)
#include "test_page_damaged.moc"
