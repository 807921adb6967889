/*
 * Writes the on-screen class table as CSV and converts CSV text into the form spreadsheets expect.
 * tableCsv emits a caption row, a summary row built from summarize, then one row per listed pupil,
 * with every field passed through csvField. forSpreadsheet prepends the UTF-8 byte-order mark and
 * turns LF line ends into CR LF.
 */
#include "markbook/spreadsheet_csv.h"

#include "markbook/box_captions.h"
#include "markbook/cell_texts.h"
#include "markbook/report.h"

QByteArray forSpreadsheet(const QByteArray &csv)
{
    QByteArray out("\xEF\xBB\xBF");
    out.reserve(csv.size() + csv.size() / 16 + 3);
    for (qsizetype i = 0; i < csv.size(); ++i) {
        // An LF that already follows a CR is left alone, so existing CR LF pairs stay single.
        if (csv[i] == '\n' && (i == 0 || csv[i - 1] != '\r'))
            out += '\r';
        out += csv[i];
    }
    return out;
}

QByteArray tableCsv(const ClassData &data, const QList<int> &pupils)
{
    auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(csvField(f));
        return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
    };
    QStringList head{QStringLiteral("生徒"), QStringLiteral("フォルダ"), QStringLiteral("○の数"),
                     QStringLiteral("回数")};
    for (int b = 0; b < data.boxCount; ++b)
        head.append(boxCaption(kMarkbookPage, b));
    head.append(QStringLiteral("解答練習"));
    QString out = line(head);

    // The three empty fields after "まとめ" skip the folder, mark-count and attempts columns, keeping
    // each summary cell under its box caption.
    QStringList summary{QStringLiteral("まとめ"), QString(), QString(), QString()};
    for (const BoxSummary &s : summarize(data))
        summary.append(s.commonWrong.isEmpty() ? summaryCellText(s)
                                               : summaryCellText(s) + QStringLiteral("　誤: ") +
                                                         commonWrongText(s.commonWrong));
    summary.append(QString());
    out += line(summary);

    for (const int p : pupils) {
        // Indices outside data.pupils are skipped instead of failing the whole table.
        if (p < 0 || size_t(p) >= data.pupils.size())
            continue;
        const PupilRow &row = data.pupils[size_t(p)];
        QStringList fields{row.pupil, folderShortName(row.folder), QString::number(marksOf(row)),
                           QString::number(allAttemptsOf(row))};
        for (int b = 0; b < data.boxCount && size_t(b) < row.boxes.size(); ++b)
            fields.append(boxCellLine(row.boxes[size_t(b)]));
        fields.append(row.practicePresent() > 0 ? practiceCellText(row) : QString());
        out += line(fields);
    }
    return out.toUtf8();
}
