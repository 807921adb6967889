/*
 * Checks an authored page file. It reads the page, then checks that parts lie on the page and that
 * boxes do not overlap. It checks that screen-reader descriptions are single lines that name a
 * figure's numbers, and, given an installed tree, that every explanation and its term links lead
 * to a document. It then writes the page's generated data files into a temporary folder and reads
 * them back with the programs' loaders. Each accepted answer and question test is typed key by key
 * into a fresh drillbook answer editor and judged with the programs' checking. Problems and hints
 * gather as formatted lines through two Reporter objects bound to the page path, and the page can
 * be rendered to PNG and PDF.
 */
#include "apps/page_check.h"

#include "answer/editor.h"
#include "answer/keypad_keys.h"
#include "core/session.h"
#include "explain/explanation_path.h"
#include "explain/explanation_table.h"
#include "explain/rtf/rtf_reader.h"
#include "grading/checking.h"
#include "grading/page_data.h"
#include "grading/records.h"
#include "grading/tables.h"
#include "grading/value_check.h"
#include "grading/ui/page_widgets.h"
#include "platform/busy_pointer.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/textfile.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Byte limit for reading an explanation document; when the read fails, termLinks and documentTitle
// answer empty.
constexpr qint64 kMaxDocumentBytes = 4 * 1024 * 1024;
// Compared only with colours that are not automatic, so default-coloured text never counts as a
// link.
constexpr std::uint32_t kTermLinkRgb = 0x800000; // the explanations' link colour

// Binds one file path to one output list, so checks pass just line, column and message, and each
// call appends one formatted line. It keeps a reference to the list, which therefore must outlive
// it; checkPageFile creates both in one scope.
class Reporter
{
public:
    Reporter(const QString &file, QStringList &out) : m_file(file), m_out(out) { }
    void operator()(int line, int column, const QString &message)
    {
        m_out.append(formatPageProblem(m_file, {line, column, message}));
    }

private:
    QString m_file;
    QStringList &m_out;
};

// --- places on the page ----------------------------------------------------

QString partName(const PagePreview::Part &p)
{
    // Box and mark numbers count from 1, so index 0 reads as 解答欄 1. Any kind not listed here is
    // named as a hot spot.
    if (p.what == QLatin1String("text"))
        return QStringLiteral("文字");
    if (p.what == QLatin1String("figure"))
        return QStringLiteral("図");
    if (p.what == QLatin1String("formula"))
        return QStringLiteral("式");
    if (p.what == QLatin1String("box"))
        return QStringLiteral("解答欄 %1").arg(p.index + 1);
    if (p.what == QLatin1String("mark"))
        return QStringLiteral("解答欄 %1 の○").arg(p.index + 1);
    return QStringLiteral("ホットスポット %1").arg(p.index + 1);
}

// Places are taken from the preview, that is, as drawn. A part must lie wholly inside the page
// rectangle.
void checkPlaces(const PagePreview &preview, Reporter &report)
{
    const QRect page = preview.rect();
    const auto &parts = preview.parts();
    for (const PagePreview::Part &p : parts) {
        if (!page.contains(p.rect))
            report(p.line, p.column,
                   QStringLiteral("%1 がページ（%2×%3 ピクセル）からはみ出しています")
                           .arg(partName(p))
                           .arg(page.width())
                           .arg(page.height()));
    }
    // boxes must not overlap each other or a mark (a mark beside its own box
    // may touch it, not cover it)
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].what != QLatin1String("box"))
            continue;
        for (size_t j = 0; j < parts.size(); ++j) {
            const PagePreview::Part &o = parts[j];
            // j > i counts each pair of boxes once: boxes 1 and 2 overlapping give one report, on
            // box 1. Marks are tested against every box, their own included.
            const bool otherBox = o.what == QLatin1String("box") && j > i;
            const bool mark = o.what == QLatin1String("mark");
            if ((otherBox || mark) && parts[i].rect.intersects(o.rect))
                report(parts[i].line, parts[i].column,
                       QStringLiteral("%1 が %2 と重なっています")
                               .arg(partName(parts[i]), partName(o)));
        }
    }
}

