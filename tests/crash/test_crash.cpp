// Crash test of drillbook: the real program (tests/crash/crash_drillbook) is
// started again and again for two pupils, writes answers through its key
// handling and is killed (SIGKILL) at random moments: while it starts, while
// it writes answers, while its exit copies a few thousand records. After a
// last clean run for each pupil, every answer record that was ever stored
// must be in its pupil's folder with the content it was stored with; no
// record is ever changed, half written or found in the other pupil's folder.
//
// ZEL_CRASH_SEED replays a run; ZEL_CRASH_KILLS (default 50) and
// ZEL_CRASH_BULK (answers written before the exit-copy kills, default 1200)
// make it longer.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "../shutdown/private_mounts.h"

#include <csignal>
#include <sys/stat.h>

namespace {

struct Pupil
{
    QString number;
    QString digits; // every answer of this pupil is made of these
};

const Pupil kPupils[2] = {{QStringLiteral("11"), QStringLiteral("123")},
                          {QStringLiteral("12"), QStringLiteral("789")}};

// How a run ends.
enum class Stop { Clean, BeforeReady, DuringCommits, AfterCommits, DuringExit };

struct RunResult
{
    bool killed = false;
    bool exitedCleanly = false;
    qint64 exitMs = -1; // from "EXIT" to the end of a clean run
    QString output;
};

} // namespace

class TestCrash : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp_;
    QString prog_; // the driver, next to links to the installed data
    QString home_;
    QString dataRoot_;
    QRandomGenerator random_;
    QHash<QString, QByteArray> stored_; // "<pupil>/<record name>" -> content
    QStringList faults_;
    int runs_ = 0;
    int kills_ = 0;
    qint64 exitMs_ = 1500;     // exit with the thousands of records
    qint64 smallExitMs_ = 300; // exit with a few records

public:
    ~TestCrash() override { unmountByTest(home_); }

