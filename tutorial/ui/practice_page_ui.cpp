/*
 * Builds and drives page 4, the answer-writing practice. The constructor places the fixed texts,
 * the model and answer boxes attached to the shared editor, the right and wrong marks, the
 * next-question link with its shortcut, and the instruction lines, all at twip positions. The
 * state lives in PracticePageState. loadPage, beginRound, next and write each run a practice-logic
 * function on it and then call refresh, which copies the state onto the labels, marks and link.
 * After showLoadedPage starts the timer, blink switches the link's colour once a second.
 */
#include "tutorial/ui/practice_page_ui.h"

#include "grading/ui/value_note.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

void ModelBoxWidget::paintEvent(QPaintEvent *)
{
    // The editor draws on a white sheet; multiplying it onto the window
    // colour keeps every stroke and turns the white into that colour.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(QPoint(0, 0), image());
}

// The base sizes the page at 9550 by 13000 twips, and setUpWidth later replaces the width.
// ClickFocus lets a click on the page take focus, which focusInEvent then passes on to the current
// box.
PracticePage::PracticePage(AnswerEditor &editor, PracticeEnv &env, PracticePageState &state,
                           QWidget *parent)
    : TutorialPageBase(kPracticePage, 9550, 13000, parent), m_ed(editor), m_env(env), m_state(state)
{
    setFocusPolicy(Qt::ClickFocus);
    pageText(this, QStringLiteral("問題の解答の書き方２"), 540, 240, 0xFF0000, 20.25);
    pageText(this, QStringLiteral("解答の書き方の練習"), 600, 1020);
    pageText(this, QStringLiteral("解答は下の右わくに、左に示されるとうり入れてください。"), 600,
             1500, 0x0000FF, 12);
    // The caption and hint get their later texts from refresh.
    captionLabel = pageText(this, QString::fromUtf8(kPracticeFirstCaption), 780, 2400, 0xFF0000);
    captionLabel->setStyleSheet(labelStyle(0xFF0000, true));
    hintLabel = pageText(this, QString::fromUtf8(kPracticeHint), 780, 2940, 0x0000FF, 10.5);
    hintLabel->setStyleSheet(labelStyle(0x0000FF, true));
    clickPrompt = pageText(this, QStringLiteral("クリックしてください　→"), 4620, 2280, 0, 12);
    nextQuestionLink = new ClickLabel(QStringLiteral("次の問題"), this);
    nextQuestionLink->setFont(pageFont(12));
    nextQuestionLink->setWordWrap(true);
    nextQuestionLink->setAlignment(Qt::AlignCenter);
    nextQuestionLink->setStyleSheet(labelStyle(0x0000FF, true));
    // Two characters a line ("次の" / "問題"), as on the narrow original
    // label, whatever the font's exact widths; tall enough for both lines.
    {
        nextQuestionLink->ensurePolished();
        const QFontMetrics fm(nextQuestionLink->font());
        const int frame = 2 * (1 + 3); // border and side padding of labelStyle
        // For example, if "次の" advances 32 px, w = 32 + 8 + 1 = 41, so the four characters wrap
        // into two lines of two.
        const int w = fm.horizontalAdvance(QStringLiteral("次の")) + frame + 1;
        nextQuestionLink->setGeometry(twipsToPixels(7680), twipsToPixels(2100), w,
                                      twipsToPixels(600));
        // heightForWidth gives the wrapped text's height at w, and the label is never shorter than
        // 600 twips.
        nextQuestionLink->setFixedHeight(
                qMax(twipsToPixels(600), nextQuestionLink->heightForWidth(w)));
    }
    setHandPointer(nextQuestionLink);
    connect(nextQuestionLink, &ClickLabel::clicked, this, &PracticePage::next);
    // the keyboard's "次の問題", wherever the focus is on the page
    nextQuestionKey = new QShortcut(kNextQuestionKeys, this);
    nextQuestionKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextQuestionKey, &QShortcut::activated, this, [this] {
        // The key does nothing while the link is hidden, just as the hidden link cannot be
        // clicked.
        if (m_state.nextShown)
            next();
    });
    nextQuestionLink->setToolTip(QStringLiteral("次の問題へ（") +
                                 kNextQuestionKeys.toString(QKeySequence::NativeText) +
                                 QStringLiteral("）"));

    modelBox = new ModelBoxWidget(this);
    modelBox->setBoxSizeTwips(kPracticeBoxWidth, kPracticeBoxHeight);
    modelBox->move(twipsToPixels(600), twipsToPixels(3360));
    modelBox->attach(&m_ed, kPracticePage, kModelBox);
    pageText(this, QStringLiteral("→"), 4260, 3600, 0, 20.25);
    answerBox = new AnswerBoxWidget(this);
    answerBox->setBoxSizeTwips(kPracticeBoxWidth, kPracticeBoxHeight);
    answerBox->move(twipsToPixels(4800), twipsToPixels(3360));
    answerBox->attach(&m_ed, kPracticePage, kAnswerBox);
    // Both marks sit inside the answer box, 3000 twips from its left and on top of each other;
    // refresh decides which ones show.
    rightMark = pageText(answerBox, QStringLiteral("○"), 3000, 0, 0x0000FF, 24);
    wrongMark = pageText(answerBox, QStringLiteral("×"), 3000, 0, 0x0000FF, 24);
    valueNote = new ValueNote(this);
    // When drawing starts in the answer box, the value note is given the box and the editor's
    // current answer cells.
    connect(answerBox, &AnswerBoxWidget::drawingStarted, this,
            [this] { valueNote->boxShows(answerBox, m_env.editor.answerCells()); });

    const struct
    {
        const char *text;
        int left, top;
        quint32 colour;
    } lines[] = {
            {"入力法", 660, 4560, 0},
            {"（１）　数字・文字ボタンを利用してもよい。", 900, 5100, 0},
            {"（２）　キーボードから数字・文字を入力しても良い。", 900, 5580, 0},
            {"（３）　＋，－などの記号も、ボタンからでも、キーボードから　　　　でも入力できます。"
             "使いやすい法を使ってください。",
             900, 6060, 0},
            {"注", 660, 7020, 0x0000FF},
            {"（４）　書き上げたら、書き込みボタン、または、キーボードの　　　　リターンキー（ある"
             "いはエンターキー）押してください。",
             900, 7020, 0xFF0000},
            // the two lines below share what is left above the last line evenly
            {"この時点で、パソコンは、解答がすんだとみなします。そして、解答があってるかどうか判別"
             "します。",
             900, 7710, 0},
            {"（５）　分数は、分母から先に書いてください。", 900, 8400, 0xFF0000},
            {"分母ボタン、分子ボタンを押すと、書けます。", 1680, 8820, 0xFF0000},
    };
    for (const auto &l : lines) {
        // The runs of four wide spaces stood where the line broke.
        QString text = QString::fromUtf8(l.text);
        text.replace(QStringLiteral("　　　　"), QStringLiteral("\n　　　"));
        QLabel *label = pageText(this, text, l.left, l.top, l.colour, 12);
        label->setWordWrap(true);
        // wrapped inside the page's width as the practice set-up sets it
        label->setFixedWidth(twipsToPixels(practicePageWidthTwips() - l.left - 120));
        label->adjustSize();
        instructions << label;
    }
    calloutLink = callout(this, QStringLiteral("分母、分子，指数記入。"), 1680, 9360, 2700,
                          QStringLiteral("この部分をクリックしてください。"));
    setHandPointer(calloutLink);
    connect(calloutLink, &ClickLabel::clicked, this,
            [this] { emit explanationRequested(QStringLiteral("分数指数入力.rtf")); });
    calloutTail = pageText(this, QStringLiteral("も参考にしてください。"), 4860, 9420, 0, 12);

    // blink runs on each tick once showLoadedPage has started the timer at 1000 ms.
    connect(&blinkTimer, &QTimer::timeout, this, &PracticePage::blink);
}

