/*
 * Builds the index window, a fixed-size tool window with a button bar above a single-selection
 * list of explanation titles, and its search window, a child tool window placed beside it. build
 * fills the list once and makes the search window, so it must run before the search button is
 * used. Choosing an item in the list (mouse release, Return or Enter) or pressing the search
 * window's show or hit button emits explanationRequested with the item text plus ".rtf". The
 * search window keeps its button states and selected row in m_lights; searchFromStart and
 * searchAfterSelection change them and repaint them through the showLights hook, and pullSelection
 * copies the list's row back. Closing the index window only hides it.
 */
#include "explain/ui/index_window.h"

#include "explain/index.h"
#include "explain/ui/widgets.h"
#include "platform/busy_pointer.h"
#include "platform/window_place_ui.h"
#include "core/session.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

// Lets lit buttons and selection changes paint before the next step.
static void letEventsRun()
{
    QCoreApplication::processEvents();
}

// A button with UTF-8 text, a Latin-1 object name and the button font at pt points (14.25 unless
// given), with an optional tooltip; it starts unlit.
static QPushButton *makeButton(const char *text, const char *name, QWidget *parent,
                               const char *tip = nullptr, qreal pt = 14.25)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont f = buttonFont();
    f.setPointSizeF(pt);
    b->setFont(f);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    setButtonLit(b, false);
    return b;
}

// Falls back to 1024 x 768 pixels when there is no primary screen.
static QRect availableScreen()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void IndexList::mouseReleaseEvent(QMouseEvent *e)
{
    // The base handler runs first, so the current item is updated before fileLoad reads it.
    QListWidget::mouseReleaseEvent(e);
    emit fileLoad();
}

void IndexList::keyReleaseEvent(QKeyEvent *e)
{
    QListWidget::keyReleaseEvent(e);
    // Only Return and Enter choose an item; other keys just move through the list.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit fileLoad();
}

// ------------------------------------------------------------------ KenSa

IndexWindow::IndexWindow(BusyPointer &busy)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_busy(busy)
{
    setObjectName(QStringLiteral("KenSa"));
    setWindowTitle(QString::fromUtf8("検索"));
    // Twips sizes are converted to pixels, and the window cannot be resized.
    setFixedSize(twipsToPixels(5985), twipsToPixels(7515));

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("Picture1"));
    m_bar->setAutoFillBackground(true);
    QPalette bp = m_bar->palette();
    bp.setColor(QPalette::Window, QColor(0x00, 0x40, 0x00)); // &H004000
    m_bar->setPalette(bp);

    m_heading = new QLabel(QString::fromUtf8("項目リスト"), m_bar);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont hf = buttonFont();
    hf.setPointSizeF(15.75);
    m_heading->setFont(hf);
    m_heading->setAlignment(Qt::AlignCenter);
    QPalette hp = m_heading->palette();
    hp.setColor(QPalette::WindowText, QColor(0x00, 0xff, 0xff)); // &HFFFF00
    m_heading->setPalette(hp);

    m_searchButton = makeButton("検索", "Command1_1", m_bar, nullptr, 12);
    m_printButton = makeButton("印刷", "Command2", m_bar, nullptr, 12);
    m_endButton = makeButton("リスト終了", "Command1_0", m_bar, nullptr, 12);

    m_list = new IndexList(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFont(buttonFont());
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, Qt::white);
    m_list->setPalette(lp);

    connect(m_searchButton, &QPushButton::clicked, this, &IndexWindow::pressSearch);
    connect(m_printButton, &QPushButton::clicked, this, &IndexWindow::pressPrint);
    connect(m_endButton, &QPushButton::clicked, this, &IndexWindow::pressEnd);
    connect(m_list, &IndexList::fileLoad, this, &IndexWindow::fileLoad);

    enterActsAsSpace(this);
    // Laid out at once: the search window places itself by the list's width
    // before this window is first shown.
    layoutParts();
    // The search window is made only in build.
    m_search = nullptr;
}

bool IndexWindow::build(const Session &session, const std::function<bool()> &mediaPresent)
{
    // The window is placed at its fixed size before the search window is made, because placeBeside
    // reads this window's width and its list's width.
    placeFrame(this, QRect(availableScreen().topLeft(), size()));
    m_search = new SearchWindow(m_busy, *this);
    // Requests from the search window go out as this window's own signal.
    connect(m_search, &SearchWindow::explanationRequested, this,
            &IndexWindow::explanationRequested);
    IndexBuild index;
    // On failure the list stays empty and false tells the caller to drop the window.
    if (!buildExplanationIndex(session, mediaPresent, &index))
        return false;
    // m_items keeps the titles that the search window searches.
    m_items = index.items;
    m_list->clear();
    m_list->addItems(m_items);
    return true;
}

