#include "markbook/ui/markbook_window.h"

#include "markbook/box_statistics.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/report.h"
#include "markbook/spreadsheet_csv.h"
#include "markbook/ui/answer_list_dialog.h"
#include "markbook/ui/answer_picture.h"
#include "markbook/ui/class_sort_proxy.h"
#include "markbook/ui/class_table_delegate.h"
#include "markbook/ui/class_table_model.h"
#include "markbook/ui/class_table_view.h"
#include "markbook/ui/statistics_dialog.h"
#include "markbook/ui/table_print.h"
#include "platform/messagebox_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int kProgressEveryMs = 50;

QString canonicalFolder(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

} // namespace

MarkbookWindow::MarkbookWindow(const QString &programDir, const QStringList &folders,
                               QWidget *parent)
    : QMainWindow(parent),
      programDir_(programDir),
      folders_(folders),
      pictures_(std::make_unique<AnswerPictures>()),
      ownMessages_(std::make_unique<QtMessageBoxes>(QString::fromUtf8(kMarkbookTitle), this)),
      messages_(ownMessages_.get())
{
    setWindowTitle(QString::fromUtf8(kMarkbookTitle) + QStringLiteral(" — ") +
                   folders_.join(QStringLiteral(", ")));
    model_ = new ClassTableModel(this);
    proxy_ = new ClassSortProxy(model_, this);
    table_ = new ClassTableView;
    table_->setModel(proxy_);
    table_->setTableDelegate(new ClassTableDelegate(*pictures_, table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setRowHeight(ClassTableDelegate::kRowHeight);
    table_->sortByColumn(ClassTableModel::kPupilColumn, Qt::AscendingOrder);
    connect(table_, &QTableView::clicked, this, &MarkbookWindow::openCell);
    connect(table_, &QTableView::activated, this, &MarkbookWindow::openCell);

    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("pupilFilter"));
    filter_->setMinimumContentsLength(18);
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    shownCount_ = new QLabel;
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QList<PupilFilter> choices =
                filterChoices(model_->classData() ? model_->classData()->boxCount : 0);
        proxy_->setPupilFilter(choices.value(i));
        showPupilCount();
    });
    // the chapter's pages the content has: one page's boxes at a time
    pageBox_ = new QComboBox;
    pageBox_->setObjectName(QStringLiteral("pageChoice"));
    for (const int p : markbookPages(programDir_))
        pageBox_->addItem(QStringLiteral("Ｐ") + QChar(0xFF10 + p), p);
    connect(pageBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int p = pageBox_->itemData(i).toInt();
        if (p <= 0 || p == page_)
            return;
        page_ = p;
        stopWorker();
        startReading();
    });
    auto *upper = new QWidget;
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    auto *pageLabel = new QLabel(QStringLiteral("ページ(&P):"));
    pageLabel->setBuddy(pageBox_);
    filterRow->addWidget(pageLabel);
    filterRow->addWidget(pageBox_);
    auto *filterLabel = new QLabel(QStringLiteral("表示する生徒(&S):"));
    filterLabel->setBuddy(filter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_);
    filterRow->addWidget(shownCount_);
    filterRow->addStretch(1);
    upperLayout->addLayout(filterRow);
    upperLayout->addWidget(table_);

    problems_ = new QListWidget;
    problemsTitle_ = new QLabel(QStringLiteral("読めなかったファイル・問題"));
    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(problemsTitle_);
    lowerLayout->addWidget(problems_);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    progress_ = new QProgressBar;
    progress_->setMaximumWidth(260);
    progress_->setFormat(QStringLiteral("%v / %m 人"));
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    buildMenus();
    resize(1200, 760);
}

MarkbookWindow::~MarkbookWindow()
{
    stopWorker();
}

void MarkbookWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("フォルダを加える..."), this, &MarkbookWindow::addFolder);
    file->addAction(QStringLiteral("読み直す"), QKeySequence::Refresh, this,
                    &MarkbookWindow::startReading);
    file->addSeparator();
    file->addAction(QStringLiteral("CSV に書き出す（表のとおり）..."), this,
                    [this] { chooseAndExport(CsvForm::Table); });
    file->addAction(QStringLiteral("CSV に書き出す（生徒と問ごと）..."), this,
                    [this] { chooseAndExport(CsvForm::Pupils); });
    file->addAction(QStringLiteral("CSV に書き出す（まとめ）..."), this,
                    [this] { chooseAndExport(CsvForm::Summary); });
    file->addSeparator();
    file->addAction(QStringLiteral("表を印刷..."), QKeySequence::Print, this, [this] { print(); });
    file->addAction(QStringLiteral("プリンターの設定..."), this, &MarkbookWindow::printerSetup);
    file->addSeparator();
    file->addAction(QStringLiteral("終了"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->addAction(QStringLiteral("問ごとの統計とグラフ..."), QKeySequence(Qt::CTRL | Qt::Key_T),
                    this, &MarkbookWindow::showStatistics);
}

void MarkbookWindow::setMessageBoxes(MessageBoxes *messages)
{
    messages_ = messages ? messages : ownMessages_.get();
}

void MarkbookWindow::startReading()
{
    if (worker_)
        return;
    cancel_ = std::make_shared<std::atomic_bool>(false);
    auto result = std::make_shared<std::shared_ptr<const ClassData>>();
    const QString programDir = programDir_;
    const int page = page_;
    const QStringList folders = folders_;
    const auto cancel = cancel_;
    QPointer<MarkbookWindow> self(this);
    progress_->setRange(0, 0);
    progress_->show();
    statusBar()->showMessage(QStringLiteral("読んでいます..."));
    worker_ = QThread::create([programDir, page, folders, cancel, result, self] {
        const MarkbookContent content = loadMarkbookContent(programDir, page);
        QElapsedTimer shown;
        shown.start();
        auto report = [&](int done, int total) {
            if (done != total && shown.elapsed() < kProgressEveryMs)
                return;
            shown.restart();
            QMetaObject::invokeMethod(
                    qApp,
                    [self, done, total] {
                        if (self) {
                            self->progress_->setRange(0, total);
                            self->progress_->setValue(done);
                        }
                    },
                    Qt::QueuedConnection);
        };
        *result = std::make_shared<const ClassData>(
                readClass(folders, content, report, cancel.get()));
    });
    QThread *thread = worker_;
    connect(worker_, &QThread::finished, this, [this, thread, result] {
        if (worker_ != thread)
            return; // stopped and deleted meanwhile
        worker_->deleteLater();
        worker_ = nullptr;
        progress_->hide();
        if (cancel_ && cancel_->load())
            return;
        showClass(*result);
    });
    worker_->start();
}

void MarkbookWindow::stopWorker()
{
    if (!worker_)
        return;
    if (cancel_)
        cancel_->store(true);
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void MarkbookWindow::fillFilterChoices(int boxCount)
{
    const QSignalBlocker block(filter_);
    const int current = filter_->currentIndex();
    filter_->clear();
    const auto data = model_->classData();
    const QStringList captions = data ? data->boxCaptions : QStringList();
    for (const PupilFilter &f : filterChoices(boxCount))
        filter_->addItem(filterText(f, captions));
    filter_->setCurrentIndex(current >= 0 && current < filter_->count() ? current : 0);
    proxy_->setPupilFilter(filterChoices(boxCount).value(filter_->currentIndex()));
}

void MarkbookWindow::showPupilCount()
{
    const auto data = model_->classData();
    shownCount_->setText(
            data ? QStringLiteral("%1 人 / %2 人").arg(proxy_->rowCount()).arg(data->pupils.size())
                 : QString());
}

void MarkbookWindow::showClass(std::shared_ptr<const ClassData> data)
{
    model_->setClass(data);
    fillFilterChoices(data->boxCount);
    if (statistics_) { // made again for the class read now
        const bool shown = statistics_->isVisible();
        delete statistics_;
        statistics_ = nullptr;
        if (shown)
            showStatistics();
    }
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->boxAt(c) >= 0)
            table_->setColumnWidth(c, ClassTableDelegate::kBoxCellWidth);
    table_->resizeColumnToContents(ClassTableModel::kPupilColumn);
    table_->setColumnWidth(ClassTableModel::kPupilColumn,
                           std::max(table_->columnWidth(ClassTableModel::kPupilColumn), 90));
    table_->setColumnWidth(ClassTableModel::kFolderColumn, 90);
    table_->setColumnWidth(ClassTableModel::kMarksColumn, 70);
    table_->setColumnWidth(ClassTableModel::kAttemptsColumn, 60);
    showPupilCount();
    problems_->clear();
    for (const Problem &p : data->problems)
        problems_->addItem(p.path.isEmpty() ? p.what
                                            : QDir::toNativeSeparators(p.path) +
                                                      QStringLiteral("： ") + p.what);
    problemsTitle_->setText(
            QStringLiteral("読めなかったファイル・問題（%1 件）").arg(data->problems.size()));
    statusBar()->showMessage(QStringLiteral("生徒 %1 人").arg(data->pupils.size()));
    emit readingFinished();
}

void MarkbookWindow::showStatistics()
{
    const auto data = model_->classData();
    if (!data)
        return;
    if (!statistics_) {
        statistics_ = new StatisticsDialog(boxStatistics(*data), this);
        statistics_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    statistics_->show();
    statistics_->raise();
}

void MarkbookWindow::openCell(const QModelIndex &index)
{
    const auto data = model_->classData();
    const int pupil = model_->pupilAt(proxy_->mapToSource(index).row());
    if (!data || pupil < 0 || pupil >= int(data->pupils.size()))
        return;
    const PupilRow &row = data->pupils[size_t(pupil)];
    const int box = model_->boxAt(index.column());
    if (box >= 0 && row.boxes[size_t(box)].allAttempts() > 0) {
        AnswerListDialog dialog(row, box, *pictures_, this, data->boxCaptions);
        dialog.exec();
    } else if (model_->isPracticeColumn(index.column()) && row.practicePresent() > 0) {
        AnswerListDialog dialog(row, *pictures_, this);
        dialog.exec();
    }
}

void MarkbookWindow::addFolder()
{
    const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("生徒のフォルダを加える"), folders_.value(0));
    if (dir.isEmpty() || folders_.contains(dir))
        return;
    folders_.append(dir);
    setWindowTitle(QString::fromUtf8(kMarkbookTitle) + QStringLiteral(" — ") +
                   folders_.join(QStringLiteral(", ")));
    startReading();
}

bool MarkbookWindow::insideReadFolders(const QString &path) const
{
    const QString target = canonicalFolder(QFileInfo(path).absolutePath());
    for (const QString &f : folders_) {
        const QString root = canonicalFolder(f);
        if (target == root ||
            target.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString MarkbookWindow::chooseOutputFile(const QString &caption, const QString &name,
                                         const QString &filter)
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                          QLatin1Char('/') + name;
    for (;;) {
        const QString file = QFileDialog::getSaveFileName(this, caption, start, filter);
        if (file.isEmpty() || !insideReadFolders(file))
            return file;
        messages_->ask(QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。\n別のフ"
                                      "ォルダを選んでください。"),
                       MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

bool MarkbookWindow::exportCsv(const QString &file, CsvForm form)
{
    const auto data = model_->classData();
    if (!data || file.isEmpty())
        return false;
    if (insideReadFolders(file)) {
        messages_->ask(QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。"),
                       MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    QSaveFile out(file);
    const QByteArray bytes =
            forSpreadsheet(form == CsvForm::Summary  ? summaryCsv(*data)
                           : form == CsvForm::Pupils ? pupilCsv(*data)
                                                     : tableCsv(*data, proxy_->pupilsShown()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        messages_->ask(QStringLiteral("CSV ファイルを書き出せませんでした。\n") +
                               QDir::toNativeSeparators(file),
                       MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("書き出しました: ") + QDir::toNativeSeparators(file));
    return true;
}

void MarkbookWindow::chooseAndExport(CsvForm form)
{
    if (!model_->classData())
        return;
    const QString name = form == CsvForm::Summary  ? QStringLiteral("まとめ.csv")
                         : form == CsvForm::Pupils ? QStringLiteral("生徒の答.csv")
                                                   : QStringLiteral("生徒の答の表.csv");
    QString file = chooseOutputFile(QStringLiteral("CSV に書き出す"), name,
                                    QStringLiteral("CSV ファイル (*.csv)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        file += QStringLiteral(".csv");
    exportCsv(file, form);
}

void MarkbookWindow::print(const std::function<QString()> &pdfFile)
{
    const auto data = model_->classData();
    if (!data)
        return;
    const QString title =
            QStringLiteral("生徒の答　%1　（%2）")
                    .arg(folders_.join(QStringLiteral(", ")),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    const std::function<QString()> choose = pdfFile ? pdfFile : [this] {
        return chooseOutputFile(QStringLiteral("PDFファイルに印刷"), QStringLiteral("生徒の答.pdf"),
                                QStringLiteral("PDFファイル (*.pdf)"));
    };
    printTarget_.choosePdfFile = [this, choose]() -> QString {
        const QString file = choose();
        if (!file.isEmpty() && insideReadFolders(file)) {
            messages_->ask(QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。"),
                           MsgButtons::Ok, MsgIcon::Exclamation);
            return QString();
        }
        return file;
    };
    printClassTableFromMenu(this, *data, proxy_->pupilsShown(), *pictures_, printTarget_,
                            *messages_, title);
    printTarget_.choosePdfFile = {}; // it may refer to the caller's answer
}

void MarkbookWindow::printerSetup()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QPageSetupDialog dialog(&printTarget_.printer(), this);
        dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
        dialog.exec();
    } else {
        QPrintDialog dialog(&printTarget_.printer(), this);
        dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
        dialog.exec();
    }
}

void MarkbookWindow::closeEvent(QCloseEvent *event)
{
    stopWorker();
    event->accept();
}