// --- descriptions for screen readers ----------------------------------------

// A label or description as compared: compatibility forms folded (full-width
// digits and letters are the plain ones), spaces dropped, "ルート" the root
// sign and "度" the degree sign, as a description reads them aloud.
QString comparable(const QString &text)
{
    // NFKC folds first, so '１２' becomes '12' and an ideographic space becomes a plain one, which
    // the next line then drops.
    QString t = text.normalized(QString::NormalizationForm_KC);
    t.remove(QLatin1Char(' '));
    // The same folding is applied to the description and to the label, so a description reading
    // 'ルート3' matches the label '√3'.
    t.replace(QStringLiteral("ルート"), QStringLiteral("√"));
    t.replace(QStringLiteral("度"), QStringLiteral("°"));
    return t;
}

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

void checkDescription(const QString &description, int line, int column, Reporter &report)
{
    // An empty description passes here; only whitespace-only text or text holding a control
    // character such as a newline fails.
    if (hasControl(description) || (!description.isEmpty() && description.trimmed().isEmpty()))
        report(line, column, QStringLiteral("description は改行や制御文字のない、空でない文です"));
}

// Every description is a line of words; a figure's names every number its
// labels show (so that a pupil who cannot see the figure has its numbers),
// and a figure without one is worth a hint.
void checkDescriptions(const PageDescription &page, Reporter &report, Reporter &hint)
{
    for (const PageFigure &f : page.figures) {
        checkDescription(f.description, f.line, f.column, report);
        // An empty figure description is only a hint, and it skips the number check, which would
        // otherwise report every numbered label.
        if (f.description.isEmpty()) {
            hint(f.line, f.column,
                 QStringLiteral(
                         "図に description がありません（画面の読み上げで図の数が伝わりません）"));
            continue;
        }
        const QString words = comparable(f.description);
        for (const FigureShape &s : f.shapes) {
            // A root part is appended after a root sign: text '2' with root '3' becomes '2√3'.
            QString label = s.text;
            if (!s.root.isEmpty())
                label += QStringLiteral("√") + s.root;
            // Labels without a digit, such as 'A' or 'x', need not be named.
            if (!std::any_of(label.begin(), label.end(), [](QChar c) { return c.isDigit(); }))
                continue;
            // A substring test on the folded text: '辺は 2 ルート 3' folds to '辺は2√3', which contains
            // '2√3'.
            if (!words.contains(comparable(label)))
                report(s.line, s.column,
                       QStringLiteral("図の description に図の数「%1」がありません").arg(label));
        }
    }
    for (const PageFormula &f : page.formulas)
        checkDescription(f.description, f.line, f.column, report);
    for (const PageBox &b : page.boxes)
        checkDescription(b.description, b.line, b.column, report);
    for (const PageHotSpot &h : page.hotSpots)
        checkDescription(h.description, h.line, h.column, report);
}

// --- explanations ----------------------------------------------------------

struct Explanations
{
    // checkPageFile points this session's paths into the tree and builds a Platform from messages,
    // volumes and busy. Afterwards, messages.shown tells whether the explanation table loaded.
    Session session;
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    bool loaded = false;
};

// The document file of `title` as the programs find it, or "" when it has
// none.
QString documentPath(Explanations &e, const QString &title)
{
    // Lookup messages go to a local box set, so a missing document shows only as an empty path and
    // leaves e.messages as the table load left it.
    ScriptedMessageBoxes quiet;
    return ResolveExplanationPath(e.session, title, quiet);
}