private:
    QProcessEnvironment environment(const Pupil &p, int commits, quint32 seed) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_);
        env.insert("XDG_CONFIG_HOME", home_ + "/.config");
        env.insert("XDG_DATA_HOME", home_ + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", tmp_.path() + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("QT_QPA_PLATFORMTHEME");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("ZEL_CRASH_PUPIL", p.number);
        env.insert("ZEL_CRASH_DIGITS", p.digits);
        env.insert("ZEL_CRASH_COMMITS", QString::number(commits));
        env.insert("ZEL_CRASH_SEED", QString::number(seed));
        return env;
    }

    // Runs the program once; `stop` says when it is killed, `delayMs` how
    // long after that moment's signal line.
    RunResult run(const Pupil &p, int commits, Stop stop, int delayMs)
    {
        ++runs_;
        RunResult r;
        QProcess proc;
        proc.setProcessEnvironment(environment(p, commits, random_.generate()));
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start(prog_, {});
        if (!proc.waitForStarted(10000)) {
            faults_ << "the program did not start";
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        qint64 armedAt = stop == Stop::BeforeReady ? 0 : -1;
        qint64 exitAt = -1;
        const QByteArray armLine = stop == Stop::DuringCommits ? "READY"
                                   : stop == Stop::AfterCommits
                                           ? "COMMIT " + QByteArray::number(commits)
                                   : stop == Stop::DuringExit ? "EXIT"
                                                              : QByteArray();
        QByteArray pending;
        while (proc.state() != QProcess::NotRunning) {
            if (clock.elapsed() > 120000 + 60 * qint64(commits)) {
                faults_ << "a run hung: " + r.output.right(500);
                ::kill(pid_t(proc.processId()), SIGKILL);
                break;
            }
            proc.waitForReadyRead(2);
            pending += proc.readAllStandardOutput();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl).trimmed();
                pending.remove(0, nl + 1);
                r.output += QString::fromUtf8(line) + '\n';
                if (line == "EXIT")
                    exitAt = clock.elapsed();
                if (armedAt < 0 && !armLine.isEmpty() && line == armLine)
                    armedAt = clock.elapsed();
            }
            if (armedAt >= 0 && clock.elapsed() - armedAt >= delayMs &&
                proc.state() == QProcess::Running) {
                ::kill(pid_t(proc.processId()), SIGKILL);
                proc.waitForFinished(10000);
                r.killed = proc.exitStatus() == QProcess::CrashExit;
                break;
            }
        }
        proc.waitForFinished(60000);
        r.output += QString::fromUtf8(proc.readAllStandardError().right(3000));
        if (r.killed) {
            ++kills_;
        } else {
            r.exitedCleanly = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
            if (!r.exitedCleanly)
                faults_ << "a run ended by itself with a failure: " + r.output.right(3000);
            if (exitAt >= 0)
                r.exitMs = clock.elapsed() - exitAt;
        }
        return r;
    }

    static int ownerOf(const QByteArray &content)
    {
        for (int i = 0; i < 2; ++i) {
            for (QChar d : kPupils[i].digits)
                if (content.contains(char(d.toLatin1())))
                    return i;
        }
        return -1;
    }

    // Looks at every file under DataRoot: records whole and unchanged, never
    // in the other pupil's folder; nothing empty.
    void scan()
    {
        static const QRegularExpression recordName(QStringLiteral("^Yk361_\\d+_\\d+_\\d+\\.dat$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        QDirIterator it(dataRoot_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (!name.endsWith(".dat", Qt::CaseInsensitive))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                faults_ << "cannot read " + path;
                continue;
            }
            const QByteArray content = f.readAll();
            if (content.isEmpty()) {
                faults_ << "empty file " + path;
                continue;
            }
            if (!recordName.match(name).hasMatch())
                continue;
            const QList<QByteArray> lines = content.split('\n');
            bool whole = lines.last().isEmpty();
            // Each line one digit: "d,futuu,False,False" CR LF.
            for (qsizetype i = 0; whole && i + 1 < lines.size(); ++i) {
                const QByteArray &line = lines.at(i);
                whole = line.size() == 20 && line.at(0) >= '0' && line.at(0) <= '9' &&
                        line.mid(1) == ",futuu,False,False\r";
            }
            const int owner = ownerOf(content);
            if (!whole || owner < 0) {
                faults_ << "half-written record " + path;
                continue;
            }
            for (int other = 0; other < 2; ++other) {
                if (other != owner && path.contains("/d" + kPupils[other].number + "/"))
                    faults_ << "record of pupil " + kPupils[owner].number +
                                       " in the folder of pupil " + kPupils[other].number + ": " +
                                       path;
            }
            const QString key = kPupils[owner].number + '/' + name.toCaseFolded();
            const auto known = stored_.constFind(key);
            if (known == stored_.cend())
                stored_.insert(key, content);
            else if (known.value() != content)
                faults_ << "record changed after it was stored: " + path;
        }
    }

    void setUpProgram()
    {
        const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        const QString driver = QStringLiteral(ZEL_CRASH_DRIVER);
        QVERIFY2(QFileInfo::exists(runtime + "/CDROM"), qPrintable(runtime));
        QVERIFY2(QFileInfo::exists(driver), qPrintable(driver));
        const QString progDir = tmp_.path() + "/prog";
        QVERIFY(QDir().mkpath(progDir));
        prog_ = progDir + "/drillbook";
        QVERIFY(QFile::copy(driver, prog_));
        QVERIFY(QFile::setPermissions(prog_, QFile::permissions(prog_) | QFile::ExeOwner));
        for (const QFileInfo &e :
             QDir(runtime).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (e.isFile() && e.isExecutable())
                continue;
            QVERIFY(QFile::link(e.absoluteFilePath(), progDir + '/' + e.fileName()));
        }
        home_ = tmp_.path() + "/home";
        QVERIFY(QDir().mkpath(home_));
        // On a memory file system where allowed: flushes cost nothing there,
        // which keeps thousands of answers within the time of a CI run.
        if (mountSmallFileSystem(home_, qint64(512) * 1024 * 1024))
            qInfo("working on a private tmpfs");
        dataRoot_ = home_ + "/Documents/ZelSoft3";
        QVERIFY(QDir().mkpath(home_ + "/.config"));
        QVERIFY(QDir().mkpath(tmp_.path() + "/run"));
        ::chmod(QFile::encodeName(tmp_.path() + "/run").constData(), 0700);
    }

