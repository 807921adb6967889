/*
 * Builds the markbook window and drives it: a worker thread reads the pupils' folders for the
 * chosen page into a shared ClassData, and showClass hands it to the model. The view shows the
 * model through a sort and filter proxy. From the same data the window fills the filter choices,
 * the problem list, the statistics dialog, CSV files and printouts. m_worker and m_cancel are
 * shared state: at most one read runs, and stopWorker must end it before a new read, a page change
 * or closing.
 */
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
#include "shell/printing/page_printing.h"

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
#include <QProgressBar>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Shortest gap between two progress updates sent to the window. The final update (done == total)
// is always sent, however soon it comes.
constexpr int kProgressEveryMs = 50;

// Gives one spelling for a folder so paths can be compared. canonicalFilePath is empty for a path
// that does not exist, so the cleaned absolute path is used instead.
QString canonicalFolder(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

} // namespace

MarkbookWindow::MarkbookWindow(const QString &programDir, const QStringList &folders,
                               QWidget *parent)
    : QMainWindow(parent),
      m_programDir(programDir),
      m_folders(folders),
      m_pictures(std::make_unique<AnswerPictures>()),
      m_ownMessages(std::make_unique<QtMessageBoxes>(QString::fromUtf8(kMarkbookTitle), this)),
      m_messages(m_ownMessages.get())
{
    setWindowTitle(QString::fromUtf8(kMarkbookTitle) + QStringLiteral(" — ") +
                   m_folders.join(QStringLiteral(", ")));
    m_model = new ClassTableModel(this);
    m_proxy = new ClassSortProxy(m_model, this);
    // The view takes the proxy, not the model, so sorting and filtering act on rows without
    // changing the model.
    m_table = new ClassTableView;
    m_table->setModel(m_proxy);
    m_table->setTableDelegate(new ClassTableDelegate(*m_pictures, m_table));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setRowHeight(ClassTableDelegate::kRowHeight);
    // Pupils start out sorted by name, ascending.
    m_table->sortByColumn(ClassTableModel::kPupilColumn, Qt::AscendingOrder);
    // Both a click and activation (the keyboard or a double click) open the cell's answers.
    connect(m_table, &QTableView::clicked, this, &MarkbookWindow::openCell);
    connect(m_table, &QTableView::activated, this, &MarkbookWindow::openCell);

    m_filter = new QComboBox;
    m_filter->setObjectName(QStringLiteral("pupilFilter"));
    m_filter->setMinimumContentsLength(18);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_shownCount = new QLabel;
    // The choices are rebuilt from the current boxCount, in the same order fillFilterChoices used
    // to fill the box, so index i picks the PupilFilter shown at i. With no class loaded, boxCount
    // is 0.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QList<PupilFilter> choices =
                filterChoices(m_model->classData() ? m_model->classData()->boxCount : 0);
        m_proxy->setPupilFilter(choices.value(i));
        showPupilCount();
    });
    // the chapter's pages the content has: one page's boxes at a time
    m_pageBox = new QComboBox;
    m_pageBox->setObjectName(QStringLiteral("pageChoice"));
    for (const int p : markbookPages(m_programDir))
        m_pageBox->addItem(QStringLiteral("Ｐ") + QChar(0xFF10 + p), p);
    connect(m_pageBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int p = m_pageBox->itemData(i).toInt();
        // A non-positive page or the page already shown does nothing, so a repeated selection does
        // not reread the folders.
        if (p <= 0 || p == m_page)
            return;
        m_page = p;
        // startReading returns early while a worker exists, so the running read must be cancelled
        // and joined first.
        stopWorker();
        startReading();
    });
    auto *upper = new QWidget;
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    auto *pageLabel = new QLabel(QStringLiteral("ページ(&P):"));
    pageLabel->setBuddy(m_pageBox);
    filterRow->addWidget(pageLabel);
    filterRow->addWidget(m_pageBox);
    auto *filterLabel = new QLabel(QStringLiteral("表示する生徒(&S):"));
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter);
    filterRow->addWidget(m_shownCount);
    filterRow->addStretch(1);
    upperLayout->addLayout(filterRow);
    upperLayout->addWidget(m_table);

    m_problems = new QListWidget;
    m_problemsTitle = new QLabel(QStringLiteral("読めなかったファイル・問題"));
    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_problemsTitle);
    lowerLayout->addWidget(m_problems);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(upper);
    split->addWidget(lower);
    // The table gets four parts of the height and the problem list one.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    m_progress = new QProgressBar;
    m_progress->setMaximumWidth(260);
    m_progress->setFormat(QStringLiteral("%v / %m 人"));
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);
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
    file->addAction(QStringLiteral("プリンターの設定..."), this,
                    [this] { printerSetup(this, m_printTarget.printer()); });
    file->addSeparator();
    file->addAction(QStringLiteral("終了"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->addAction(QStringLiteral("問ごとの統計とグラフ..."), QKeySequence(Qt::CTRL | Qt::Key_T),
                    this, &MarkbookWindow::showStatistics);
}

void MarkbookWindow::setMessageBoxes(MessageBoxes *messages)
{
    // Passing null returns to the window's own message boxes, so m_messages is never null.
    m_messages = messages ? messages : m_ownMessages.get();
}

void MarkbookWindow::startReading()
{
    if (m_worker)
        return;
    // Each read gets a fresh cancel flag. A cancelled earlier read keeps its own flag and cannot
    // affect the new one.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // The thread and the finished handler share this slot. The thread fills it, and the handler
    // reads it on the GUI thread after the thread has ended.
    auto result = std::make_shared<std::shared_ptr<const ClassData>>();
    const QString programDir = m_programDir;
    const int page = m_page;
    const QStringList folders = m_folders;
    const auto cancel = m_cancel;
    // QPointer lets progress updates that arrive after the window is destroyed see a null pointer
    // and do nothing.
    QPointer<MarkbookWindow> self(this);
    // A range of 0 to 0 makes the bar show activity without a value until the first report gives
    // the total.
    m_progress->setRange(0, 0);
    m_progress->show();
    statusBar()->showMessage(QStringLiteral("読んでいます..."));
    // The lambda captures copies of the folders, page and program folder, so the thread never
    // touches the window's members while they may change.
    m_worker = QThread::create([programDir, page, folders, cancel, result, self] {
        const MarkbookContent content = loadMarkbookContent(programDir, page);
        QElapsedTimer shown;
        shown.start();
        auto report = [&](int done, int total) {
            if (done != total && shown.elapsed() < kProgressEveryMs)
                return;
            shown.restart();
            // Widgets may only be changed on the GUI thread. The update is therefore queued to the
            // application object and runs there later.
            QMetaObject::invokeMethod(
                    qApp,
                    [self, done, total] {
                        if (self) {
                            self->m_progress->setRange(0, total);
                            self->m_progress->setValue(done);
                        }
                    },
                    Qt::QueuedConnection);
        };
        *result = std::make_shared<const ClassData>(
                readClass(folders, content, report, cancel.get()));
    });
    QThread *thread = m_worker;
    // The captured thread pointer identifies this read. If stopWorker has already cleared
    // m_worker, or a later read has replaced it, this late notice is dropped.
    connect(m_worker, &QThread::finished, this, [this, thread, result] {
        if (m_worker != thread)
            return; // stopped and deleted meanwhile
        m_worker->deleteLater();
        m_worker = nullptr;
        m_progress->hide();
        // A read that was cancelled is not shown, even if it finished.
        if (m_cancel && m_cancel->load())
            return;
        showClass(*result);
    });
    m_worker->start();
}

void MarkbookWindow::stopWorker()
{
    if (!m_worker)
        return;
    if (m_cancel)
        m_cancel->store(true);
    // Blocks the GUI thread until the thread function returns. The thread can only be deleted
    // after it has ended.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void MarkbookWindow::fillFilterChoices(int boxCount)
{
    // Signals are blocked so that clearing and refilling the box does not run the index-changed
    // handler on a half-built list. The filter is then applied by hand below.
    const QSignalBlocker block(m_filter);
    const int current = m_filter->currentIndex();
    m_filter->clear();
    const auto data = m_model->classData();
    const QStringList captions = data ? data->boxCaptions : QStringList();
    for (const PupilFilter &f : filterChoices(boxCount))
        m_filter->addItem(filterText(f, captions));
    // Keeps the previous choice if it still exists. For example, index 5 with only 3 new choices
    // falls back to 0.
    m_filter->setCurrentIndex(current >= 0 && current < m_filter->count() ? current : 0);
    m_proxy->setPupilFilter(filterChoices(boxCount).value(m_filter->currentIndex()));
}

void MarkbookWindow::showPupilCount()
{
    const auto data = m_model->classData();
    m_shownCount->setText(
            data ? QStringLiteral("%1 人 / %2 人").arg(m_proxy->rowCount()).arg(data->pupils.size())
                 : QString());
}

void MarkbookWindow::showClass(std::shared_ptr<const ClassData> data)
{
    // The model must hold the new class first, because fillFilterChoices reads the box captions
    // from it.
    m_model->setClass(data);
    fillFilterChoices(data->boxCount);
    // An open dialog still holds the old class's statistics. It is deleted and rebuilt only if it
    // was visible; otherwise showStatistics rebuilds it when it is next opened.
    if (m_statistics) { // made again for the class read now
        const bool shown = m_statistics->isVisible();
        delete m_statistics;
        m_statistics = nullptr;
        if (shown)
            showStatistics();
    }
    // Every box column gets the delegate's fixed cell width. Other columns are sized below.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->boxAt(c) >= 0)
            m_table->setColumnWidth(c, ClassTableDelegate::kBoxCellWidth);
    m_table->resizeColumnToContents(ClassTableModel::kPupilColumn);
    // The pupil column fits its contents but is never narrower than 90 pixels.
    m_table->setColumnWidth(ClassTableModel::kPupilColumn,
                            std::max(m_table->columnWidth(ClassTableModel::kPupilColumn), 90));
    m_table->setColumnWidth(ClassTableModel::kFolderColumn, 90);
    m_table->setColumnWidth(ClassTableModel::kMarksColumn, 70);
    m_table->setColumnWidth(ClassTableModel::kAttemptsColumn, 60);
    showPupilCount();
    m_problems->clear();
    for (const Problem &p : data->problems)
        m_problems->addItem(p.path.isEmpty() ? p.what
                                             : QDir::toNativeSeparators(p.path) +
                                                       QStringLiteral("： ") + p.what);
    m_problemsTitle->setText(
            QStringLiteral("読めなかったファイル・問題（%1 件）").arg(data->problems.size()));
    statusBar()->showMessage(QStringLiteral("生徒 %1 人").arg(data->pupils.size()));
    emit readingFinished();
}

void MarkbookWindow::showStatistics()
{
    const auto data = m_model->classData();
    if (!data)
        return;
    if (!m_statistics) {
        // The dialog copies the statistics computed now, so it does not follow later reads on its
        // own (see showClass).
        m_statistics = new StatisticsDialog(boxStatistics(*data), this);
        // Closing only hides the dialog, so m_statistics stays valid and is reused when opened
        // again.
        m_statistics->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_statistics->show();
    m_statistics->raise();
}

void MarkbookWindow::openCell(const QModelIndex &index)
{
    const auto data = m_model->classData();
    // The clicked index belongs to the proxy, so its row is mapped back to the model row before
    // the pupil is looked up. The column is used as it is.
    const int pupil = m_model->pupilAt(m_proxy->mapToSource(index).row());
    if (!data || pupil < 0 || pupil >= int(data->pupils.size()))
        return;
    const PupilRow &row = data->pupils[size_t(pupil)];
    const int box = m_model->boxAt(index.column());
    // Box cells open that pupil's answers for the box, but only if they made an attempt. Practice
    // cells open the practice answers. Any other cell does nothing.
    if (box >= 0 && row.boxes[size_t(box)].allAttempts() > 0) {
        AnswerListDialog dialog(*data, pupil, box, *m_pictures, this);
        // The answer dialog is modal and lives on the stack, so the class data it is given stays
        // alive for as long as it runs.
        dialog.exec();
    } else if (m_model->isPracticeColumn(index.column()) && row.practicePresent() > 0) {
        AnswerListDialog dialog(row, *m_pictures, this);
        dialog.exec();
    }
}

void MarkbookWindow::addFolder()
{
    const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("生徒のフォルダを加える"), m_folders.value(0));
    // A cancelled dialog, or a folder already in the list as the same string, changes nothing.
    if (dir.isEmpty() || m_folders.contains(dir))
        return;
    m_folders.append(dir);
    setWindowTitle(QString::fromUtf8(kMarkbookTitle) + QStringLiteral(" — ") +
                   m_folders.join(QStringLiteral(", ")));
    startReading();
}

bool MarkbookWindow::insideReadFolders(const QString &path) const
{
    // The file's folder is compared, not the file itself, because a file about to be written may
    // not exist yet.
    const QString target = canonicalFolder(QFileInfo(path).absolutePath());
    for (const QString &f : m_folders) {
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
    // Asks again until the user cancels (empty result) or picks a place outside the folders being
    // read. Every refused choice shows a message first.
    for (;;) {
        const QString file = QFileDialog::getSaveFileName(this, caption, start, filter);
        if (file.isEmpty() || !insideReadFolders(file))
            return file;
        m_messages->ask(
                QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。\n別のフ"
                               "ォルダを選んでください。"),
                MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

bool MarkbookWindow::exportCsv(const QString &file, CsvForm form)
{
    const auto data = m_model->classData();
    if (!data || file.isEmpty())
        return false;
    // Checked here as well as in the file dialog, because exportCsv is public and can be called
    // with any path.
    if (insideReadFolders(file)) {
        m_messages->ask(QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。"),
                        MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, any existing file stays as it was.
    QSaveFile out(file);
    const QByteArray bytes =
            forSpreadsheet(form == CsvForm::Summary  ? summaryCsv(*data)
                           : form == CsvForm::Pupils ? pupilCsv(*data)
                                                     : tableCsv(*data, m_proxy->pupilsShown()));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_messages->ask(QStringLiteral("CSV ファイルを書き出せませんでした。\n") +
                                QDir::toNativeSeparators(file),
                        MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("書き出しました: ") + QDir::toNativeSeparators(file));
    return true;
}

void MarkbookWindow::chooseAndExport(CsvForm form)
{
    if (!m_model->classData())
        return;
    const QString name = form == CsvForm::Summary  ? QStringLiteral("まとめ.csv")
                         : form == CsvForm::Pupils ? QStringLiteral("生徒の答.csv")
                                                   : QStringLiteral("生徒の答の表.csv");
    QString file = chooseOutputFile(QStringLiteral("CSV に書き出す"), name,
                                    QStringLiteral("CSV ファイル (*.csv)"));
    if (file.isEmpty())
        return;
    // A name without the extension gets ".csv". A name such as "a.CSV" is kept as it is.
    if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        file += QStringLiteral(".csv");
    exportCsv(file, form);
}

void MarkbookWindow::print(const std::function<QString()> &pdfFile)
{
    const auto data = m_model->classData();
    if (!data)
        return;
    const QString title =
            QStringLiteral("生徒の答　%1　（%2）")
                    .arg(m_folders.join(QStringLiteral(", ")),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    // With no callback given, the PDF file is chosen with the same dialog as the CSV export.
    const std::function<QString()> choose = pdfFile ? pdfFile : [this] {
        return chooseOutputFile(QStringLiteral("PDFファイルに印刷"), QStringLiteral("生徒の答.pdf"),
                                QStringLiteral("PDFファイル (*.pdf)"));
    };
    m_printTarget.choosePdfFile = [this, choose]() -> QString {
        const QString file = choose();
        // A PDF chosen by the callback is checked too, since the callback need not use
        // chooseOutputFile. A refused file becomes an empty answer.
        if (!file.isEmpty() && insideReadFolders(file)) {
            m_messages->ask(QStringLiteral("生徒の答を読んでいるフォルダの中には書き出しません。"),
                            MsgButtons::Ok, MsgIcon::Exclamation);
            return QString();
        }
        return file;
    };
    printClassTableFromMenu(this, *data, m_proxy->pupilsShown(), *m_pictures, m_printTarget,
                            *m_messages, title);
    m_printTarget.choosePdfFile = {}; // it may refer to the caller's answer
}

void MarkbookWindow::closeEvent(QCloseEvent *event)
{
    // The worker is joined before the window closes, so no read outlives the window. The
    // destructor does the same for windows that are never closed.
    stopWorker();
    event->accept();
}