// The terms a document links to: its runs in the link colour, joined.
QStringList termLinks(const QString &path)
{
    // A document that cannot be read or parsed yields no terms, so its links are not checked.
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, kMaxDocumentBytes))
        return {};
    RtfDocument doc;
    if (!readRtf(bytes, &doc))
        return {};
    QStringList terms;
    for (const RtfParagraph &para : doc.paragraphs) {
        QString term;
        for (const RtfRun &run : para.runs) {
            // Link-coloured runs in a row form one term: runs '三角' and '形' give '三角形'. Any other
            // run, a picture included, ends the term, and a term still open at paragraph end is
            // closed after the loop.
            if (!run.isPicture && !run.format.colour.automatic &&
                run.format.colour.rgb() == kTermLinkRgb) {
                term += run.text;
                continue;
            }
            if (!term.isEmpty())
                terms.append(term.trimmed());
            term.clear();
        }
        if (!term.isEmpty())
            terms.append(term.trimmed());
    }
    // Duplicates are dropped, so a term linked twice is looked up and reported once.
    terms.removeDuplicates();
    return terms;
}

// The document's title: the text of its first paragraph that holds any.
QString documentTitle(const QString &path)
{
    // Pictures are skipped and the text is trimmed, so a leading image or a blank paragraph does
    // not become the title. An unreadable document gives an empty title.
    QByteArray bytes;
    RtfDocument doc;
    if (!readFileBytes(path, &bytes, kMaxDocumentBytes) || !readRtf(bytes, &doc))
        return QString();
    for (const RtfParagraph &para : doc.paragraphs) {
        QString text;
        for (const RtfRun &run : para.runs)
            if (!run.isPicture)
                text += run.text;
        text = text.trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// A hot spot's description is the title of the explanation it opens, as the
// document shows it: a screen reader then names the problem as the pupil
// will see it open.
void checkHotSpotTitle(Explanations &e, const PageHotSpot &h, Reporter &report)
{
    const QString path = documentPath(e, h.explanation);
    // No description means nothing to compare. A missing document is left to checkExplanation,
    // which reports it.
    if (h.description.isEmpty() || path.isEmpty())
        return;
    const QString title = documentTitle(path);
    // Only the description is trimmed here; documentTitle already trims the title.
    if (h.description.trimmed() != title)
        report(h.line, h.column,
               QStringLiteral("ホットスポットの description「%1」が説明「%2」の題「%3」と違います")
                       .arg(h.description, h.explanation, title));
}

void checkExplanation(Explanations &e, const QString &title, int line, int column,
                      QSet<QString> &linksChecked, Reporter &report)
{
    // A missing document is reported at every place that names it.
    const QString path = documentPath(e, title);
    if (path.isEmpty()) {
        report(line, column, QStringLiteral("説明「%1」の文書がありません").arg(title));
        return;
    }
    // Once a document's links have been checked, other boxes or hot spots sharing it skip them, so
    // a broken link is reported once, at the first place that names the document.
    if (linksChecked.contains(path))
        return;
    linksChecked.insert(path);
    for (const QString &term : termLinks(path)) {
        // a click on a term opens the explanation titled "<term>.rtf"
        if (documentPath(e, term + QStringLiteral(".rtf")).isEmpty())
            report(line, column,
                   QStringLiteral("説明「%1」の用語リンク「%2」の先の文書がありません")
                           .arg(title, term));
    }
}

// --- typing and judging ----------------------------------------------------

// The page's generated files, read back as the programs read them.
bool loadGenerated(const PageDescription &page, GradingState &state, QTemporaryDir &dir,
                   QString *why)
{
    // Files go under the temporary folder's data/, with programDir set to that folder, so the
    // loaders find them where the programs would. If no status file is generated, an empty byte
    // array is parsed.
    const QString data = dir.filePath("data");
    QDir().mkpath(data);
    QByteArray statuses;
    for (const GeneratedDataFile &f : pageDataFiles(page)) {
        if (!writeFileAtomic(data + "/" + f.name, f.bytes)) {
            *why = QStringLiteral("%1 を書けません").arg(f.name);
            return false;
        }
        if (f.name == boxStatusFileName(page.number))
            statuses = f.bytes;
    }
    parseBoxStatusFile(state, page.number, statuses);
    SessionPaths paths;
    paths.programDir = dir.path();
    ScriptedMessageBoxes messages;
    // The last box index is size minus one: a page with 3 boxes passes 2. The first message the
    // loader showed becomes the reason, or the reason stays empty.
    if (!loadCorrectAnswers(state, paths, messages, page.number, int(page.boxes.size()) - 1)) {
        *why = messages.shown.isEmpty() ? QString() : messages.shown.first().text;
        return false;
    }
    return true;
}

// Types `cells` into box `b` of a fresh editor page with the pupil's keys;
// answers what the box holds, or "" with *why set when a key was refused.
std::vector<AnswerCell> typeIntoBox(const PageDescription &page, int b,
                                    const std::vector<AnswerCell> &cells, QString *why)
{
    // A new editor on each call means every notation is typed into an empty box, with nothing left
    // over from earlier ones.
    ScriptedMessageBoxes messages;
    AnswerEditor editor(EditorVariant::drillbook(), messages);
    const int p = page.number;
    editor.setCurrentPage(p);
    editor.setPageVisibility(p, [] { return true; });
    editor.setLastBox(p, int(page.boxes.size()) - 1);
    // Every box of the page is initialised with its place's width and height, not only box b.
    for (size_t i = 0; i < page.boxes.size(); ++i)
        editor.initBox(p, int(i), page.boxes[i].place.width, page.boxes[i].place.height);
    editor.startPage(p);
    editor.setCurrentBox(p, b);
    editor.activate();
    for (const QString &key : keysForCells(cells)) {
        // There are two refusals: a key name the keypad does not have, or any message the editor
        // shows. Messages are checked after each key, so the reason names the key that caused it.
        if (!pressKeypadKey(editor, key)) {
            *why = QStringLiteral("キー「%1」がありません").arg(key);
            return {};
        }
        if (!messages.shown.isEmpty()) {
            *why = QStringLiteral("キー「%1」で「%2」と言われました")
                           .arg(key, messages.shown.first().text);
            return {};
        }
    }
    const AnswerBox &box = editor.box(p, b);
    std::vector<AnswerCell> out;
    // Only the box's first length cells are read back, never more than kMaxCells.
    for (int i = 0; i < box.length && i < kMaxCells; ++i)
        out.push_back(box.cells[size_t(i)]);
    return out;
}

// Cells match only when symbol, level, exponent and inRoot all agree. A symbol typed into the
// wrong level, or outside a root, therefore counts as a difference.
bool sameCells(const std::vector<AnswerCell> &a, const std::vector<AnswerCell> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].symbol != b[i].symbol || a[i].level != b[i].level ||
            a[i].exponent != b[i].exponent || a[i].inRoot != b[i].inRoot)
            return false;
    }
    return true;
}