void PracticePage::paintEvent(QPaintEvent *)
{
    // Single-line borders round the two boxes; the model box stands on the
    // window colour.
    QPainter p(this);
    // Each visible box gets a 1-pixel black frame. Moving the top left out by one makes drawRect,
    // which spans width + 1, draw the line one pixel outside the box on every side.
    for (AnswerBoxWidget *b : {static_cast<AnswerBoxWidget *>(modelBox), answerBox}) {
        if (!b->isVisible())
            continue;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b->geometry().adjusted(-1, -1, 0, 0));
    }
}

// Focus goes to the editor's current box only while the editor is on the practice page and that
// box is visible. It is called on both focus-in and show, so typing reaches the box.
void PracticePage::focusCurrentBox()
{
    if (m_ed.currentPage() != kPracticePage)
        return;
    AnswerBoxWidget *box = m_ed.currentBox() == kModelBox ? modelBox : answerBox;
    if (box->isVisible())
        box->setFocus(Qt::OtherFocusReason);
}

void PracticePage::focusInEvent(QFocusEvent *e)
{
    TutorialPageBase::focusInEvent(e);
    focusCurrentBox();
}

void PracticePage::showEvent(QShowEvent *e)
{
    TutorialPageBase::showEvent(e);
    focusCurrentBox();
}