void IndexWindow::showIndex()
{
    show();
    raise();
    activateWindow();
    setButtonLit(m_searchButton, false);
    setButtonLit(m_printButton, false);
    setButtonLit(m_endButton, false);
    // On an empty list no row is selected.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // the keyboard starts in the list, so that Down walks its items
    m_list->setFocus(Qt::OtherFocusReason);
}

void IndexWindow::fileLoad()
{
    const QListWidgetItem *item = m_list->currentItem();
    // An item without a current row gives the title ".rtf" alone.
    const QString text = item ? item->text() : QString();
    {
        // The busy state is held only during the event pass and is released before the signal.
        BusyGuard busy(m_busy);
        letEventsRun();
    }
    emit explanationRequested(text + QStringLiteral(".rtf"));
}

void IndexWindow::pressSearch()
{
    setButtonLit(m_searchButton, true);
    setButtonLit(m_endButton, false);
    // m_search exists only after build.
    m_search->show();
    m_search->raise();
    // the window takes the keyboard, so that typing goes into the input field
    m_search->activateWindow();
    // Focus is given only to a visible field.
    if (m_search->input()->isVisible())
        m_search->input()->setFocus(Qt::OtherFocusReason);
    // Each press starts with an empty field and cleared lights; resetLights takes the list's
    // current row as the start.
    m_search->input()->clear();
    m_search->resetLights();
    letEventsRun();
}

void IndexWindow::pressPrint()
{
    // The print button stays lit while the signal's receivers print.
    setButtonLit(m_printButton, true);
    letEventsRun();
    QStringList lines;
    // Each row becomes current in turn while its text is collected; the first row is selected
    // again afterwards.
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->setCurrentRow(i);
        lines.append(m_list->item(i)->text());
    }
    emit printRequested(lines);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    setButtonLit(m_printButton, false);
    letEventsRun();
}

void IndexWindow::pressEnd()
{
    setButtonLit(m_endButton, true);
    setButtonLit(m_searchButton, false);
    if (m_list->isVisible())
        m_list->setFocus();
    // Both windows are only hidden; showIndex shows the same window again.
    hide();
    if (m_search)
        m_search->hide();
    letEventsRun();
}

void IndexWindow::keyPressEvent(QKeyEvent *e)
{
    // Keys that closeOnEscape does not handle get the default handling.
    if (!closeOnEscape(this, e))
        QWidget::keyPressEvent(e);
}

void IndexWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutParts();
}

void IndexWindow::layoutParts()
{
    // Everything is measured in twips and converted. The three buttons share the bar's width with
    // four gaps of 120 twips. For example, with a list 390 pixels wide and 8 pixels per gap, each
    // button is (390 - 32) / 3 = 119 pixels wide, at x 8, 135 and 262.
    const int listWidth = width() - twipsToPixels(220);
    m_bar->setGeometry(twipsToPixels(60), twipsToPixels(60), listWidth, twipsToPixels(1140));
    m_heading->setGeometry(0, twipsToPixels(60), listWidth, twipsToPixels(400));
    const int bw = (listWidth - twipsToPixels(120) * 4) / 3;
    const int by = twipsToPixels(540);
    m_searchButton->setGeometry(twipsToPixels(120), by, bw, twipsToPixels(480));
    m_printButton->setGeometry(twipsToPixels(240) + bw, by, bw, twipsToPixels(480));
    m_endButton->setGeometry(twipsToPixels(360) + 2 * bw, by, bw, twipsToPixels(480));
    const int top = m_bar->height() + twipsToPixels(120);
    // The list fills the rest below the bar, and its height never drops below 0.
    m_list->setGeometry(twipsToPixels(60), top, listWidth,
                        qMax(0, height() - top - twipsToPixels(60)));
}

void IndexWindow::closeEvent(QCloseEvent *e)
{
    // The window stays loaded: closing it is "リスト終了".
    e->ignore();
    pressEnd();
}

// ----------------------------------------------------------------- Kensa2