void typeAndJudge(const PageDescription &page, Reporter &report, Reporter &hint)
{
    // One GradingState, loaded once from the generated files, serves every box. If the temporary
    // folder or the reload fails, one problem at 1:1 is reported and nothing is typed.
    QTemporaryDir dir;
    auto state = std::make_unique<GradingState>();
    QString why;
    if (!dir.isValid() || !loadGenerated(page, *state, dir, &why)) {
        report(1, 1, QStringLiteral("正解のファイルを作って読み直せません: %1").arg(why));
        return;
    }
    for (size_t b = 0; b < page.boxes.size(); ++b) {
        const PageBox &box = page.boxes[b];
        // Holds the first notation of this box that was expected correct and typed back unchanged;
        // later ones expected correct are compared by value with it.
        std::optional<std::vector<AnswerCell>> firstAccepted;
        auto judge = [&](const CellNotation &n, bool expectCorrect, const QString &what) {
            QString refused;
            // A refusal, or a mismatch between what was typed and the notation, is reported and
            // stops this notation before any judging.
            const std::vector<AnswerCell> typed = typeIntoBox(page, int(b), n.cells, &refused);
            if (!refused.isEmpty()) {
                report(n.line, n.column,
                       QStringLiteral("%1「%2」を解答欄 %3 に書けません: %4")
                               .arg(what, n.text)
                               .arg(b + 1)
                               .arg(refused));
                return;
            }
            if (!sameCells(typed, n.cells)) {
                report(n.line, n.column,
                       QStringLiteral("%1「%2」をキーで書くと「%3」になります")
                               .arg(what, n.text, cellNotation(typed)));
                return;
            }
            const bool correct = checkAnswer(*state, page.number, int(b), typed);
            const std::span<const AnswerCell> cells(typed.data(), typed.size());
            // A test expected wrong that checking rejects, but whose value equals an accepted
            // answer's, gets only a hint.
            if (!expectCorrect && !correct &&
                sameValueAsAccepted(*state, page.number, int(b), cells))
                hint(n.line, n.column,
                     QStringLiteral("テスト「%1」は解答欄 %2 の正解と同じ値です"
                                    "（受け付ける形が足りないかもしれません）")
                             .arg(n.text)
                             .arg(b + 1));
            // No value hint is given unless valueOf yields a value for both the first accepted
            // notation and this one.
            if (expectCorrect && firstAccepted) {
                const std::span<const AnswerCell> first(firstAccepted->data(),
                                                        firstAccepted->size());
                if (valueOf(first) && valueOf(cells) && !sameValue(first, cells))
                    hint(n.line, n.column,
                         QStringLiteral("正解「%1」は解答欄 %2 の最初の正解と値が違います")
                                 .arg(n.text)
                                 .arg(b + 1));
            } else if (expectCorrect) {
                firstAccepted = typed;
            }
            // The verdict is reported independently of the hints above, so one notation can yield
            // both a hint and a problem.
            if (correct != expectCorrect)
                report(n.line, n.column,
                       QStringLiteral("%1「%2」は解答欄 %3 で%4と判定されます（期待は%5）")
                               .arg(what, n.text)
                               .arg(b + 1)
                               .arg(correct ? QStringLiteral("正解") : QStringLiteral("不正解"),
                                    expectCorrect ? QStringLiteral("正解")
                                                  : QStringLiteral("不正解")));
        };
        // Accepted answers go before tests, so when the box has any answers, firstAccepted comes
        // from them.
        for (const CellNotation &a : box.answers)
            judge(a, true, QStringLiteral("正解"));
        for (const QuestionTest &t : box.tests)
            judge(t.typed, t.correct, QStringLiteral("テスト"));
    }
}