// 9600 − 410 = 9190 twips; both the instruction widths and setUpWidth use it.
int practicePageWidthTwips()
{
    return 640 * 15 - 410; // 640 screen pixels of 15 twips, less 410
}

void PracticePage::setUpWidth()
{
    setFixedWidth(twipsToPixels(practicePageWidthTwips()));
}

// Runs the load on the state and then shows the result. When the main window builds the page, it
// runs the load itself and calls showLoadedPage instead.
void PracticePage::loadPage()
{
    loadPracticePage(m_state, m_env);
    showLoadedPage();
}

// Both boxes stay hidden until beginRound; the link's blinking starts here.
void PracticePage::showLoadedPage()
{
    setUpWidth();
    modelBox->hide();
    answerBox->hide();
    refresh();
    blinkTimer.start(1000);
}

// The width is set before the round starts, and the answer box is shown before setFocus so the
// focus can land on it.
void PracticePage::beginRound()
{
    setUpWidth();
    startPractice(m_state, m_env);
    refresh();
    modelBox->show();
    answerBox->show();
    answerBox->setFocus();
}

void PracticePage::next()
{
    nextQuestion(m_state, m_env);
    refresh();
}

// After the answer is written and refreshed, a same-value note is placed beside the answer box,
// kept clear of both boxes' rectangles. refresh has already dismissed any earlier note if the
// state no longer shows one.
void PracticePage::write()
{
    writePracticeAnswer(m_state, m_env);
    refresh();
    if (m_state.sameValueShown)
        valueNote->showBeside(answerBox, m_env.editor.answerCells(),
                              {modelBox->geometry(), answerBox->geometry()});
}

// adjustSize after each setText lets a label grow or shrink to its new text. The link and its
// prompt show and hide together.
void PracticePage::refresh()
{
    captionLabel->setText(m_state.caption);
    captionLabel->adjustSize();
    hintLabel->setText(m_state.hint);
    hintLabel->adjustSize();
    rightMark->setVisible(m_state.correctShown);
    wrongMark->setVisible(m_state.wrongShown);
    if (!m_state.sameValueShown)
        valueNote->dismiss();
    nextQuestionLink->setVisible(m_state.nextShown);
    clickPrompt->setVisible(m_state.nextShown);
}

void PracticePage::blink()
{
    // practiceBlinkTick advances the state and returns which of the two colours to use, and the
    // link's style sheet is rebuilt with that colour.
    const bool red = practiceBlinkTick(m_state);
    nextQuestionLink->setStyleSheet(labelStyle(red ? 0x0000FF : 0x000000, true));
}
