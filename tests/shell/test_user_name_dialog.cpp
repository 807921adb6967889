// The user-number dialog with its widgets (offscreen).
#include "platform/app_setup_ui.h"
#include "platform/messagebox.h"
#include "shell/ui/splash.h"
#include "shell/ui/user_name_dialog.h"
#include "shell/user_number.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Each slot builds its own dialog over a fresh ScriptedMessageBoxes, so no message or typed text
// carries over from one test or row to the next.
class TestUserNameDialog : public QObject
{
    Q_OBJECT
private slots:
    void texts();
    void appearance_data();
    void appearance();
    void keys_data();
    void keys();
    void frameCloseKeepsText();
    void cancelEndsWithEmptyNumber();
    void runnerAnswers_data();
    void runnerAnswers();
    void splashTimerHasNoIntervalOfItsOwn();
};

// The captions are checked right after construction, before any show, and the input starts empty.
void TestUserNameDialog::texts()
{
    ScriptedMessageBoxes boxes;
    UserNameDialog d(boxes);
    QCOMPARE(d.windowTitle(), QStringLiteral("   ユーザ名"));
    QCOMPARE(
            d.findChild<QLabel *>("Label1")->text(),
            QStringLiteral("あなたを特定するための番号（生徒番号など何でもよい）を入れてください"));
    QCOMPARE(d.findChild<QLabel *>("Label3")->text(),
             QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。"));
    QCOMPARE(d.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(d.cancelButton()->text(), QStringLiteral("キャンセル"));
    QCOMPARE(d.input()->text(), QString());
}

// Each row names a child widget by its object name with the point size, boldness and text colour
// it must have.
void TestUserNameDialog::appearance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: the style's own
    QTest::newRow("instruction line") << "Label1" << 11.25 << false << QColor(0, 0, 255);
    QTest::newRow("warning line") << "Label3" << 11.25 << false << QColor(255, 0, 0);
    QTest::newRow("input field") << "Text1" << 14.25 << true << QColor();
    QTest::newRow("OK button") << "Command1" << 14.25 << true << QColor();
    QTest::newRow("cancel button") << "Command2" << 12.0 << true << QColor();
}

void TestUserNameDialog::appearance()
{
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    ScriptedMessageBoxes boxes;
    UserNameDialog d(boxes);
    // Showing the dialog and waiting for exposure lets the style polish the widgets first, so font
    // and palette are read as they are displayed.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *w = d.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    if (colour.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), colour);
    // Only the input field checks its family, and it compares against what installedFamily
    // resolves rather than the literal name, so the row holds on machines where that family is
    // substituted.
    if (name == QLatin1String("Text1"))
        QCOMPARE(w->font().family(), installedFamily(QStringLiteral("ＭＳ Ｐゴシック")));
}

// Traced rows: Enter on an empty field shows one warning and keeps the dialog open; 51 sevens
// leave 50 in the field and Enter closes; "../1" stays in the field but a bad-character warning
// keeps the dialog open.
void TestUserNameDialog::keys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("number");
    QTest::newRow("Enter on empty field")
            << "" << false << QStringList{"生徒番号を入れてください！"} << "";
    QTest::newRow("Enter after number") << "12" << true << QStringList{} << "12";
    QTest::newRow("51st character refused") << QString(51, QLatin1Char('7')) << true
                                            << QStringList{} << QString(50, QLatin1Char('7'));
    QTest::newRow("separator refused")
            << "../1" << false << QStringList{userNumberBadCharacterMessage()} << "../1";
}

void TestUserNameDialog::keys()
{
    QFETCH(QString, typed);
    QFETCH(bool, closed);
    QFETCH(QStringList, messages);
    QFETCH(QString, number);
    ScriptedMessageBoxes boxes;
    UserNameDialog d(boxes);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.input(), typed);
    // The number is checked before Enter as well as after, so a dialog that copied the text only
    // on OK would fail here.
    QCOMPARE(d.userNumber(), number); // every edit is copied at once
    QTest::keyClick(d.input(), Qt::Key_Return);
    QCOMPARE(boxes.texts(), messages);
    // Every warning must be an OK-only box with the exclamation icon.
    for (const auto &shown : boxes.shown) {
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
    }
    QCOMPARE(d.isVisible(), !closed);
    QCOMPARE(d.userNumber(), number);
    // Enter never marks the dialog cancelled, even when a warning keeps it open.
    QVERIFY(!d.cancelled());
}

// Closing through the frame hides the dialog but keeps the typed "12", is not a cancel and raises
// no message.
void TestUserNameDialog::frameCloseKeepsText()
{
    ScriptedMessageBoxes boxes;
    UserNameDialog d(boxes);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.input(), "12");
    d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.userNumber(), QStringLiteral("12"));
    QVERIFY(!d.cancelled());
    QVERIFY(boxes.shown.isEmpty());
}

// Cancel empties the number even after "12" was typed, and marks the dialog cancelled.
void TestUserNameDialog::cancelEndsWithEmptyNumber()
{
    ScriptedMessageBoxes boxes;
    UserNameDialog d(boxes);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.input(), "12");
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(d.cancelled());
    QCOMPARE(d.userNumber(), QString());
}

void TestUserNameDialog::runnerAnswers_data()
{
    QTest::addColumn<QString>("action"); // ok, cancel, frame
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK") << "ok"
                        << "12";
    QTest::newRow("キャンセル") << "cancel"
                                << "";
    QTest::newRow("frame") << "frame"
                           << "12";
}

// Traced rows: OK and a frame close both answer "12"; Cancel answers an empty string.
void TestUserNameDialog::runnerAnswers()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    ScriptedMessageBoxes boxes;
    // The zero-delay timer fires only once runUserNameDialog has entered its modal loop; it finds
    // the dialog as the active modal widget, types "12" and ends it the way the row asks, so the
    // call below returns.
    QTimer::singleShot(0, [action] {
        auto *d = qobject_cast<UserNameDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->input()->setText("12");
        if (action == "ok")
            d->okButton()->click();
        else if (action == "cancel")
            d->cancelButton()->click();
        else
            d->close();
    });
    QCOMPARE(runUserNameDialog(boxes), answer);
}

// The splash window's load timer is not running right after construction, and the window has the
// fixed size 522 by 289.
void TestUserNameDialog::splashTimerHasNoIntervalOfItsOwn()
{
    SplashWindow splash(QStringLiteral("ドリルブック"));
    QVERIFY(!splash.loadTimer()->isActive());
    QCOMPARE(splash.size(), QSize(522, 289));
}

// QTEST_MAIN creates the QApplication that the widgets need before any test runs.
QTEST_MAIN(TestUserNameDialog)
#include "test_user_name_dialog.moc"
