#include "explain/rtf/rtf_qt.h"

#include "platform/twips.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr double kTwipsPerPixelF = kTwipsPerPixel;
constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

QColor toColour(const RtfColour &c)
{
    return QColor(c.red, c.green, c.blue);
}

Qt::Alignment toAlignment(RtfAlign a)
{
    switch (a) {
    case RtfAlign::Centre:
        return Qt::AlignHCenter;
    case RtfAlign::Right:
        return Qt::AlignRight;
    case RtfAlign::Justify:
        return Qt::AlignJustify;
    case RtfAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat toCharFormat(const RtfCharFormat &f, const RtfDocument &model)
{
    QTextCharFormat cf;
    if (f.font >= 0 && f.font < model.fonts.size() && !model.fonts.at(f.font).name.isEmpty())
        cf.setFontFamilies({model.fonts.at(f.font).name});
    cf.setFontPointSize(f.halfPoints / 2.0);
    cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(f.italic);
    cf.setFontUnderline(f.underline);
    cf.setFontStrikeOut(f.strike);
    if (f.vertical == RtfVerticalAlign::Super)
        cf.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.vertical == RtfVerticalAlign::Sub)
        cf.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!f.colour.automatic)
        cf.setForeground(toColour(f.colour));
    if (!f.highlight.automatic)
        cf.setBackground(toColour(f.highlight));
    return cf;
}

QTextBlockFormat toBlockFormat(const RtfParagraph &p)
{
    QTextBlockFormat bf;
    bf.setAlignment(toAlignment(p.align));
    bf.setLeftMargin(p.leftIndent / kTwipsPerPixelF);
    bf.setRightMargin(p.rightIndent / kTwipsPerPixelF);
    bf.setTextIndent(p.firstIndent / kTwipsPerPixelF);
    bf.setTopMargin(p.spaceBefore / kTwipsPerPixelF);
    bf.setBottomMargin(p.spaceAfter / kTwipsPerPixelF);
    return bf;
}

// Decodes a picture with bounded pixel counts; a null image when it cannot.
QImage decodePicture(const RtfPicture &pic)
{
    QByteArray bytes = pic.data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pic.kind == RtfPictureKind::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return QImage();
    return reader.read();
}

} // namespace

void fillTextDocument(const RtfDocument &model, QTextDocument *doc)
{
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (model.defaultFont >= 0 && model.defaultFont < model.fonts.size() &&
        !model.fonts.at(model.defaultFont).name.isEmpty()) {
        QFont f = doc->defaultFont();
        f.setFamilies({model.fonts.at(model.defaultFont).name});
        f.setPointSizeF(12);
        doc->setDefaultFont(f);
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    int pictureNumber = 0;
    // documents use a handful of formats: build each Qt format once
    QList<std::pair<RtfCharFormat, QTextCharFormat>> formats;
    auto charFormat = [&](const RtfCharFormat &f) -> QTextCharFormat {
        for (const auto &entry : formats)
            if (entry.first == f)
                return entry.second;
        QTextCharFormat cf = toCharFormat(f, model);
        if (formats.size() < 64)
            formats.append({f, cf});
        return cf;
    };
    for (qsizetype i = 0; i < model.paragraphs.size(); ++i) {
        const RtfParagraph &p = model.paragraphs.at(i);
        const QTextBlockFormat bf = toBlockFormat(p);
        if (i == 0)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf);
        if (!p.runs.isEmpty())
            cursor.setBlockCharFormat(charFormat(p.runs.constFirst().format));
        for (const RtfRun &run : p.runs) {
            const QTextCharFormat cf = charFormat(run.format);
            if (!run.isPicture) {
                cursor.insertText(run.text, cf);
                continue;
            }
            const QImage image = decodePicture(run.picture);
            if (image.isNull())
                continue;
            const QUrl name(QStringLiteral("rtfpicture:%1").arg(++pictureNumber));
            doc->addResource(QTextDocument::ImageResource, name, image);
            QTextImageFormat img;
            img.setName(name.toString());
            img.setWidth(run.picture.widthTwips > 0 ? run.picture.widthTwips / kTwipsPerPixelF
                                                    : image.width());
            img.setHeight(run.picture.heightTwips > 0 ? run.picture.heightTwips / kTwipsPerPixelF
                                                      : image.height());
            cursor.insertImage(img);
        }
    }
    cursor.endEditBlock();
    doc->setModified(false);
    doc->setUndoRedoEnabled(undo);
}

bool loadRtfDocument(const QByteArray &rtf, QTextDocument *doc)
{
    if (!doc)
        return false;
    RtfDocument model;
    if (!readRtf(rtf, &model))
        return false;
    fillTextDocument(model, doc);
    return true;
}

bool loadRtfFile(const QString &path, QTextDocument *doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > kMaxRtfFileBytes)
        return false;
    const QByteArray bytes = file.read(kMaxRtfFileBytes);
    return loadRtfDocument(bytes, doc);
}
