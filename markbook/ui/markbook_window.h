#pragma once
// markbook's window: the class table with its summary row, the list of files
// that could not be read, a progress bar while the folders are read (in a
// worker thread, so the window stays responsive), CSV export, printing.
#include "markbook/class_data.h"
#include "platform/print_target_ui.h"

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>

class AnswerPictures;
class ClassSortProxy;
class ClassTableModel;
class ClassTableView;
class QComboBox;
class StatisticsDialog;
class QLabel;
class QListWidget;
class QProgressBar;
class QTableView;
class QThread;
class MessageBoxes;
class QtMessageBoxes;

inline const char *kMarkbookTitle = "マークブック";

class MarkbookWindow : public QMainWindow
{
    Q_OBJECT
public:
    MarkbookWindow(const QString &programDir, const QStringList &folders,
                   QWidget *parent = nullptr);
    ~MarkbookWindow() override;

    // Starts reading the folders again (ignored while a read runs).
    void startReading();
    bool reading() const { return m_worker != nullptr; }
    ClassTableModel *model() const { return m_model; }
    // The table as shown (sorted and filtered) over model().
    ClassSortProxy *shownModel() const { return m_proxy; }
    // Which pupils the table shows (filterChoices order).
    QComboBox *filterBox() const { return m_filter; }
    // The chapter's page shown ("Ｐ１", "Ｐ２": the pages the content has);
    // choosing another reads the class again for that page's boxes.
    QComboBox *pageChoice() const { return m_pageBox; }
    int page() const { return m_page; }
    QListWidget *problemList() const { return m_problems; }
    ClassTableView *table() const { return m_table; }
    QProgressBar *progressBar() const { return m_progress; }
    const QStringList &folders() const { return m_folders; }

    // True when `path` lies inside one of the folders read (nothing may be
    // written there).
    bool insideReadFolders(const QString &path) const;

    // The statistics per box and the chart (menu 表示), opened without
    // blocking the table; null before the first opening.
    void showStatistics();
    StatisticsDialog *statisticsDialog() const { return m_statistics; }

    // Shows a class read elsewhere (what a finished read does; benchmarks use it).
    void showClass(std::shared_ptr<const ClassData> data);

    // Message boxes of the window (tests hand in a scripted double).
    void setMessageBoxes(MessageBoxes *messages);

    // The CSV files of the File menu: per pupil and box, per box, the table as shown.
    enum class CsvForm { Pupils, Summary, Table };
    // Writes a CSV file for spreadsheets (UTF-8 with a byte-order mark, CR
    // LF); false with a message when refused or failed.
    bool exportCsv(const QString &file, CsvForm form);

signals:
    void readingFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void openCell(const QModelIndex &index);
    void fillFilterChoices(int boxCount);
    void showPupilCount();
    void addFolder();
    void chooseAndExport(CsvForm form);

public:
    // The menu item "表を印刷"; `pdfFile` answers the PDF file when no
    // printer is installed (default: a file dialog).
    void print(const std::function<QString()> &pdfFile = {});

private:
    QString chooseOutputFile(const QString &caption, const QString &name, const QString &filter);
    void stopWorker();

    QString m_programDir;
    QStringList m_folders;
    ClassTableModel *m_model = nullptr;
    ClassSortProxy *m_proxy = nullptr;
    ClassTableView *m_table = nullptr;
    QComboBox *m_filter = nullptr;
    QComboBox *m_pageBox = nullptr;
    int m_page = kMarkbookPage;
    QLabel *m_shownCount = nullptr;
    StatisticsDialog *m_statistics = nullptr;
    QListWidget *m_problems = nullptr;
    QLabel *m_problemsTitle = nullptr;
    QProgressBar *m_progress = nullptr;
    QThread *m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::unique_ptr<AnswerPictures> m_pictures;
    std::unique_ptr<QtMessageBoxes> m_ownMessages;
    MessageBoxes *m_messages = nullptr;
    PrintTarget m_printTarget{
            PdfFileQuestion{QStringLiteral("生徒の答.pdf")}}; // its printer made on first use
};
