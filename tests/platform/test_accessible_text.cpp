// What screen readers ask of a text: the part at, before and after an offset,
// at the text's end too, and the line edits' accessible text built on it.
#include "platform/accessible_text_ui.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using Boundary = QAccessible::TextBoundaryType;
// Registering the enum lets QTest::addColumn<Boundary> and QFETCH carry it in data rows; without
// it the boundary column cannot be stored.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestAccessibleText : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a text, an offset and a boundary kind, then the part expected back with its
    // start and end offsets. Offsets outside the text are clamped: 99 and -3 on "12" both give the
    // whole word 0..2. An empty text gives an empty part at 0..0.
    void textAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<Boundary>("type");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const Boundary word = QAccessible::WordBoundary;
        const Boundary chr = QAccessible::CharBoundary;
        const Boundary line = QAccessible::LineBoundary;
        QTest::newRow("word at the end") << "12" << 2 << word << "12" << 0 << 2;
        QTest::newRow("word at the start") << "12" << 0 << word << "12" << 0 << 2;
        QTest::newRow("word past the end") << "12" << 99 << word << "12" << 0 << 2;
        QTest::newRow("word before the start") << "12" << -3 << word << "12" << 0 << 2;
        QTest::newRow("word of an empty text") << "" << 0 << word << "" << 0 << 0;
        // Offset 5 is the end of "ab cd", one past the last character, and still answers the word
        // just before it, "cd" at 3..5.
        QTest::newRow("second word at the end") << "ab cd" << 5 << word << "cd" << 3 << 5;
        // The space counts as a part of its own under WordBoundary. Offset 2 gives " " at 2..3,
        // not either word.
        QTest::newRow("the space between") << "ab cd" << 2 << word << " " << 2 << 3;
        QTest::newRow("inside the first word") << "ab cd" << 1 << word << "ab" << 0 << 2;
        // Offsets count UTF-16 units: "2ルート7" has 5, and offset 1 is "ル" at 1..2.
        QTest::newRow("one character") << "2ルート7" << 1 << chr << "ル" << 1 << 2;
        // Unlike the word rows, a character asked for at the end gives nothing, with start and end
        // both 5.
        QTest::newRow("no character at the end") << "2ルート7" << 5 << chr << "" << 5 << 5;
        QTest::newRow("the line") << "ab cd" << 5 << line << "ab cd" << 0 << 5;
        // "これは一つ目。" is 7 units long, so the second sentence runs 7..11. Offset 11 is the end of
        // the text and answers that last sentence.
        QTest::newRow("sentence at the end")
                << "これは一つ目。二つ目。" << 11 << QAccessible::SentenceBoundary << "二つ目。"
                << 7 << 11;
    }
    void textAt()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(Boundary, type);
        QFETCH(QString, part);
        QFETCH(int, start);
        QFETCH(int, end);
        // Both start at -1 so a call that never writes them fails the comparisons below.
        int s = -1, e = -1;
        QCOMPARE(accessibleTextAt(text, offset, type, &s, &e), part);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    void textBeforeAndAfter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // From offset 5, the end of "cd", the word part before is the space at 2..3, since spaces
        // form their own part.
        QTest::newRow("before the last word") << "ab cd" << 5 << false << " " << 2 << 3;
        // Offset 1 is inside the first word, which has nothing before it: an empty part at 0..0.
        QTest::newRow("before the first word") << "ab cd" << 1 << false << "" << 0 << 0;
        QTest::newRow("after the first word") << "ab cd" << 0 << true << " " << 2 << 3;
        // After "cd" at offset 4 nothing follows; the empty part sits at the end, 5..5.
        QTest::newRow("after the last word") << "ab cd" << 4 << true << "" << 5 << 5;
        QTest::newRow("after, at the end") << "12" << 2 << true << "" << 2 << 2;
        QTest::newRow("before, empty text") << "" << 0 << false << "" << 0 << 0;
    }
    void textBeforeAndAfter()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(bool, after);
        QFETCH(QString, part);
        QFETCH(int, start);
        QFETCH(int, end);
        int s = -1, e = -1;
        // Only WordBoundary is exercised here; the same rows serve both directions, picked by the
        // `after` column.
        const QString got =
                after ? accessibleTextAfter(text, offset, QAccessible::WordBoundary, &s, &e)
                      : accessibleTextBefore(text, offset, QAccessible::WordBoundary, &s, &e);
        QCOMPARE(got, part);
        QCOMPARE(s, start);
        QCOMPARE(e, end);
    }

    // a line edit answers through the program's own text interface: its
    // text, caret and editing, the word at its end
    void lineEditAnswersScreenReaders()
    {
        installAccessibleLineEdits();
        QLineEdit edit;
        edit.setAccessibleName(QStringLiteral("ユーザ番号"));
        edit.setText(QStringLiteral("12"));
        QAccessibleInterface *info = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(info);
        QCOMPARE(info->role(), QAccessible::EditableText);
        QCOMPARE(info->text(QAccessible::Name), QStringLiteral("ユーザ番号"));
        QCOMPARE(info->text(QAccessible::Value), QStringLiteral("12"));
        QVERIFY(info->state().editable);
        QAccessibleTextInterface *text = info->textInterface();
        QVERIFY(text);
        int s = -1, e = -1;
        // At offset 2, the end of "12", the word before the end comes back, as in the textAt rows.
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &s, &e), QStringLiteral("12"));
        QCOMPARE(text->characterCount(), 2);
        // setText leaves the caret after the last character, so position 2.
        QCOMPARE(text->cursorPosition(), 2);
        // A caret set through the interface must move the widget's own caret.
        text->setCursorPosition(1);
        QCOMPARE(edit.cursorPosition(), 1);
        QAccessibleEditableTextInterface *editable = info->editableTextInterface();
        QVERIFY(editable);
        // Inserting "3" at 1 into "12" gives "132"; deleting 0..1 then drops the leading "1",
        // leaving "32".
        editable->insertText(1, QStringLiteral("3"));
        QCOMPARE(edit.text(), QStringLiteral("132"));
        editable->deleteText(0, 1);
        QCOMPARE(edit.text(), QStringLiteral("32"));
        // Selection number 0 is set to cover 0..1, which in "32" is "3".
        text->setSelection(0, 0, 1);
        QCOMPARE(edit.selectedText(), QStringLiteral("3"));
        QCOMPARE(text->selectionCount(), 1);
        // Once the edit is read-only, an insert through the interface must leave the text at "32".
        edit.setReadOnly(true);
        editable->insertText(0, QStringLiteral("9"));
        QCOMPARE(edit.text(), QStringLiteral("32"));
        // a hidden entry gives what the screen shows, never the secret
        edit.setEchoMode(QLineEdit::Password);
        // The value read back in Password mode is checked not to hold '3', the digit actually
        // stored in the edit.
        QVERIFY(!info->text(QAccessible::Value).contains(QLatin1Char('3')));
        QVERIFY(info->state().passwordEdit);
    }
};

QTEST_MAIN(TestAccessibleText)
#include "test_accessible_text.moc"
