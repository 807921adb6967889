/*
 * Draws stored answer cells as images, using one AnswerEditor attached to one AnswerBoxWidget; the
 * constructor sets both up once for page 1, box 0. picture() loads the cells into that single box,
 * lays them out and draws them, then takes the widget's image and cuts off the white columns on
 * the right. Results are kept in m_kept under a key built from each cell's fields. The editor's
 * questions go to SilentMessages, which answers every question with Ok without showing anything.
 */
#include "markbook/ui/answer_picture.h"

#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "platform/messagebox.h"

namespace {

// Wide enough for the longest answer a box holds (50 cells), as high as the
// page's boxes.
constexpr int kPictureWidthTwips = 12000;
constexpr int kPictureHeightTwips = 855;
constexpr int kPage = 1;
constexpr int kBox = 0;
constexpr int kMarginPx = 4;

// Nothing the editor says while drawing reaches anybody.
class SilentMessages : public MessageBoxes
{
public:
    // Every question the editor asks is answered Ok without showing anything.
    MsgResult ask(const QString &, MsgButtons, MsgIcon) override { return MsgResult::Ok; }
};

// The key holds exactly the four fields copied into StoredCell, so two lists that agree in those
// fields for every cell share one picture.
QString keyOf(const QList<AnswerCell> &cells)
{
    QString key;
    for (const AnswerCell &c : cells)
        key += c.symbol + QChar(1) + QChar(int(c.level) + '0') + QChar(c.exponent ? '1' : '0') +
               QChar(c.inRoot ? '1' : '0') + QChar(2);
    return key;
}

// Columns are scanned from right to left for the first pixel that is not white. An all-white image
// gives a null image. Otherwise the image keeps everything from the left edge to that column plus
// kMarginPx, capped at the width: a width of 800 with ink ending at x = 120 gives a width of 125.
QImage cropped(const QImage &image)
{
    int right = -1;
    for (int x = image.width() - 1; x >= 0 && right < 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                right = x;
                break;
            }
    if (right < 0)
        return QImage();
    return image.copy(0, 0, std::min(image.width(), right + 1 + kMarginPx), image.height());
}

} // namespace

AnswerPictures::AnswerPictures()
    : m_messages(std::make_unique<SilentMessages>()),
      m_editor(std::make_unique<AnswerEditor>(EditorVariant::drillbook(), *m_messages)),
      m_box(std::make_unique<AnswerBoxWidget>())
{
    m_box->setBoxSizeTwips(kPictureWidthTwips, kPictureHeightTwips);
    m_box->attach(m_editor.get(), kPage, kBox);
    m_editor->setCurrentPage(kPage);
    m_editor->deactivate(); // no caret
    m_editor->initBox(kPage, kBox, kPictureWidthTwips, kPictureHeightTwips);
    m_editor->setLastBox(kPage, kBox);
}

AnswerPictures::~AnswerPictures()
{
    // The box is detached from the editor before the members are destroyed, which happens in
    // reverse order of declaration: box, then editor, then messages.
    if (m_box)
        m_box->attach(nullptr, kPage, kBox);
}

QImage AnswerPictures::picture(const QList<AnswerCell> &cells)
{
    if (cells.isEmpty())
        return QImage();
    const QString key = keyOf(cells);
    auto it = m_kept.constFind(key);
    if (it != m_kept.constEnd())
        return *it;
    QList<StoredCell> stored;
    for (const AnswerCell &c : cells)
        stored.append({c.symbol, c.level, c.exponent, c.inRoot});
    // The same box is reused for every answer; the cells are restored, tall roots marked, then
    // laid out and drawn before the image is taken.
    m_editor->startPage(kPage);
    m_editor->restoreCells(kPage, kBox, stored);
    m_editor->markTallRoots(kPage, kBox);
    m_editor->layoutAndDraw(kPage, kBox);
    const QImage image = cropped(m_box->image().convertToFormat(QImage::Format_RGB32));
    // When the cache reaches kMaxKept (4000) entries, it is emptied all at once instead of
    // dropping single entries.
    if (m_kept.size() >= kMaxKept)
        m_kept.clear();
    m_kept.insert(key, image);
    return image;
}
