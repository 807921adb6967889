// The scripted pupil of the crash test's drillbook (crash_main.cpp: the
// real program, start-up, main window, problem page, exit). The script comes
// from the environment, which only the crash test sets; this program is
// never installed.
//
//   ZEL_CRASH_PUPIL    user number typed into the start dialog
//   ZEL_CRASH_COMMITS  answers to write ("書き込み" by the Enter key)
//   ZEL_CRASH_DIGITS   digits an answer is made of (marks whose answer it is)
//   ZEL_CRASH_SEED     seed of the choice of boxes and digits
//   ZEL_CRASH_RESETS   one answer in this many is preceded by "初期化"
//                      (0 or unset: never)
//   ZEL_CRASH_SERIAL   when set: every answer is the first of the digits,
//                      then this number plus the answer's count (so that
//                      each answer of a whole crash run is unique)
//
// The driver writes one line on stdout at each step: "READY" once the page
// is loaded, "PAGE <p>" after turning to page p (one answer in three is
// written on a page chosen afresh among the content's), "COMMIT <n>" after
// each answer, "RESET" after a reset, "EXIT" when it closes the main
// window. Every message box is answered with はい or OK.
#include "answer/ui/answer_box_widget.h"
#include "grading/ui/problem_page.h"
#include "shell/mainwindow/drillbook_main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

class Driver : public QObject
{
public:
    Driver()
        : m_pupil(qEnvironmentVariable("ZEL_CRASH_PUPIL")),
          m_digits(qEnvironmentVariable("ZEL_CRASH_DIGITS", QStringLiteral("123"))),
          m_commits(qEnvironmentVariableIntValue("ZEL_CRASH_COMMITS")),
          m_resetEvery(qEnvironmentVariableIntValue("ZEL_CRASH_RESETS")),
          m_serial(qEnvironmentVariableIsSet("ZEL_CRASH_SERIAL")
                           ? qEnvironmentVariable("ZEL_CRASH_SERIAL").toLongLong()
                           : -1),
          m_random(quint32(qEnvironmentVariableIntValue("ZEL_CRASH_SEED")))
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { step(); });
        timer->start(2);
    }

private:
    static void say(const QByteArray &line)
    {
        std::fputs(line.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    void answerDialog(QWidget *modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QAbstractButton *choice = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QStringLiteral("はい") ||
                    (!choice && b->text() == QStringLiteral("OK")))
                    choice = b;
            }
            if (!choice && !box->buttons().isEmpty())
                choice = box->buttons().first();
            if (choice)
                choice->click();
            return;
        }
        if (modal->objectName() == QLatin1String("frmUsName")) {
            auto *text = modal->findChild<QLineEdit *>(QStringLiteral("Text1"));
            auto *ok = modal->findChild<QPushButton *>(QStringLiteral("Command1"));
            if (text && ok && text->text().isEmpty()) {
                QTest::keyClicks(text, m_pupil);
                later([ok = QPointer<QPushButton>(ok)] {
                    if (ok)
                        ok->click();
                });
            }
        }
    }

    DrillbookMainWindow *mainWindow() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *m = qobject_cast<DrillbookMainWindow *>(w); m && m->isVisible())
                return m;
        }
        return nullptr;
    }

    // Runs `action` from the event loop, outside this timer: what it opens
    // (a message box with its own event loop) does not stop the timer.
    void later(std::function<void()> action)
    {
        m_busy = true;
        QTimer::singleShot(0, this, [this, action = std::move(action)] {
            action();
            m_busy = false;
        });
    }

    void step()
    {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            answerDialog(modal);
            return;
        }
        DrillbookMainWindow *w = mainWindow();
        if (m_busy || !w || !w->page() || !w->page()->firstLoadDone() || m_exiting)
            return;
        if (!m_ready) {
            m_ready = true;
            say("READY");
        }
        if (m_done < m_commits) {
            QApplication::setActiveWindow(w);
            // one answer in three is written on a page chosen afresh, so that
            // every page of the content is answered, reset and copied
            const QList<int> &pages = w->contentPages();
            int page = w->page()->pageNumber();
            if (pages.size() > 1 && m_random.bounded(3) == 0)
                page = pages.at(int(m_random.bounded(quint32(pages.size()))));
            const int boxes = page == w->page()->pageNumber() ? w->page()->boxCount() : 8;
            const int pickedBox = int(m_random.bounded(quint32(std::max(1, boxes))));
            QString typed;
            const int length = 1 + int(m_random.bounded(3));
            for (int i = 0; i < length; ++i)
                typed += m_digits.at(int(m_random.bounded(quint32(m_digits.size()))));
            if (m_serial >= 0)
                typed = m_digits.at(0) + QString::number(m_serial + m_done);
            ++m_done;
            const bool reset = m_resetEvery > 0 && m_random.bounded(quint32(m_resetEvery)) == 0;
            later([this, w = QPointer<DrillbookMainWindow>(w), page, pickedBox, typed, reset,
                   n = m_done] {
                if (!w)
                    return;
                if (page != w->page()->pageNumber()) {
                    w->pageButtonPressed(page);
                    if (!w)
                        return;
                    say("PAGE " + QByteArray::number(page));
                }
                if (w->page()->boxCount() <= 0) {
                    say("COMMIT " + QByteArray::number(n));
                    return;
                }
                const int box = pickedBox % w->page()->boxCount();
                if (reset) {
                    // the question is answered はい by step()
                    w->menuAction(QStringLiteral("syokika"))->trigger();
                    if (!w)
                        return;
                    say("RESET");
                }
                QTest::mouseClick(w->page()->box(box), Qt::LeftButton);
                for (QChar d : typed)
                    QTest::keyClick(focusTarget(w, box), Qt::Key(Qt::Key_0 + d.digitValue()));
                QTest::keyClick(focusTarget(w, box), Qt::Key_Return);
                say("COMMIT " + QByteArray::number(n));
            });
            return;
        }
        m_exiting = true;
        say("EXIT");
        later([w = QPointer<DrillbookMainWindow>(w)] {
            if (w)
                w->close();
        });
    }

    static QWidget *focusTarget(DrillbookMainWindow *w, int box)
    {
        if (QWidget *f = QApplication::focusWidget())
            return f;
        return w->page()->box(box);
    }

    QString m_pupil;
    QString m_digits;
    int m_commits = 0;
    int m_resetEvery = 0;
    qint64 m_serial = -1;
    int m_done = 0;
    bool m_ready = false;
    bool m_exiting = false;
    bool m_busy = false;
    QRandomGenerator m_random;
};

void startDriver()
{
    new Driver; // lives as long as the program
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
