// Commits of small answers while the disk that holds the pupil's working
// folders fills up: every commit either stores its whole record or says so,
// and no empty file ever takes the place of an answer, a counter or a status.
#include "fixture.h"
#include "grading/checking.h"
#include "grading/records.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include "../shutdown/private_mounts.h"

#include <QDirIterator>

class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void smallCommitsOnFillingDisk_data();
    void smallCommitsOnFillingDisk();
};

void TestFullDisk::smallCommitsOnFillingDisk_data()
{
    QTest::addColumn<qint64>("diskBytes");
    QTest::newRow("8 KiB") << qint64(8 * 1024);
    QTest::newRow("64 KiB") << qint64(64 * 1024);
}

void TestFullDisk::smallCommitsOnFillingDisk()
{
    QFETCH(qint64, diskBytes);
    GradingFixture f;
    const QString root = f.session.paths.dataRoot;
    if (!mountSmallFileSystem(root, diskBytes))
        QSKIP("no private mount available for a small file system");
    UnmountOnExit unmount{root};
    FakePage page;
    ScriptedMessageBoxes msgs;
    for (int box = 0; box < FakePage::kBoxes; ++box)
        f.state->boxStatus[1][box].alternatives = 0;

    QMap<QPair<int, int>, QByteArray> stored; // (box, number) -> record bytes
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        const int box = i % FakePage::kBoxes;
        const QList<AnswerCell> answer = plain(QStringLiteral("a%1").arg(i));
        page.current = box;
        page.setAnswer(box, answer);
        const qint32 before = f.state->answerNumber[1][box];
        const int shown = int(msgs.shown.size());
        const CommitResult r = commitAnswer(*f.state, f.paths(), msgs, 1, page);
        if (r.outcome == CommitOutcome::Stored) {
            QCOMPARE(r.number, before + 1);
            stored[{box, r.number}] = recordBytes(answer);
            QCOMPARE(readBytes(f.records(answerRecordFileName(1, box, r.number))),
                     recordBytes(answer));
        } else {
            ++refused;
            QCOMPARE(f.state->answerNumber[1][box], before);
            QCOMPARE(msgs.shown.size(), shown + 1);
            QCOMPARE(msgs.shown.last().text, QString::fromUtf8(kRecordNotStoredMessage));
        }
    }
    QVERIFY2(refused > 0, "the disk never filled up");

    // No empty file anywhere, and every stored answer is whole.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
    for (auto s = stored.cbegin(); s != stored.cend(); ++s)
        QCOMPARE(readBytes(f.records(answerRecordFileName(1, s.key().first, s.key().second))),
                 s.value());
    // A counter on the disk never claims an answer that is not there.
    const QString counter = f.records(answerCounterFileName());
    if (fileExists(counter)) {
        InputReader in(readBytes(counter));
        while (!in.atEnd()) {
            const qint64 p = in.readNumber();
            const qint64 b = in.readNumber();
            const qint64 n = in.readNumber();
            if (p == 1 && n > 0)
                QVERIFY2(stored.contains({int(b), qint32(n)}),
                         qPrintable(QStringLiteral("box %1 answer %2").arg(b).arg(n)));
        }
    }
}

int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    TestFullDisk t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_full_disk.moc"