SearchWindow::SearchWindow(BusyPointer &busy, IndexWindow &index)
    : QWidget(&index,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_busy(busy),
      m_index(index)
{
    // A child of the index window, so it is deleted with it; its size is fixed.
    setObjectName(QStringLiteral("Kensa2"));
    setWindowTitle(QString::fromUtf8("検索指定"));
    setFixedSize(twipsToPixels(6750), twipsToPixels(2550));

    m_promptLabel = new QLabel(QString::fromUtf8("検索文字を入力→"), this);
    m_promptLabel->setObjectName(QStringLiteral("Label1"));
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("Text1"));
    m_searchField->setToolTip(QString::fromUtf8("ここに、調べたい項目を記入してください。"));
    m_continueButton =
            makeButton("検索（開始）", "Command2", this, "検索を開始、または、続行します", 10.5);
    m_fromStartButton =
            makeButton("最初から検索", "Command1", this, "最初から検索し直します。", 10.5);
    m_retypeButton =
            makeButton("再文字入力", "Command3", this, "新しい項目の検索を始めます。", 10.5);
    m_hit = makeButton("ヒット", "Command6_0", this, "検索項目に当り（ヒット）しました。", 10.5);
    m_none = makeButton("　なし　（終了）", "Command6_1", this, "以上、検索項目は有りません。",
                        10.5);
    m_showButton = makeButton(" 説　明 表　示", "Command5", this, "説明を表示します。", 10.5);
    m_endSearchButton = makeButton("検索終了", "Command4", this, "終了します。", 10.5);

    // The second row holds three equal buttons and the third row four, with a margin m around and
    // between them.
    const int m = twipsToPixels(120);
    m_promptLabel->setGeometry(m, m, twipsToPixels(2100), twipsToPixels(420));
    m_searchField->setGeometry(m + twipsToPixels(2160), m, width() - twipsToPixels(2160) - 2 * m,
                               twipsToPixels(420));
    const int w3 = (width() - 4 * m) / 3;
    const int row2 = twipsToPixels(720);
    m_continueButton->setGeometry(m, row2, w3, twipsToPixels(540));
    m_fromStartButton->setGeometry(2 * m + w3, row2, w3, twipsToPixels(540));
    m_retypeButton->setGeometry(3 * m + 2 * w3, row2, w3, twipsToPixels(540));
    const int w4 = (width() - 5 * m) / 4;
    const int row3 = twipsToPixels(1440);
    m_hit->setGeometry(m, row3, w4, twipsToPixels(540));
    m_none->setGeometry(2 * m + w4, row3, w4, twipsToPixels(540));
    m_showButton->setGeometry(3 * m + 2 * w4, row3, w4, twipsToPixels(540));
    m_endSearchButton->setGeometry(4 * m + 3 * w4, row3, w4, twipsToPixels(540));

    // m_searchText always follows the field's text.
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_searchText = t; });
    connect(m_searchField, &QLineEdit::returnPressed, this, &SearchWindow::pressEnter);
    connect(m_continueButton, &QPushButton::clicked, this, &SearchWindow::pressContinue);
    // While the from-start button is held down it is lit and the continue button is not; on
    // release the continue button lights. clicked follows released, so pressFromStart then runs.
    connect(m_fromStartButton, &QPushButton::pressed, this, [this] {
        setButtonLit(m_fromStartButton, true);
        m_lights.continueLit = false;
        setButtonLit(m_continueButton, false);
        setButtonLit(m_retypeButton, false);
    });
    connect(m_fromStartButton, &QPushButton::released, this, [this] {
        setButtonLit(m_fromStartButton, false);
        m_lights.continueLit = true;
        setButtonLit(m_continueButton, true);
        setButtonLit(m_retypeButton, false);
    });
    connect(m_fromStartButton, &QPushButton::clicked, this, &SearchWindow::pressFromStart);
    // Retype acts on release.
    connect(m_retypeButton, &QPushButton::released, this, &SearchWindow::pressRetype);
    connect(m_showButton, &QPushButton::clicked, this, &SearchWindow::pressShow);
    // The hit button also shows the explanation of the current item.
    connect(m_hit, &QPushButton::clicked, this, &SearchWindow::pressShow);
    connect(m_endSearchButton, &QPushButton::clicked, this, &QWidget::hide);

    enterActsAsSpace(this);
    // The index window's layout is already done, so its widths are valid here.
    placeBeside();
    m_searchField->clear();
    m_lights.continueCaption = QString::fromUtf8(kCaptionStart);
    m_continueButton->setText(m_lights.continueCaption);
}

void SearchWindow::placeBeside()
{
    const QRect screen = availableScreen();
    // Placed at the index window's right edge when the screen is wider than the list plus this
    // window, otherwise against the screen's right edge; always centred vertically. For example, a
    // 1024-pixel screen with a 380-pixel list and a 450-pixel window gives 1024 > 830, so the left
    // edge is the index window's width.
    const int left = screen.width() > m_index.list()->width() + width() ? m_index.width()
                                                                        : screen.width() - width();
    placeFrame(this, QRect(screen.x() + left, screen.y() + (screen.height() - height()) / 2,
                           width(), height()));
}

void SearchWindow::resetLights()
{
    m_lights.end = false;
    m_lights.continueLit = false;
    m_lights.hit = false;
    m_lights.none = false;
    setButtonLit(m_fromStartButton, false);
    setButtonLit(m_retypeButton, false);
    setButtonLit(m_showButton, false);
    pullSelection();
    showLights();
}