private slots:
    void killedAtRandomMoments()
    {
        const quint32 seed = qEnvironmentVariableIsSet("ZEL_CRASH_SEED")
                                     ? quint32(qEnvironmentVariableIntValue("ZEL_CRASH_SEED"))
                                     : QRandomGenerator::global()->generate();
        const int targetKills = qMax(1, qEnvironmentVariableIntValue("ZEL_CRASH_KILLS") ?: 50);
        const int bulk = qEnvironmentVariableIsSet("ZEL_CRASH_BULK")
                                 ? qEnvironmentVariableIntValue("ZEL_CRASH_BULK")
                                 : 1200;
        qInfo("crash test seed %u (replay with ZEL_CRASH_SEED=%u)", seed, seed);
        random_.seed(seed);
        setUpProgram();
        if (QTest::currentTestFailed())
            return;

        // Pupil 11 writes a few thousand answers, and the program dies before
        // its exit: they wait in the working folders.
        run(kPupils[0], bulk, Stop::AfterCommits, 0);
        scan();
        // A clean run measures how long the exit copy takes... and is then
        // interrupted in later runs.
        bool bulkDelivered = false;
        for (int i = 0; kills_ < targetKills && i < targetKills * 3; ++i) {
            const int which = random_.bounded(4) == 0 ? 1 : 0;
            const Pupil &p = kPupils[which];
            const int kind = int(random_.bounded(10));
            RunResult r;
            if (!bulkDelivered && which == 0 && kind < 5) {
                // the exit copy of the thousands of records
                r = run(p, int(random_.bounded(3)), Stop::DuringExit,
                        int(random_.bounded(quint32(exitMs_ + 1))));
            } else if (kind == 0) {
                r = run(p, 0, Stop::BeforeReady, int(random_.bounded(2500)));
            } else if (kind <= 5) {
                const int commits = 3 + int(random_.bounded(10));
                r = run(p, commits, Stop::DuringCommits,
                        int(random_.bounded(quint32(commits * 40))));
            } else if (kind <= 8) {
                r = run(p, 1 + int(random_.bounded(4)), Stop::DuringExit,
                        int(random_.bounded(quint32(smallExitMs_ + 1))));
            } else {
                r = run(p, int(random_.bounded(4)), Stop::Clean, 0);
            }
            if (r.exitMs > 0 && which == 0 && !bulkDelivered)
                exitMs_ = qMax<qint64>(r.exitMs, 50);
            else if (r.exitMs > 0)
                smallExitMs_ = qMax<qint64>(r.exitMs * 3 / 4, 20);
            if (r.exitedCleanly && which == 0)
                bulkDelivered = true;
            scan();
        }

        // Clean runs: each pupil's working files reach their folder.
        for (const Pupil &p : {kPupils[0], kPupils[1], kPupils[0]}) {
            const RunResult r = run(p, 0, Stop::Clean, 0);
            QVERIFY2(r.exitedCleanly, qPrintable(r.output));
            scan();
        }

        int losses = 0;
        QHash<QString, QString> inFolders; // "<pupil>/<folded name>" -> path
        for (const Pupil &p : kPupils) {
            const QString kaitou = dataRoot_ + "/d" + p.number + "/kaitou";
            for (const QString &n : QDir(kaitou).entryList(QDir::Files))
                inFolders.insert(p.number + '/' + n.toCaseFolded(), kaitou + '/' + n);
        }
        for (auto s = stored_.cbegin(); s != stored_.cend(); ++s) {
            QFile f(inFolders.value(s.key()));
            if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly) ||
                f.readAll() != s.value()) {
                ++losses;
                if (losses <= 20)
                    faults_ << "record lost: " + s.key();
            }
        }
        qInfo("runs %d, kills %d, records %lld, losses %d", runs_, kills_, qint64(stored_.size()),
              losses);
        QVERIFY2(kills_ >= targetKills, qPrintable(QString("only %1 kills").arg(kills_)));
        QVERIFY2(stored_.size() >= bulk, "the answers were not written");
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.mid(0, 30).join('\n')));
    }
};

int main(int argc, char **argv)
{
    // Private mounts must be set up while the process has a single thread.
    enterPrivateMountNamespace();
    // The whole crash run is one test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    QCoreApplication app(argc, argv);
    TestCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_crash.moc"