// --- pictures --------------------------------------------------------------

bool renderPictures(const PageDescription &page, const QString &base, QStringList *written,
                    Reporter &report)
{
    // The PNG is the preview at its own pixel size on a white background.
    PagePreview preview(page);
    const QString png = base + ".png";
    QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    preview.render(&image);
    // When the PNG fails, the PDF is not tried; checkPageFile learns of either failure only
    // through the problem reported at 0:0.
    if (!image.save(png)) {
        report(0, 0, QStringLiteral("%1 を書けません").arg(png));
        return false;
    }
    written->append(png);
    const QString pdf = base + ".pdf";
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        // The page size converts 96-dpi pixels to points, so 800×600 px becomes 600×450 pt. With
        // zero margins, the drawing fills the page.
        writer.setPageSize(QPageSize(QSizeF(preview.width(), preview.height()) * 72.0 / 96.0,
                                     QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            report(0, 0, QStringLiteral("%1 を書けません").arg(pdf));
            return false;
        }
        preview.render(&painter);
        painter.end();
    }
    written->append(pdf);
    return true;
}

} // namespace

// Replays the editor's state as an empty box starts it: normal level, no exponent, outside any
// root. Cells '√' and '2' inside a root, then a normal '+', give Root, the key for 2, RootOff,
// then the key for '+'.
QStringList keysForCells(const std::vector<AnswerCell> &cells)
{
    QStringList keys;
    CellLevel level = CellLevel::Normal;
    bool exponent = false;
    bool inRoot = false;
    for (const AnswerCell &c : cells) {
        const bool rootStarts = c.symbol == QStringLiteral("√") && c.inRoot;
        // An open root is closed when the cell leaves it, starts another root or changes level,
        // and it is closed before any level key is pressed.
        if (inRoot && (!c.inRoot || rootStarts || c.level != level)) {
            keys << keypadKeyName(EditorCommand::RootOff);
            inRoot = false;
        }
        if (c.level != level) {
            if (c.level == CellLevel::Denominator)
                keys << keypadKeyName(EditorCommand::Denominator);
            else if (c.level == CellLevel::Numerator)
                keys << keypadKeyName(EditorCommand::Numerator);
            else
                keys << keypadKeyName(EditorCommand::Normal);
            level = c.level;
        }
        // One key both enters and leaves the exponent, so it is pressed only when the state flips.
        if (c.exponent != exponent) {
            keys << keypadKeyName(EditorCommand::Exponent);
            exponent = c.exponent;
        }
        // A root-starting '√' is entered by the Root key, not by a symbol key.
        if (rootStarts) {
            keys << keypadKeyName(EditorCommand::Root);
            inRoot = true;
            continue;
        }
        keys << keypadSymbolKeyName(c.symbol);
    }
    return keys;
}