void SearchWindow::pullSelection()
{
    // -1 when no row is selected.
    m_lights.selected = m_index.list()->currentRow();
}

void SearchWindow::showLights()
{
    setButtonLit(m_hit, m_lights.hit);
    setButtonLit(m_none, m_lights.none);
    setButtonLit(m_endSearchButton, m_lights.end);
    setButtonLit(m_continueButton, m_lights.continueLit);
    m_continueButton->setText(m_lights.continueCaption);
    QListWidget *list = m_index.list();
    // A row inside the list is selected and a negative value clears the selection; a row past the
    // end leaves the list unchanged.
    if (m_lights.selected >= 0 && m_lights.selected < list->count())
        list->setCurrentRow(m_lights.selected);
    else if (m_lights.selected < 0)
        list->setCurrentRow(-1);
    QPalette p = list->palette();
    // Grey list background while listGrey is set, white otherwise.
    p.setColor(QPalette::Base, m_lights.listGrey ? QColor(0xc0, 0xc0, 0xc0) : QColor(Qt::white));
    list->setPalette(p);
    // Runs events so the lights repaint during a long search.
    letEventsRun();
}

void SearchWindow::keyPressEvent(QKeyEvent *e)
{
    if (!closeOnEscape(this, e))
        QWidget::keyPressEvent(e);
}

SearchHooks SearchWindow::hooks()
{
    SearchHooks h;
    // The search's event-pass hook repaints the lights, so its progress shows on the buttons and
    // the list.
    h.letEventsRun = [this] { showLights(); };
    h.busy = [this](bool on) { m_busy.setBusy(on); };
    return h;
}

void SearchWindow::pressEnter()
{
    pullSelection(); // the pupil may have picked another item on the list
    m_lights.continueLit = true;
    setButtonLit(m_fromStartButton, false);
    setButtonLit(m_retypeButton, false);
    showLights();
    // After a retype the search starts from the first item; otherwise it goes on from the selected
    // one.
    if (m_restartPending) {
        pressFromStart();
        m_continueButton->setFocus();
    } else {
        m_continueButton->setFocus();
        pressContinue();
    }
}

void SearchWindow::pressContinue()
{
    // Taken from the list, so a row the pupil picked becomes the start of the search.
    pullSelection(); // the search goes on after the item selected now
    setButtonLit(m_showButton, false);
    m_lights.continueLit = true;
    setButtonLit(m_fromStartButton, false);
    setButtonLit(m_retypeButton, false);
    showLights();
    m_lights.continueCaption = QString::fromUtf8(kCaptionContinue);
    m_continueButton->setText(m_lights.continueCaption);
    // With no text, only the field takes focus.
    if (!m_searchText.isEmpty()) {
        searchAfterSelection(m_index.items(), m_searchText, m_index.itemCount(), m_lights, hooks());
    } else {
        m_searchField->setFocus();
    }
    // Clears any pending restart, so the next Enter continues the search.
    m_restartPending = false;
}

void SearchWindow::pressFromStart()
{
    // Row 0, or -1 on an empty list, so the search covers every item.
    m_lights.selected = m_index.list()->count() > 0 ? 0 : -1;
    m_lights.continueCaption = QString::fromUtf8(kCaptionContinue);
    showLights();
    if (!m_searchText.isEmpty())
        searchFromStart(m_index.items(), m_searchText, m_index.itemCount(), m_lights, hooks());
    else
        m_searchField->setFocus();
    setButtonLit(m_showButton, false);
    showLights();
    m_restartPending = false;
    m_continueButton->setFocus();
}

void SearchWindow::pressRetype()
{
    pullSelection();
    // Clears both the field and the kept text; m_restartPending makes the next Enter search from
    // the first item.
    m_searchText.clear();
    m_searchField->clear();
    m_searchField->setFocus();
    m_lights.end = false;
    m_lights.hit = false;
    m_lights.none = false;
    setButtonLit(m_showButton, false);
    showLights();
    m_restartPending = true;
    setButtonLit(m_retypeButton, true);
    setButtonLit(m_fromStartButton, false);
    m_lights.continueLit = false;
    m_lights.selected = m_index.list()->count() > 0 ? 0 : -1;
    m_lights.continueCaption = QString::fromUtf8(kCaptionStart);
    showLights();
}

void SearchWindow::pressShow()
{
    const QListWidgetItem *item = m_index.list()->currentItem();
    const QString text = item ? item->text() : QString();
    // Without a current item, or with an empty one, nothing is requested and the field takes
    // focus.
    if (!text.isEmpty()) {
        emit explanationRequested(text + QStringLiteral(".rtf"));
        setButtonLit(m_showButton, true);
    } else {
        m_searchField->setFocus();
    }
}
