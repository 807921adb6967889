/*
 * Builds the installed data files for one page: one accepted-answer file for each answer of each
 * box, then one status file with one line per box, added last.
 */
#include "grading/page_data.h"

#include "grading/checking.h"
#include "grading/records.h"
#include "platform/textfile.h"

std::vector<GeneratedDataFile> pageDataFiles(const PageDescription &page)
{
    std::vector<GeneratedDataFile> out;
    PrintWriter statuses;
    for (size_t b = 0; b < page.boxes.size(); ++b) {
        const PageBox &box = page.boxes[b];
        const int count = int(box.answers.size());
        for (int k = 0; k < count; ++k) {
            const std::vector<AnswerCell> &cells = box.answers[size_t(k)].cells;
            // Answers are numbered from 1; count lets the name function decide whether the file
            // name gets a suffix.
            out.push_back({correctAnswerFileName(page.number, int(b), k + 1, count),
                           formatAnswerRecord(cells)});
        }
        BoxStatus status;
        // Boxes are tagged A1, A2, and so on by position; every other status field keeps its zero
        // or false default.
        status.tag = QStringLiteral("A%1").arg(b + 1);
        status.alternatives = count;
        writeBoxStatusLine(statuses, status);
    }
    out.push_back({boxStatusFileName(page.number), statuses.bytes()});
    return out;
}
