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

static void letEventsRun()
{
    QCoreApplication::processEvents();
}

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

static QRect availableScreen()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void IndexList::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    emit fileLoad();
}

void IndexList::keyReleaseEvent(QKeyEvent *e)
{
    QListWidget::keyReleaseEvent(e);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit fileLoad();
}

// ------------------------------------------------------------------ KenSa

IndexWindow::IndexWindow(BusyPointer &busy)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      busy_(busy)
{
    setObjectName(QStringLiteral("KenSa"));
    setWindowTitle(QString::fromUtf8("検索"));
    setFixedSize(twipsToPixels(5985), twipsToPixels(7515));

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("Picture1"));
    bar_->setAutoFillBackground(true);
    QPalette bp = bar_->palette();
    bp.setColor(QPalette::Window, QColor(0x00, 0x40, 0x00)); // &H004000
    bar_->setPalette(bp);

    heading_ = new QLabel(QString::fromUtf8("項目リスト"), bar_);
    heading_->setObjectName(QStringLiteral("Label1"));
    QFont hf = buttonFont();
    hf.setPointSizeF(15.75);
    heading_->setFont(hf);
    heading_->setAlignment(Qt::AlignCenter);
    QPalette hp = heading_->palette();
    hp.setColor(QPalette::WindowText, QColor(0x00, 0xff, 0xff)); // &HFFFF00
    heading_->setPalette(hp);

    searchButton_ = makeButton("検索", "Command1_1", bar_, nullptr, 12);
    printButton_ = makeButton("印刷", "Command2", bar_, nullptr, 12);
    endButton_ = makeButton("リスト終了", "Command1_0", bar_, nullptr, 12);

    list_ = new IndexList(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFont(buttonFont());
    QPalette lp = list_->palette();
    lp.setColor(QPalette::Base, Qt::white);
    list_->setPalette(lp);

    connect(searchButton_, &QPushButton::clicked, this, &IndexWindow::pressSearch);
    connect(printButton_, &QPushButton::clicked, this, &IndexWindow::pressPrint);
    connect(endButton_, &QPushButton::clicked, this, &IndexWindow::pressEnd);
    connect(list_, &IndexList::fileLoad, this, &IndexWindow::fileLoad);

    enterActsAsSpace(this);
    // Laid out at once: the search window places itself by the list's width
    // before this window is first shown.
    layoutParts();
    search_ = nullptr;
}

bool IndexWindow::build(const Session &session, const std::function<bool()> &mediaPresent)
{
    placeFrame(this, QRect(availableScreen().topLeft(), size()));
    search_ = new SearchWindow(busy_, *this);
    connect(search_, &SearchWindow::explanationRequested, this, &IndexWindow::explanationRequested);
    IndexBuild index;
    if (!buildExplanationIndex(session, mediaPresent, &index))
        return false;
    items_ = index.items;
    list_->clear();
    list_->addItems(items_);
    return true;
}

void IndexWindow::showIndex()
{
    show();
    raise();
    activateWindow();
    setButtonLit(searchButton_, false);
    setButtonLit(printButton_, false);
    setButtonLit(endButton_, false);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // the keyboard starts in the list, so that Down walks its items
    list_->setFocus(Qt::OtherFocusReason);
}

void IndexWindow::fileLoad()
{
    const QListWidgetItem *item = list_->currentItem();
    const QString text = item ? item->text() : QString();
    {
        BusyGuard busy(busy_);
        letEventsRun();
    }
    emit explanationRequested(text + QStringLiteral(".rtf"));
}

void IndexWindow::pressSearch()
{
    setButtonLit(searchButton_, true);
    setButtonLit(endButton_, false);
    search_->show();
    search_->raise();
    // the window takes the keyboard, so that typing goes into the input field
    search_->activateWindow();
    if (search_->input()->isVisible())
        search_->input()->setFocus(Qt::OtherFocusReason);
    search_->input()->clear();
    search_->resetLights();
    letEventsRun();
}

void IndexWindow::pressPrint()
{
    setButtonLit(printButton_, true);
    letEventsRun();
    QStringList lines;
    for (int i = 0; i < list_->count(); ++i) {
        list_->setCurrentRow(i);
        lines.append(list_->item(i)->text());
    }
    emit printRequested(lines);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    setButtonLit(printButton_, false);
    letEventsRun();
}

void IndexWindow::pressEnd()
{
    setButtonLit(endButton_, true);
    setButtonLit(searchButton_, false);
    if (list_->isVisible())
        list_->setFocus();
    hide();
    if (search_)
        search_->hide();
    letEventsRun();
}