PageCheckResult checkPageFile(const QString &path, const PageCheckOptions &options)
{
    PageCheckResult result;
    Reporter report(path, result.problems);
    Reporter hint(path, result.hints);
    PageReadResult read = readPageFile(path);
    for (const PageProblem &p : read.problems)
        report(p.line, p.column, p.message);
    if (!read.ok())
        return result;
    result.page = read.page;
    const PageDescription &page = result.page;

    PagePreview preview(page);
    checkPlaces(preview, report);
    checkDescriptions(page, report, hint);

    // Explanations are checked only with a tree, whose CDROM folder is the content root. If
    // loading the table shows any message, that one problem replaces every explanation check.
    if (!options.tree.isEmpty()) {
        Explanations e;
        e.session.paths.programDir = options.tree;
        e.session.paths.contentRoot = options.tree + "/CDROM";
        Platform platform{e.messages, e.volumes, e.busy};
        LoadExplanationTable(e.session, platform);
        if (!e.messages.shown.isEmpty()) {
            report(0, 0,
                   QStringLiteral("説明の表を読めません: %1").arg(e.messages.shown.first().text));
        } else {
            QSet<QString> linksChecked;
            // Boxes go before hot spots, so a document shared by both has its links checked at the
            // box's position.
            for (const PageBox &b : page.boxes)
                checkExplanation(e, b.explanation, b.line, b.column, linksChecked, report);
            for (const PageHotSpot &h : page.hotSpots) {
                checkExplanation(e, h.explanation, h.line, h.column, linksChecked, report);
                checkHotSpotTitle(e, h, report);
            }
        }
    }

    // Typing and judging runs whenever the page was read, with or without a tree.
    typeAndJudge(page, report, hint);

    if (options.render) {
        const QFileInfo info(path);
        // With no render folder, the pictures go next to the page file, named after its base name,
        // e.g. p12.txt gives p12.png and p12.pdf.
        const QString dir = options.renderDir.isEmpty() ? info.absolutePath() : options.renderDir;
        QDir().mkpath(dir);
        renderPictures(page, dir + "/" + info.completeBaseName(), &result.written, report);
    }
    return result;
}

bool installPageData(const QString &path, const PageDescription &page, const QString &dataDir,
                     QStringList *problems)
{
    QDir().mkpath(dataDir);
    bool ok = true;
    // Writing goes on after a failure, collecting a problem for each file, so one run lists every
    // file that could not be written.
    for (const GeneratedDataFile &f : pageDataFiles(page)) {
        if (!writeFileAtomic(dataDir + "/" + f.name, f.bytes)) {
            problems->append(QStringLiteral("%1: %2 を書けません").arg(path, f.name));
            ok = false;
        }
    }
    QByteArray bytes;
    // The page file itself is copied byte for byte under its own name, read up to
    // kMaxPageFileBytes; a failed read and a failed write give the same problem.
    if (!readFileBytes(path, &bytes, kMaxPageFileBytes) ||
        !writeFileAtomic(dataDir + "/" + QFileInfo(path).fileName(), bytes)) {
        problems->append(
                QStringLiteral("%1: ページのファイルを %2 に置けません").arg(path, dataDir));
        ok = false;
    }
    return ok;
}
