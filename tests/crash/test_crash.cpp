// Crash test of drillbook: the real program (tests/crash/crash_drillbook) is
// started again and again for two pupils, writes answers through its key
// handling and is killed (SIGKILL) at random moments: while it starts, while
// it writes answers, while its exit copies a few thousand records; now and
// then the page is reset before an answer, and between runs a counter file
// or both owner files are damaged as a crash or a careless hand would.
//
// After every run the invariant is checked: no answer record is ever replaced
// or deleted. Every record once seen is still somewhere under DataRoot with
// its name and content (a record's file keeps its content, or a reset has
// moved that content into the pupil's "kaitou/ZELReset"); no record is half
// written or in the other pupil's folder. After a last clean run for each
// pupil, every record ever stored is in its pupil's "kaitou" or in a reset
// folder there.
//
// ZEL_CRASH_SEED replays a run; ZEL_CRASH_KILLS (default 50) and
// ZEL_CRASH_BULK (answers written before the exit-copy kills, default 1200)
// make it longer.
//
// Runs at once (runsAtOnce): ten drillbooks of ten pupils on one data root,
// each with a runtime folder of its own (as on ten computers of a room that
// share one network home), started together and killed at random moments,
// round after round; each answer is unique. After every round: no record
// lost, changed or in another pupil's folder; after a last round of clean
// runs every answer is in its pupil's "kaitou". ZEL_CRASH_ROUNDS (default 3)
// makes it longer.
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
#include <QThread>

#include <memory>
#include <vector>

#include "../shutdown/private_mounts.h"

#include <csignal>
#include <sys/stat.h>

namespace {

struct Pupil
{
    QString number;
    QString digits; // every answer of this pupil is made of these
};

// A run that prints no line for this long is taken as hung.
constexpr qint64 kSilenceMs = 120000;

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

