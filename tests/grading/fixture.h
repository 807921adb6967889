/*
 * Builds an installation inside a temporary folder: a Session whose program, content, user data,
 * temp and record paths all lie under that folder, the data folders created, and a GradingState
 * whose page 1 ends at box 7. Path helpers join those roots with file names, so tests can write
 * the files the grading code reads and read what it writes. FakePage implements GradingPage over
 * fixed per-box cell tables. It keeps every focus, caret erase, redraw, caption and notice as
 * plain fields, so a test can check afterwards what the grading code asked of the screen.
 */
#pragma once
// Shared fixture of the grading tests: a made-up installation and data root
// in a temporary folder, a page with eight boxes whose answers are plain cell
// rows, and helpers to write code page 932 files.
#include "../common/record_files.h"
#include "grading/page_hooks.h"
#include "grading/tables.h"
#include "platform/textfile.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <memory>

// Plain normal-line cells, one per character.
inline QList<AnswerCell> plain(const QString &text)
{
    // Each QChar becomes its own cell through cell() with only a symbol, so "cn" gives two cells
    // and an empty string gives an empty row.
    QList<AnswerCell> out;
    for (QChar ch : text)
        out.append(cell(QString(ch)));
    return out;
}

// Members are built in declaration order, so tmp exists before the constructor reads its path;
// state is reached through the unique_ptr and handed to the grading functions as *state.
struct GradingFixture
{
    QTemporaryDir tmp;
    Session session;
    std::unique_ptr<GradingState> state = std::make_unique<GradingState>();

    GradingFixture()
    {
        // Every path hangs under the temporary folder, so each test starts with no files and
        // everything is removed together with tmp.
        const QString root = tmp.path();
        SessionPaths &p = session.paths;
        p.programDir = root + QStringLiteral("/prog");
        p.contentRoot = root + QStringLiteral("/prog/CDROM");
        p.contentLabel = QStringLiteral("VEX3NOD");
        p.dataRoot = root + QStringLiteral("/docs/ZelSoft3");
        // The user number and the d7 folder name are set together; tests that look in the pupil's
        // folder rely on the two agreeing.
        session.userNumber = QStringLiteral("7");
        p.userDataDir = p.dataRoot + QStringLiteral("/d7");
        p.dataMediumMark = QStringLiteral("ZEL");
        p.tempDir = p.dataRoot + QStringLiteral("/ZELTemp");
        p.sessionRecordDir = p.dataRoot + QStringLiteral("/kaitou");
        // Only these four folders are made; tempDir and sessionRecordDir are left absent, so a
        // test can see whether the grading code created the record folder.
        for (const QString &d :
             {p.programDir + QStringLiteral("/data"), p.contentRoot + QStringLiteral("/data"),
              p.userDataDir + QStringLiteral("/data"), p.userDataDir + QStringLiteral("/kaitou")})
            QDir().mkpath(d);
        // Box 7 is the last of eight, matching FakePage::kBoxes.
        state->lastBox[1] = 7;
    }
    const SessionPaths &paths() const { return session.paths; }
    // Each helper only joins a root with a name; it neither creates the file nor checks that it
    // exists.
    QString temp(const QString &name) const
    {
        return session.paths.tempDir + QLatin1Char('/') + name;
    }
    QString records(const QString &name) const
    {
        return session.paths.sessionRecordDir + QLatin1Char('/') + name;
    }
    QString userKaitou(const QString &name) const
    {
        return session.paths.userDataDir + QStringLiteral("/kaitou/") + name;
    }
    QString userData(const QString &name) const
    {
        return session.paths.userDataDir + QStringLiteral("/data/") + name;
    }
    QString content(const QString &name) const
    {
        return session.paths.contentRoot + QStringLiteral("/data/") + name;
    }
    QString program(const QString &name) const
    {
        return session.paths.programDir + QStringLiteral("/data/") + name;
    }
};

// A page of eight boxes (lastBox 7) whose cells are plain tables, recording
// what the grading code asked of the screen.
class FakePage : public GradingPage
{
public:
    // Every array below is indexed by box 0..7.
    static constexpr int kBoxes = 8;
    std::array<std::array<AnswerCell, kAnswerCells>, kBoxes> cells{};
    std::array<int, kBoxes> length{};
    std::array<int, kBoxes> cursor{};
    std::array<bool, kBoxes> marks{};
    bool visible = true;
    bool pending = false;
    // Starts true; showProgressStep tests check it is true again after stepping.
    bool editorActive = true;
    int current = 0;
    int notices = 0;
    int caretErased = 0;
    QString caption;
    // The three lists hold box indices in call order, so a test can check both which boxes were
    // asked for and how often.
    QList<int> focused;
    QList<int> shownAtCursor;
    QList<int> redrawn;

    // Copies at most kAnswerCells cells and sets the cursor to the end, as if the row had just
    // been typed.
    void setAnswer(int box, const QList<AnswerCell> &row)
    {
        for (int i = 0; i < row.size() && i < kAnswerCells; ++i)
            cells[box][i] = row[i];
        length[box] = int(row.size());
        cursor[box] = int(row.size());
    }
    // Joins the symbols of the first length cells; cells past length are ignored.
    QString text(int box) const
    {
        QString s;
        for (int i = 0; i < length[box]; ++i)
            s += cells[box][i].symbol;
        return s;
    }

    bool pageVisible() const override { return visible; }
    bool replacePending() const override { return pending; }
    int currentBox() const override { return current; }
    void setCurrentBox(int box) override { current = box; }
    int lastBox() const override { return kBoxes - 1; }
    // Only the first length cells are exposed, so leftovers of a longer earlier answer are not
    // judged.
    std::span<const AnswerCell> answer(int box) const override
    {
        return std::span<const AnswerCell>(cells[box].data(), size_t(length[box]));
    }
    // Gives the whole table whatever the length; code that fills it must then call
    // setLengthAndCursor.
    std::span<AnswerCell> cellTable(int box) override { return cells[box]; }
    void setLengthAndCursor(int box, int l, int c) override
    {
        length[box] = l;
        cursor[box] = c;
    }
    void setEditorActive(bool active) override { editorActive = active; }
    bool markVisible(int box) const override { return marks[box]; }
    void setMarkVisible(int box, bool v) override { marks[box] = v; }
    void focusBox(int box) override { focused.append(box); }
    void eraseCaret() override { ++caretErased; }
    void showBoxAtCursor(int box) override { shownAtCursor.append(box); }
    void redrawRestoredBox(int box) override { redrawn.append(box); }
    void setProgressCaption(const QString &c) override { caption = c; }
    void showAllCorrectNotice() override { ++notices; }
};
