#include "platform/app_setup_ui.h"

#include "platform/cursor_image_ui.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace {
// The design's font names and the installed families that stand for them.
struct FontPair
{
    const char16_t *design;
    const char16_t *installed;
};
constexpr FontPair kFontPairs[] = {{u"ＭＳ 明朝", u"IPAMincho"},
                                   {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
                                   {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
                                   {u"ＭＳ ゴシック", u"IPAGothic"}};
} // namespace

void installFontSubstitutions()
{
    for (const FontPair &f : kFontPairs)
        QFont::insertSubstitution(QString::fromUtf16(f.design), QString::fromUtf16(f.installed));
}

QString installedFamily(const QString &designName)
{
    // Asked of the font database once per run; pairs whose family is not
    // installed keep the design's name (the substitution then decides).
    static const QHash<QString, QString> resolved = [] {
        QHash<QString, QString> h;
        for (const FontPair &f : kFontPairs) {
            const QString installed = QString::fromUtf16(f.installed);
            if (QFontDatabase::hasFamily(installed))
                h.insert(QString::fromUtf16(f.design), installed);
        }
        return h;
    }();
    return resolved.value(designName, designName);
}

bool installQtTranslation(QCoreApplication &app)
{
    auto *tr = new QTranslator(&app);
    if (!tr->load(QStringLiteral("qtbase_ja"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tr;
        return false;
    }
    return QCoreApplication::installTranslator(tr);
}

void setupJapaneseApplication(QCoreApplication &app)
{
    installFontSubstitutions();
    installQtTranslation(app);
}

bool readCursorHotspot(const QByteArray &d, int *x, int *y)
{
    // ICONDIR (reserved 0, type 2 = cursor, count) then the first
    // 16-byte entry whose bytes 4..7 hold the hotspot.
    if (d.size() < 6 + 16)
        return false;
    auto u16 = [&d](int at) { return int(uchar(d.at(at))) | (int(uchar(d.at(at + 1))) << 8); };
    if (u16(0) != 0 || u16(2) != 2 || u16(4) < 1)
        return false;
    if (x)
        *x = u16(6 + 4);
    if (y)
        *y = u16(6 + 6);
    return true;
}

namespace {
constexpr qint64 kMaxPointerFileBytes = 1024 * 1024; // a pointer file is read up to this

// Decodes `data` as `format` only: no other image plugin is loaded to guess.
QImage readImageAs(QByteArray data, const char *format)
{
    QBuffer buffer(&data);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
} // namespace

QCursor loadPointerCursor(const QString &programDir, const QString &fileName)
{
    const QStringList folders{QDir::currentPath(), programDir};
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = findEntry(folder, fileName);
        if (path.isEmpty() || !fileExists(path))
            continue;
        QByteArray data;
        if (!readFileBytes(path, &data, kMaxPointerFileBytes))
            continue;
        int hx = 0, hy = 0;
        if (!readCursorHotspot(data, &hx, &hy))
            continue;
        QImage img = decodePlainCursorImage(data);
        if (img.isNull())
            img = readImageAs(data, "cur");
        if (img.isNull())
            img = readImageAs(data, "ico");
        if (img.isNull())
            continue;
        hx = qBound(0, hx, img.width() - 1);
        hy = qBound(0, hy, img.height() - 1);
        return QCursor(QPixmap::fromImage(img), hx, hy);
    }
    return QCursor(Qt::PointingHandCursor);
}

namespace {
// Cursors read by handPointerCursor, by current folder and program folder;
// released with the application (a pixmap must not outlive it).
QHash<QString, QCursor> *pointerCache = nullptr;

void releasePointerCache()
{
    delete pointerCache;
    pointerCache = nullptr;
}
} // namespace

QCursor handPointerCursor(const QString &programDir)
{
    const QString key = QDir::currentPath() + QChar(0) + programDir;
    if (!pointerCache) {
        pointerCache = new QHash<QString, QCursor>;
        qAddPostRoutine(releasePointerCache);
    }
    auto it = pointerCache->constFind(key);
    if (it == pointerCache->constEnd())
        it = pointerCache->insert(key, loadPointerCursor(programDir));
    return it.value();
}