void IndexWindow::keyPressEvent(QKeyEvent *e)
{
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
    const int listWidth = width() - twipsToPixels(220);
    bar_->setGeometry(twipsToPixels(60), twipsToPixels(60), listWidth, twipsToPixels(1140));
    heading_->setGeometry(0, twipsToPixels(60), listWidth, twipsToPixels(400));
    const int bw = (listWidth - twipsToPixels(120) * 4) / 3;
    const int by = twipsToPixels(540);
    searchButton_->setGeometry(twipsToPixels(120), by, bw, twipsToPixels(480));
    printButton_->setGeometry(twipsToPixels(240) + bw, by, bw, twipsToPixels(480));
    endButton_->setGeometry(twipsToPixels(360) + 2 * bw, by, bw, twipsToPixels(480));
    const int top = bar_->height() + twipsToPixels(120);
    list_->setGeometry(twipsToPixels(60), top, listWidth,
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
      busy_(busy),
      index_(index)
{
    setObjectName(QStringLiteral("Kensa2"));
    setWindowTitle(QString::fromUtf8("検索指定"));
    setFixedSize(twipsToPixels(6750), twipsToPixels(2550));

    promptLabel_ = new QLabel(QString::fromUtf8("検索文字を入力→"), this);
    promptLabel_->setObjectName(QStringLiteral("Label1"));
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("Text1"));
    searchField_->setToolTip(QString::fromUtf8("ここに、調べたい項目を記入してください。"));
    continueButton_ =
            makeButton("検索（開始）", "Command2", this, "検索を開始、または、続行します", 10.5);
    fromStartButton_ =
            makeButton("最初から検索", "Command1", this, "最初から検索し直します。", 10.5);
    retypeButton_ =
            makeButton("再文字入力", "Command3", this, "新しい項目の検索を始めます。", 10.5);
    hit_ = makeButton("ヒット", "Command6_0", this, "検索項目に当り（ヒット）しました。", 10.5);
    none_ = makeButton("　なし　（終了）", "Command6_1", this, "以上、検索項目は有りません。",
                       10.5);
    showButton_ = makeButton(" 説　明 表　示", "Command5", this, "説明を表示します。", 10.5);
    endSearchButton_ = makeButton("検索終了", "Command4", this, "終了します。", 10.5);

    const int m = twipsToPixels(120);
    promptLabel_->setGeometry(m, m, twipsToPixels(2100), twipsToPixels(420));
    searchField_->setGeometry(m + twipsToPixels(2160), m, width() - twipsToPixels(2160) - 2 * m,
                              twipsToPixels(420));
    const int w3 = (width() - 4 * m) / 3;
    const int row2 = twipsToPixels(720);
    continueButton_->setGeometry(m, row2, w3, twipsToPixels(540));
    fromStartButton_->setGeometry(2 * m + w3, row2, w3, twipsToPixels(540));
    retypeButton_->setGeometry(3 * m + 2 * w3, row2, w3, twipsToPixels(540));
    const int w4 = (width() - 5 * m) / 4;
    const int row3 = twipsToPixels(1440);
    hit_->setGeometry(m, row3, w4, twipsToPixels(540));
    none_->setGeometry(2 * m + w4, row3, w4, twipsToPixels(540));
    showButton_->setGeometry(3 * m + 2 * w4, row3, w4, twipsToPixels(540));
    endSearchButton_->setGeometry(4 * m + 3 * w4, row3, w4, twipsToPixels(540));

    connect(searchField_, &QLineEdit::textChanged, this,
            [this](const QString &t) { searchText_ = t; });
    connect(searchField_, &QLineEdit::returnPressed, this, &SearchWindow::pressEnter);
    connect(continueButton_, &QPushButton::clicked, this, &SearchWindow::pressContinue);
    connect(fromStartButton_, &QPushButton::pressed, this, [this] {
        setButtonLit(fromStartButton_, true);
        lights_.continueLit = false;
        setButtonLit(continueButton_, false);
        setButtonLit(retypeButton_, false);
    });
    connect(fromStartButton_, &QPushButton::released, this, [this] {
        setButtonLit(fromStartButton_, false);
        lights_.continueLit = true;
        setButtonLit(continueButton_, true);
        setButtonLit(retypeButton_, false);
    });
    connect(fromStartButton_, &QPushButton::clicked, this, &SearchWindow::pressFromStart);
    connect(retypeButton_, &QPushButton::released, this, &SearchWindow::pressRetype);
    connect(showButton_, &QPushButton::clicked, this, &SearchWindow::pressShow);
    connect(hit_, &QPushButton::clicked, this, &SearchWindow::pressShow);
    connect(endSearchButton_, &QPushButton::clicked, this, &QWidget::hide);

    enterActsAsSpace(this);
    placeBeside();
    searchField_->clear();
    lights_.continueCaption = QString::fromUtf8(kCaptionStart);
    continueButton_->setText(lights_.continueCaption);
}

void SearchWindow::placeBeside()
{
    const QRect screen = availableScreen();
    const int left = screen.width() > index_.list()->width() + width() ? index_.width()
                                                                       : screen.width() - width();
    placeFrame(this, QRect(screen.x() + left, screen.y() + (screen.height() - height()) / 2,
                           width(), height()));
}

void SearchWindow::resetLights()
{
    lights_.end = false;
    lights_.continueLit = false;
    lights_.hit = false;
    lights_.none = false;
    setButtonLit(fromStartButton_, false);
    setButtonLit(retypeButton_, false);
    setButtonLit(showButton_, false);
    pullSelection();
    showLights();
}

void SearchWindow::pullSelection()
{
    lights_.selected = index_.list()->currentRow();
}

void SearchWindow::showLights()
{
    setButtonLit(hit_, lights_.hit);
    setButtonLit(none_, lights_.none);
    setButtonLit(endSearchButton_, lights_.end);
    setButtonLit(continueButton_, lights_.continueLit);
    continueButton_->setText(lights_.continueCaption);
    QListWidget *list = index_.list();
    if (lights_.selected >= 0 && lights_.selected < list->count())
        list->setCurrentRow(lights_.selected);
    else if (lights_.selected < 0)
        list->setCurrentRow(-1);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, lights_.listGrey ? QColor(0xc0, 0xc0, 0xc0) : QColor(Qt::white));
    list->setPalette(p);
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
    h.letEventsRun = [this] { showLights(); };
    h.busy = [this](bool on) { busy_.setBusy(on); };
    return h;
}

