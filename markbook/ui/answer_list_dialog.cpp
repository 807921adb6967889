/*
 * Shows a read-only table of answers, one row per answer, with a heading row added wherever the
 * group title changes. The box constructor builds its lines from the box's history groups and
 * reads each readable answer's cells again from its record file, or from an earlier round's
 * record. The practice constructor takes the cells already held in the pupil row. Both fill
 * m_lines and then call build, which lays out the table from m_lines alone and gets each picture
 * from the shared AnswerPictures.
 */
#include "markbook/ui/answer_list_dialog.h"

#include "markbook/answer_history.h"
#include "markbook/box_captions.h"
#include "markbook/class_reader.h"
#include "markbook/earlier_rounds.h"
#include "markbook/readonly_fs.h"
#include "markbook/ui/answer_picture.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A record over 1 MiB is not read, so cellsOf gives no cells for it.
constexpr qint64 kMaxRecordBytes = 1024 * 1024;
constexpr int kPictureColumnWidth = 360;

// Any status other than Ok gives an empty list; the line stays readable, so the picture column
// shows "（空欄）" for it.
QList<AnswerCell> cellsOf(const QString &path)
{
    QByteArray bytes;
    if (readFileOnce(path, &bytes, kMaxRecordBytes) != ReadStatus::Ok)
        return {};
    return readRecordCells(bytes);
}

} // namespace

QString recordDateText(qint64 modifiedMs)
{
    return historyTimeText(modifiedMs);
}

AnswerListDialog::AnswerListDialog(const ClassData &data, int pupil, int box,
                                   AnswerPictures &pictures, QWidget *parent)
    : QDialog(parent)
{
    // pupil and box must be valid indices into data.pupils and row.boxes.
    const PupilRow &row = data.pupils.at(size_t(pupil));
    const BoxResult &b = row.boxes.at(size_t(box));
    // Groups are taken in boxHistory's order and their answers in order within each group, so the
    // lines of one group stay next to each other; build relies on this to give each run a single
    // heading.
    for (const HistoryGroup &g : boxHistory(b))
        for (const AnswerEntry *a : g.answers)
            m_lines.append(
                    {QString::number(a->number), g.title, g.earlier,
                     !a->readable ? QList<AnswerCell>()
                     : g.round ? earlierRecordCells(recordPath(row, *g.round, data.page, box, *a))
                               : cellsOf(recordPath(row, data.page, box, *a)),
                     a->linear, a->readable, a->correct, a->modifiedMs, a->sameValue});
    // The count is b.attempts; the total including the rounds set aside is added only when
    // earlierCount() is above zero.
    QString title = QStringLiteral("%1 さん　%2 の答（%3 回）")
                            .arg(row.pupil, boxCaption(data.boxCaptions, box))
                            .arg(b.attempts);
    if (b.earlierCount() > 0)
        title += QStringLiteral("　初期化前を含めて %1 回").arg(b.allAttempts());
    build(title, pictures);
}

AnswerListDialog::AnswerListDialog(const PupilRow &row, AnswerPictures &pictures, QWidget *parent)
    : QDialog(parent)
{
    // Only present entries become lines. Labels count from 1 (q = 0 gives "第 1 問"), and the empty
    // group means no heading rows.
    for (int q = 0; q < kPracticeCount; ++q) {
        const PracticeEntry &p = row.practice[size_t(q)];
        if (p.present)
            m_lines.append({QStringLiteral("第 %1 問").arg(q + 1), QString(), false, p.cells,
                            p.linear, true, p.correct, p.modifiedMs, false});
    }
    build(QStringLiteral("%1 さん　解答練習の答").arg(row.pupil), pictures);
}

void AnswerListDialog::build(const QString &title, AnswerPictures &pictures)
{
    setWindowTitle(title);
    // Headings are counted first so the table is created with its final row count: groups A, A, B
    // give 3 lines plus 2 headings, which is 5 rows. Lines with an empty group never add a
    // heading.
    int headings = 0;
    for (int i = 0; i < m_lines.size(); ++i)
        headings +=
                !m_lines[i].group.isEmpty() && (i == 0 || m_lines[i - 1].group != m_lines[i].group);
    auto *table = new QTableWidget(int(m_lines.size()) + headings, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("判定"),
                                      QStringLiteral("答"), QStringLiteral("文字で"),
                                      QStringLiteral("日時")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // The table row i runs ahead of k by the number of headings placed so far: the inner ++i steps
    // past a heading, and the loop's ++i steps past the answer row.
    int i = 0; // table row
    for (int k = 0; k < m_lines.size(); ++k, ++i) {
        const Line &l = m_lines[k];
        if (!l.group.isEmpty() && (k == 0 || m_lines[k - 1].group != l.group)) {
            auto *heading = new QTableWidgetItem(l.group);
            // Headings of rounds set aside are grey, and the others are light blue.
            heading->setBackground(l.earlier ? QColor(0xE8, 0xE8, 0xE8) : QColor(0xE0, 0xF0, 0xFF));
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            table->setItem(i, 0, heading);
            // A heading spans all five columns.
            table->setSpan(i, 0, 1, 5);
            ++i;
        }
        table->setItem(i, 0, new QTableWidgetItem(l.label));
        // An unreadable answer shows "？" whatever its other flags say; sameValue is shown only for
        // a wrong, readable answer.
        auto *mark = new QTableWidgetItem(!l.readable   ? QStringLiteral("？")
                                          : l.correct   ? QStringLiteral("○")
                                          : l.sameValue ? QStringLiteral("× 同じ値・別の形")
                                                        : QStringLiteral("×"));
        mark->setForeground(l.correct ? QColor(Qt::red) : QColor(Qt::black));
        mark->setTextAlignment(Qt::AlignCenter);
        table->setItem(i, 1, mark);
        // Empty cells give a null image, so the label falls back to the text below.
        const QImage image = pictures.picture(l.cells);
        auto *picture = new QLabel;
        picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Only pictures wider than the column are scaled down; for example, 500 px wide becomes
        // 360 px, while 200 px stays as it is.
        if (!image.isNull())
            picture->setPixmap(QPixmap::fromImage(
                    image.width() > kPictureColumnWidth
                            ? image.scaledToWidth(kPictureColumnWidth, Qt::SmoothTransformation)
                            : image));
        else
            picture->setText(l.readable ? QStringLiteral("（空欄）")
                                        : QStringLiteral("（読めません）"));
        table->setCellWidget(i, 2, picture);
        table->setItem(i, 3, new QTableWidgetItem(l.linear));
        table->setItem(i, 4, new QTableWidgetItem(recordDateText(l.modifiedMs)));
        table->setRowHeight(i, 60);
    }
    // The column gets 8 px more than the widest picture.
    table->setColumnWidth(2, kPictureColumnWidth + 8);
    table->resizeColumnToContents(0);
    table->resizeColumnToContents(1);
    table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    // The Close button emits rejected, which closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(820, 480);
}
