// Which pupils the table shows: per box (not answered, no mark, last answer
// wrong) and over the page (the mark everywhere, a mark missing somewhere).
#include "markbook/pupil_filter.h"

#include <QtTest>

// Checks pupilMatches against pupils built from short specs, and the list of filter choices with
// their texts.
class TestPupilFilter : public QObject
{
    Q_OBJECT

    // A pupil from a spec per box: "-" no answer, "w" wrong, "c" right,
    // "m" the saved mark with a wrong last answer, "M" the mark and right.
    static PupilRow pupil(const QString &spec)
    {
        // One box per character of the spec. Any character other than "-" gives one readable,
        // one-cell answer, numbered 1.
        PupilRow row;
        for (QChar c : spec) {
            BoxResult b;
            if (c != QLatin1Char('-')) {
                b.attempts = 1;
                AnswerEntry a;
                a.number = 1;
                a.readable = true;
                a.cells = 1;
                // Only "c" and "M" make the answer right; "m" and "M" set correctOnce, which
                // stands for the saved mark.
                a.correct = c == QLatin1Char('c') || c == QLatin1Char('M');
                b.answers.push_back(a);
                b.correctOnce = c == QLatin1Char('m') || c == QLatin1Char('M');
            }
            row.boxes.push_back(b);
        }
        return row;
    }

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("shown");
        // The data columns hold the filter kinds as int, cast back to PupilFilterKind in
        // matches().
        const int all = int(PupilFilterKind::All), allMarks = int(PupilFilterKind::AllMarks),
                  missing = int(PupilFilterKind::SomeMarkMissing),
                  notAnswered = int(PupilFilterKind::NotAnswered),
                  noMark = int(PupilFilterKind::NoMark),
                  lastWrong = int(PupilFilterKind::LastWrong);
        QTest::newRow("everybody") << "---" << all << -1 << true;
        QTest::newRow("marks everywhere") << "MmM" << allMarks << -1 << true;
        QTest::newRow("one mark missing") << "MMc" << allMarks << -1 << false;
        // With no boxes at all, the all-marks filter does not match.
        QTest::newRow("no boxes has no marks") << "" << allMarks << -1 << false;
        QTest::newRow("missing somewhere") << "MMc" << missing << -1 << true;
        QTest::newRow("missing nowhere") << "MMM" << missing << -1 << false;
        QTest::newRow("not answered") << "M-M" << notAnswered << 1 << true;
        QTest::newRow("answered") << "M-M" << notAnswered << 0 << false;
        QTest::newRow("right but unsaved has no mark") << "c" << noMark << 0 << true;
        QTest::newRow("mark") << "m" << noMark << 0 << false;
        QTest::newRow("wrong after the mark") << "m" << lastWrong << 0 << true;
        QTest::newRow("no answer is not wrong") << "-" << lastWrong << 0 << false;
        // A box index beyond the pupil's boxes matches nothing, not even "not answered".
        QTest::newRow("box beyond the page") << "MM" << notAnswered << 5 << false;
    }
    void matches()
    {
        QFETCH(QString, spec);
        QFETCH(int, kind);
        QFETCH(int, box);
        QFETCH(bool, shown);
        QCOMPARE(pupilMatches(pupil(spec), PupilFilter{PupilFilterKind(kind), box}), shown);
    }

    void choicesNameTheBoxes()
    {
        const QList<PupilFilter> choices = filterChoices(8);
        // Three page-wide choices, plus three per box for 8 boxes: 3 + 24 = 27.
        QCOMPARE(choices.size(), 3 + 3 * 8);
        QCOMPARE(filterText(choices[0]), QStringLiteral("全員"));
        QVERIFY(choices.contains(PupilFilter{PupilFilterKind::NotAnswered, 4}));
        QCOMPARE(filterText(PupilFilter{PupilFilterKind::NotAnswered, 4}),
                 QStringLiteral("(2) ② に答えていない生徒"));
    }
};

QTEST_GUILESS_MAIN(TestPupilFilter)
#include "test_pupil_filter.moc"