void SearchWindow::pressEnter()
{
    pullSelection(); // the pupil may have picked another item on the list
    lights_.continueLit = true;
    setButtonLit(fromStartButton_, false);
    setButtonLit(retypeButton_, false);
    showLights();
    if (restartPending_) {
        pressFromStart();
        continueButton_->setFocus();
    } else {
        continueButton_->setFocus();
        pressContinue();
    }
}

void SearchWindow::pressContinue()
{
    pullSelection(); // the search goes on after the item selected now
    setButtonLit(showButton_, false);
    lights_.continueLit = true;
    setButtonLit(fromStartButton_, false);
    setButtonLit(retypeButton_, false);
    showLights();
    lights_.continueCaption = QString::fromUtf8(kCaptionContinue);
    continueButton_->setText(lights_.continueCaption);
    if (!searchText_.isEmpty()) {
        searchAfterSelection(index_.items(), searchText_, index_.itemCount(), lights_, hooks());
    } else {
        searchField_->setFocus();
    }
    restartPending_ = false;
}

void SearchWindow::pressFromStart()
{
    lights_.selected = index_.list()->count() > 0 ? 0 : -1;
    lights_.continueCaption = QString::fromUtf8(kCaptionContinue);
    showLights();
    if (!searchText_.isEmpty())
        searchFromStart(index_.items(), searchText_, index_.itemCount(), lights_, hooks());
    else
        searchField_->setFocus();
    setButtonLit(showButton_, false);
    showLights();
    restartPending_ = false;
    continueButton_->setFocus();
}

void SearchWindow::pressRetype()
{
    pullSelection();
    searchText_.clear();
    searchField_->clear();
    searchField_->setFocus();
    lights_.end = false;
    lights_.hit = false;
    lights_.none = false;
    setButtonLit(showButton_, false);
    showLights();
    restartPending_ = true;
    setButtonLit(retypeButton_, true);
    setButtonLit(fromStartButton_, false);
    lights_.continueLit = false;
    lights_.selected = index_.list()->count() > 0 ? 0 : -1;
    lights_.continueCaption = QString::fromUtf8(kCaptionStart);
    showLights();
}

void SearchWindow::pressShow()
{
    const QListWidgetItem *item = index_.list()->currentItem();
    const QString text = item ? item->text() : QString();
    if (!text.isEmpty()) {
        emit explanationRequested(text + QStringLiteral(".rtf"));
        setButtonLit(showButton_, true);
    } else {
        searchField_->setFocus();
    }
}