    QTemporaryDir m_tmp;
    QString m_prog; // the driver, next to links to the installed data
    QString m_home;
    QString m_dataRoot;
    QRandomGenerator m_random;
    // "<pupil>/<folded record name>" -> every content seen under that name
    QHash<QString, QSet<QByteArray>> m_stored;
    QHash<QString, QByteArray> m_atPath; // record file -> its content when last seen
    QSet<QString> m_emptiedByTest;       // counter files this test emptied
    QStringList m_faults;
    int m_runs = 0;
    int m_kills = 0;
    int m_damages = 0;
    qint64 m_exitMs = 1500;     // exit with the thousands of records
    qint64 m_smallExitMs = 300; // exit with a few records
    int m_resetEvery = 0;       // one answer in this many follows a reset (0: none)

public:
    ~TestCrash() override { unmountByTest(m_home); }

private:
    QProcessEnvironment environment(const Pupil &p, int commits, quint32 seed,
                                    const QString &home = QString(),
                                    const QString &runtime = QString()) const
    {
        const QString h = home.isEmpty() ? m_home : home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", h);
        env.insert("XDG_CONFIG_HOME", h + "/.config");
        env.insert("XDG_DATA_HOME", h + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", runtime.isEmpty() ? m_tmp.path() + "/run" : runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("QT_QPA_PLATFORMTHEME");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("ZEL_CRASH_PUPIL", p.number);
        env.insert("ZEL_CRASH_DIGITS", p.digits);
        env.insert("ZEL_CRASH_COMMITS", QString::number(commits));
        env.insert("ZEL_CRASH_SEED", QString::number(seed));
        env.insert("ZEL_CRASH_RESETS", QString::number(m_resetEvery));
        return env;
    }

    // Runs the program once; `stop` says when it is killed, `delayMs` how
    // long after that moment's signal line.
    RunResult run(const Pupil &p, int commits, Stop stop, int delayMs)
    {
        ++m_runs;
        RunResult r;
        QProcess proc;
        proc.setProcessEnvironment(environment(p, commits, m_random.generate()));
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start(m_prog, {});
        if (!proc.waitForStarted(10000)) {
            m_faults << "the program did not start";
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
        qint64 lastLineAt = 0;
        while (proc.state() != QProcess::NotRunning) {
            // A run that writes nothing for that long hangs; a slow one on a
            // busy machine still reports each answer.
            if (clock.elapsed() - lastLineAt > kSilenceMs) {
                m_faults << "a run hung: " + r.output.right(500);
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
                lastLineAt = clock.elapsed();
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
            ++m_kills;
        } else {
            r.exitedCleanly = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
            if (!r.exitedCleanly)
                m_faults << "a run ended by itself with a failure: " + r.output.right(3000);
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

    static QString pupilKey(int pupil, const QString &name)
    {
        return kPupils[pupil].number + '/' + name.toCaseFolded();
    }

    // Where a record's content lies below the data root, for a fault's text.
    QString whereIs(const QByteArray &content) const
    {
        QStringList places;
        QDirIterator it(m_dataRoot, {"*.dat"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && places.size() < 4) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll() == content)
                places << QDir(m_dataRoot).relativeFilePath(path);
        }
        return places.isEmpty() ? QStringLiteral("(nowhere)") : "(at " + places.join(", ") + ")";
    }

    // Looks at every file under DataRoot: records whole, never in the other
    // pupil's folder, nothing empty; and no record ever replaced or deleted.
    void scan()
    {
        static const QRegularExpression recordName(QStringLiteral("^Yk361_\\d+_\\d+_\\d+\\.dat$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        QHash<QString, QSet<QByteArray>> present;
        QHash<QString, QSet<QByteArray>> setAside;     // in a reset folder
        QList<std::pair<QString, QByteArray>> changed; // key, earlier content
        QDirIterator it(m_dataRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (!name.endsWith(".dat", Qt::CaseInsensitive))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                m_faults << "cannot read " + path;
                continue;
            }
            const QByteArray content = f.readAll();
            if (content.isEmpty()) {
                if (!m_emptiedByTest.contains(path))
                    m_faults << "empty file " + path;
                continue;
            }
            m_emptiedByTest.remove(path);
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
                m_faults << "half-written record " + path;
                continue;
            }
            for (int other = 0; other < 2; ++other) {
                if (other != owner && path.contains("/d" + kPupils[other].number + "/"))
                    m_faults << "record of pupil " + kPupils[owner].number +
                                        " in the folder of pupil " + kPupils[other].number + ": " +
                                        path;
            }
            const QString key = pupilKey(owner, name);
            present[key].insert(content);
            if (path.contains("/kaitou/ZELReset/"))
                setAside[key].insert(content);
            // A live record of a pupil's folder keeps its content for good;
            // working folders hold one run's files after another's.
            const auto before = m_atPath.constFind(path);
            const bool live =
                    QFileInfo(path).path().endsWith("/d" + kPupils[owner].number + "/kaitou");
            if (live && before != m_atPath.cend() && before.value() != content)
                changed.append({key, before.value()});
            m_atPath.insert(path, content);
        }
        // A record's file in a pupil's folder gets other content only after a
        // reset has moved the earlier content aside.
        for (const auto &[key, earlier] : changed) {
            if (!setAside.value(key).contains(earlier))
                m_faults << "record replaced: " + key;
        }
        for (auto s = m_stored.begin(); s != m_stored.end(); ++s) {
            const QSet<QByteArray> now = present.value(s.key());
            for (auto c = s.value().begin(); c != s.value().end();) {
                if (now.contains(*c)) {
                    ++c;
                    continue;
                }
                m_faults << "record lost after run " + QString::number(m_runs) + ": " + s.key();
                c = s.value().erase(c); // told once
            }
        }
        for (auto p = present.cbegin(); p != present.cend(); ++p)
            m_stored[p.key()].unite(p.value());
    }

    // Between runs, now and then: a counter file damaged (empty, missing,
    // negative, words, random bytes), or both owner files of the working
    // folders emptied or removed after a killed run.
    void damageSomething()
    {
        if (m_random.bounded(5) != 0)
            return;
        if (m_random.bounded(2) == 0) {
            const Pupil &p = kPupils[m_random.bounded(2)];
            // a pupil's counter, or the working counter of a run that died
            const QStringList working = runFolders("/kaitou/YKNo_361.dat");
            const QString counter =
                    m_random.bounded(3) == 0 && !working.isEmpty()
                            ? working.at(int(m_random.bounded(quint32(working.size()))))
                            : m_dataRoot + "/d" + p.number + "/kaitou/YKNo_361.dat";
            if (!QFile::exists(counter))
                return;
            QByteArray junk(8 + int(m_random.bounded(40)), '\0');
            for (char &c : junk)
                c = char(m_random.bounded(256));
            const QByteArray forms[] = {QByteArray(), " 1  0 -3 \r\n", "three answers\r\n", junk};
            const int form = int(m_random.bounded(5));
            if (form == 4) {
                QFile::remove(counter);
            } else {
                QFile f(counter);
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(forms[form]);
                if (forms[form].isEmpty())
                    m_emptiedByTest.insert(counter);
            }
            ++m_damages;
            return;
        }
        // both owner files of the working folders of a run that died
        const QStringList runs = runFolders(QString());
        if (runs.isEmpty())
            return;
        const QString run = runs.at(int(m_random.bounded(quint32(runs.size()))));
        const bool remove = m_random.bounded(2) == 0;
        for (const char *folder : {"/ZELTemp/", "/kaitou/"}) {
            const QString owner = run + folder + "ZelOwner.txt";
            if (remove)
                QFile::remove(owner);
            else
                QFile(owner).resize(0);
        }
        ++m_damages;
    }

    // The folders of runs left under DataRoot/ZELRun (every run is dead
    // between runs), each with `tail` appended, those that exist.
    QStringList runFolders(const QString &tail) const
    {
        QStringList out;
        const QString root = m_dataRoot + "/ZELRun";
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString path = root + '/' + name + tail;
            if (QFileInfo::exists(path))
                out << path;
        }
        return out;
    }

    void setUpProgram()
    {
        const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        const QString driver = QStringLiteral(ZEL_CRASH_DRIVER);
        QVERIFY2(QFileInfo::exists(runtime + "/CDROM"), qPrintable(runtime));
        QVERIFY2(QFileInfo::exists(driver), qPrintable(driver));
        const QString progDir = m_tmp.path() + "/prog";
        QVERIFY(QDir().mkpath(progDir));
        m_prog = progDir + "/drillbook";
        QVERIFY(QFile::copy(driver, m_prog));
        QVERIFY(QFile::setPermissions(m_prog, QFile::permissions(m_prog) | QFile::ExeOwner));
        for (const QFileInfo &e :
             QDir(runtime).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (e.isFile() && e.isExecutable())
                continue;
            QVERIFY(QFile::link(e.absoluteFilePath(), progDir + '/' + e.fileName()));
        }
        m_home = m_tmp.path() + "/home";
        QVERIFY(QDir().mkpath(m_home));
        // On a memory file system where allowed: flushes cost nothing there,
        // which keeps thousands of answers within the time of a CI run.
        if (mountSmallFileSystem(m_home, qint64(512) * 1024 * 1024))
            qInfo("working on a private tmpfs");
        m_dataRoot = m_home + "/Documents/ZelSoft3";
        QVERIFY(QDir().mkpath(m_home + "/.config"));
        QVERIFY(QDir().mkpath(m_tmp.path() + "/run"));
        ::chmod(QFile::encodeName(m_tmp.path() + "/run").constData(), 0700);
    }

    // ---- runs at once ------------------------------------------------------

    struct Job
    {
        int pupil = 0;
        Stop stop = Stop::Clean;
        int delayMs = 0;
        QByteArray armLine;
        std::unique_ptr<QProcess> proc;
        QByteArray pending;
        QString output;
        qint64 armedAt = -1;
    };

    static QString manyNumber(int i) { return QString::number(20 + i); }

    // Starts one drillbook per pupil at once, each with a runtime folder of
    // its own, and kills each at its moment.
    void runRoundAtOnce(const QString &home, int pupils, bool clean)
    {
        std::vector<Job> jobs(static_cast<size_t>(pupils));
        for (int i = 0; i < pupils; ++i) {
            Job &j = jobs[size_t(i)];
            j.pupil = i;
            const int kind = clean ? 0 : 1 + int(m_random.bounded(4));
            const int commits = clean ? int(m_random.bounded(3)) : 2 + int(m_random.bounded(6));
            j.stop = kind == 0   ? Stop::Clean
                     : kind == 1 ? Stop::BeforeReady
                     : kind == 2 ? Stop::DuringCommits
                     : kind == 3 ? Stop::DuringExit
                                 : Stop::Clean;
            j.delayMs = j.stop == Stop::BeforeReady ? int(m_random.bounded(3000))
                        : j.stop == Stop::DuringCommits
                                ? int(m_random.bounded(quint32(commits * 80)))
                                : int(m_random.bounded(300));
            j.armLine = j.stop == Stop::DuringCommits ? "READY"
                        : j.stop == Stop::DuringExit  ? "EXIT"
                                                      : QByteArray();
            const Pupil p{manyNumber(i), QString(QChar('0' + i))};
            const QString runtime = m_tmp.path() + "/run-" + QString::number(i);
            QDir().mkpath(runtime);
            ::chmod(QFile::encodeName(runtime).constData(), 0700);
            QProcessEnvironment env = environment(p, commits, m_random.generate(), home, runtime);
            env.insert("ZEL_CRASH_RESETS", "0");
            env.insert("ZEL_CRASH_SERIAL", QString::number(m_serial));
            m_serial += 1000;
            j.proc = std::make_unique<QProcess>();
            j.proc->setProcessEnvironment(env);
            j.proc->start(m_prog, {});
            ++m_runs;
        }
        QElapsedTimer clock;
        clock.start();
        for (Job &j : jobs) {
            if (!j.proc->waitForStarted(10000))
                m_faults << "a program did not start";
            if (j.stop == Stop::BeforeReady)
                j.armedAt = 0;
        }
        for (bool running = true; running;) {
            running = false;
            for (Job &j : jobs) {
                if (j.proc->state() == QProcess::NotRunning)
                    continue;
                running = true;
                j.pending += j.proc->readAllStandardOutput();
                qsizetype nl;
                while ((nl = j.pending.indexOf('\n')) >= 0) {
                    const QByteArray line = j.pending.left(nl).trimmed();
                    j.pending.remove(0, nl + 1);
                    j.output += QString::fromUtf8(line) + '\n';
                    if (j.armedAt < 0 && !j.armLine.isEmpty() && line == j.armLine)
                        j.armedAt = clock.elapsed();
                }
                const bool hung = clock.elapsed() > 300000;
                if (hung)
                    m_faults << "a run hung: " + j.output.right(500);
                if (hung || (j.armedAt >= 0 && clock.elapsed() - j.armedAt >= j.delayMs)) {
                    ::kill(pid_t(j.proc->processId()), SIGKILL);
                    j.proc->waitForFinished(10000);
                    ++m_kills;
                }
            }
            // the processes' ends and output arrive through the event loop
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::msleep(2);
        }
        for (Job &j : jobs) {
            j.proc->waitForFinished(60000);
            const bool killed = j.proc->exitStatus() == QProcess::CrashExit;
            if (!killed && j.proc->exitCode() != 0)
                m_faults << "a run ended with a failure: " + j.output.right(1000) +
                                    QString::fromUtf8(j.proc->readAllStandardError().right(2000));
        }
    }

    // Every record under the data root: whole, never in another pupil's
    // folder, never changed, never lost (each answer is unique, so an answer
    // given a new number is still found).
    void scanAtOnce(const QString &dataRoot)
    {
        static const QRegularExpression recordName(QStringLiteral("^Yk361_\\d+_\\d+_\\d+\\.dat$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        QSet<QByteArray> present;
        QDirIterator it(dataRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!it.fileName().endsWith(".dat", Qt::CaseInsensitive))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                m_faults << "cannot read " + path;
                continue;
            }
            const QByteArray content = f.readAll();
            if (content.isEmpty()) {
                m_faults << "empty file " + path;
                continue;
            }
            if (!recordName.match(it.fileName()).hasMatch())
                continue;
            const QList<QByteArray> lines = content.split('\n');
            bool whole = lines.size() > 2 && lines.last().isEmpty();
            for (qsizetype i = 0; whole && i + 1 < lines.size(); ++i) {
                const QByteArray &line = lines.at(i);
                whole = line.size() == 20 && line.at(0) >= '0' && line.at(0) <= '9' &&
                        line.mid(1) == ",futuu,False,False\r";
            }
            if (!whole) {
                m_faults << "half-written record " + path;
                continue;
            }
            const int owner = content.at(0) - '0';
            for (int other = 0; other < 10; ++other) {
                if (other != owner && path.contains("/d" + manyNumber(other) + "/"))
                    m_faults << "record of pupil " + manyNumber(owner) +
                                        " in the folder of pupil " + manyNumber(other) + ": " +
                                        path;
            }
            present.insert(content);
            const auto before = m_atPath.constFind(path);
            if (path.contains("/d" + manyNumber(owner) + "/kaitou/") && before != m_atPath.cend() &&
                before.value() != content)
                m_faults << "record replaced: " + path;
            m_atPath.insert(path, content);
        }
        for (auto c = m_seenAtOnce.begin(); c != m_seenAtOnce.end();) {
            if (present.contains(*c)) {
                ++c;
                continue;
            }
            m_faults << "record lost: " + QString::fromLatin1(c->left(40)).replace("\r\n", " ");
            c = m_seenAtOnce.erase(c);
        }
        m_seenAtOnce.unite(present);
    }

    QSet<QByteArray> m_seenAtOnce;
    qint64 m_serial = 1000;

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
        m_random.seed(seed);
        setUpProgram();
        if (QTest::currentTestFailed())
            return;

        // Pupil 11 writes a few thousand answers, and the program dies before
        // its exit: they wait in the working folders.
        run(kPupils[0], bulk, Stop::AfterCommits, 0);
        scan();
        m_resetEvery = qEnvironmentVariableIsSet("ZEL_CRASH_RESETS")
                               ? qEnvironmentVariableIntValue("ZEL_CRASH_RESETS")
                               : 12;
        // A clean run measures how long the exit copy takes... and is then
        // interrupted in later runs.
        bool bulkDelivered = false;
        for (int i = 0; m_kills < targetKills && i < targetKills * 3; ++i) {
            const int which = m_random.bounded(4) == 0 ? 1 : 0;
            const Pupil &p = kPupils[which];
            const int kind = int(m_random.bounded(10));
            RunResult r;
            if (!bulkDelivered && which == 0 && kind < 5) {
                // the exit copy of the thousands of records
                r = run(p, int(m_random.bounded(3)), Stop::DuringExit,
                        int(m_random.bounded(quint32(m_exitMs + 1))));
            } else if (kind == 0) {
                r = run(p, 0, Stop::BeforeReady, int(m_random.bounded(2500)));
            } else if (kind <= 5) {
                const int commits = 3 + int(m_random.bounded(10));
                r = run(p, commits, Stop::DuringCommits,
                        int(m_random.bounded(quint32(commits * 40))));
            } else if (kind <= 8) {
                r = run(p, 1 + int(m_random.bounded(4)), Stop::DuringExit,
                        int(m_random.bounded(quint32(m_smallExitMs + 1))));
            } else {
                r = run(p, int(m_random.bounded(4)), Stop::Clean, 0);
            }
            if (r.exitMs > 0 && which == 0 && !bulkDelivered)
                m_exitMs = qMax<qint64>(r.exitMs, 50);
            else if (r.exitMs > 0)
                m_smallExitMs = qMax<qint64>(r.exitMs * 3 / 4, 20);
            if (r.exitedCleanly && which == 0)
                bulkDelivered = true;
            scan();
            if (bulkDelivered)
                damageSomething();
        }

        // Clean runs: each pupil's working files reach their folder.
        for (const Pupil &p : {kPupils[0], kPupils[1], kPupils[0]}) {
            const RunResult r = run(p, 0, Stop::Clean, 0);
            QVERIFY2(r.exitedCleanly, qPrintable(r.output));
            scan();
        }

        int losses = 0;
        qint64 records = 0;
        QHash<QString, QSet<QByteArray>> inFolders; // "<pupil>/<folded name>" -> contents
        for (int i = 0; i < 2; ++i) {
            const QString kaitou = m_dataRoot + "/d" + kPupils[i].number + "/kaitou";
            QDirIterator it(kaitou, {"*.dat"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (QFileInfo(path).path() != kaitou && !path.contains("/kaitou/ZELReset/"))
                    continue;
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    inFolders[pupilKey(i, it.fileName())].insert(f.readAll());
            }
        }
        for (auto s = m_stored.cbegin(); s != m_stored.cend(); ++s) {
            for (const QByteArray &content : s.value()) {
                ++records;
                if (inFolders.value(s.key()).contains(content))
                    continue;
                ++losses;
                if (losses <= 20)
                    m_faults << "record lost: " + s.key() + " " + whereIs(content);
            }
        }
        qInfo("runs %d, kills %d, damages %d, records %lld, losses %d", m_runs, m_kills, m_damages,
              records, losses);
        QVERIFY2(m_kills >= targetKills, qPrintable(QString("only %1 kills").arg(m_kills)));
        QVERIFY2(records >= bulk, "the answers were not written");
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.mid(0, 30).join('\n')));
    }

    void runsAtOnce()
    {
        const quint32 seed = qEnvironmentVariableIsSet("ZEL_CRASH_SEED")
                                     ? quint32(qEnvironmentVariableIntValue("ZEL_CRASH_SEED"))
                                     : QRandomGenerator::global()->generate();
        const int rounds = qMax(1, qEnvironmentVariableIntValue("ZEL_CRASH_ROUNDS") ?: 3);
        constexpr int kPupilsAtOnce = 10;
        qInfo("runs at once: seed %u (replay with ZEL_CRASH_SEED=%u)", seed, seed);
        m_random.seed(seed);
        if (m_prog.isEmpty())
            setUpProgram();
        if (QTest::currentTestFailed())
            return;
        m_faults.clear();
        m_runs = m_kills = 0;
        const QString home = m_home + "/many";
        const QString dataRoot = home + "/Documents/ZelSoft3";
        QVERIFY(QDir().mkpath(home + "/.config"));

        for (int r = 0; r < rounds; ++r) {
            runRoundAtOnce(home, kPupilsAtOnce, false);
            scanAtOnce(dataRoot);
        }
        // Last, every pupil once more at the same moment, leaving normally.
        runRoundAtOnce(home, kPupilsAtOnce, true);
        scanAtOnce(dataRoot);

        int losses = 0;
        for (const QByteArray &content : std::as_const(m_seenAtOnce)) {
            const QString kaitou = dataRoot + "/d" + manyNumber(content.at(0) - '0') + "/kaitou";
            bool found = false;
            for (const QString &name : QDir(kaitou).entryList({"Yk361_*.dat"}, QDir::Files)) {
                QFile f(kaitou + "/" + name);
                if (f.open(QIODevice::ReadOnly) && f.readAll() == content) {
                    found = true;
                    break;
                }
            }
            if (!found && ++losses <= 20)
                m_faults << "not in its pupil's folder: " +
                                    QString::fromLatin1(content.left(40)).replace("\r\n", " ");
        }
        qInfo("runs at once: runs %d, kills %d, records %lld, not home %d", m_runs, m_kills,
              qint64(m_seenAtOnce.size()), losses);
        QVERIFY2(!m_seenAtOnce.isEmpty(), "no answer was written");
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.mid(0, 30).join('\n')));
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
