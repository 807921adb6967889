/*
 * Builds the keypad's three button bars and sends each click, by key name, to the answer editor;
 * it also carries out the editor's keypad indicators. Each bar is built on first request and
 * cached, with key positions and sizes given in twips. Colours, the exponent picture and
 * fraction-key visibility requested before a bar exists are stored and applied when the bar is
 * built. Keys in the shared colours take their look from a single style sheet per bar, matched on
 * the button's "bgr" property; other colours get a sheet of the key's own. The exponent and comma
 * pictures are drawn as vector icons.
 */
#include "answer/ui/keypad.h"

#include "answer/keypad_keys.h"
#include "platform/app_setup_ui.h"
#include "platform/colour_ui.h"
#include "platform/files.h"
#include "platform/twips.h"

#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

// All three bars share this width: 9435 / 15 = 629 pixels at 15 twips per pixel.
constexpr int kBarWidthTwips = 9435;
const QString kKeyFont = QStringLiteral("ＭＳ Ｐ明朝");

// The look of a key in a given background colour.
QString keyStyle(quint32 bgr)
{
    // The background comes from colourFromBgr(...).name(), a #rrggbb string; the pressed state
    // swaps the 1 px border for a 2 px inset one.
    return QStringLiteral("QPushButton { background-color: %1; color: black;"
                          " border: 1px solid #606060; padding: 0px; }"
                          " QPushButton:pressed { border: 2px inset #404040; }")
            .arg(colourFromBgr(bgr).name());
}

// The colours a keypad key takes (resting, lit, running). Keys in these
// colours share their bar's one style sheet, which picks the colour by the
// key's "bgr" property: Qt then parses a single sheet per bar instead of one
// per key. Any other colour gets a sheet of the key's own.
constexpr quint32 kSharedKeyColours[] = {kColourKeyRest, kColourKeyLit, kColourKeyRunning};
constexpr char kSharedKeyStyleProperty[] = "sharedKeyStyle";

bool isSharedKeyColour(quint32 bgr)
{
    for (quint32 c : kSharedKeyColours)
        if (c == bgr)
            return true;
    return false;
}

// Starts with a base rule in the resting colour, then adds one selector per shared colour. The
// selector compares the property's string form, which is the decimal number setButtonBackground
// stores, hence .arg(c) with no base.
QString sharedKeyStyle()
{
    QString sheet = keyStyle(kColourKeyRest);
    for (quint32 c : kSharedKeyColours)
        sheet += QStringLiteral(" QPushButton[bgr=\"%1\"] { background-color: %2; }")
                         .arg(c)
                         .arg(colourFromBgr(c).name());
    return sheet;
}

// Gives a bar its keys' style sheet when it is first polished (just before
// it first shows). Until then its keys carry no sheet: a bar is made apart
// and then moved into its panel, and moving keys that have a sheet makes
// Qt work out every key's style again.
class SheetOnPolish : public QObject
{
public:
    // Parented to the bar, so it is deleted with the bar if the bar is never polished.
    explicit SheetOnPolish(QWidget *bar) : QObject(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the first Polish only. The filter is removed, the one static sheet is shared by
        // every bar, and the object deletes itself later because it is still inside its own filter
        // call. Returning false lets the polish go on.
        if (event->type() == QEvent::Polish) {
            watched->removeEventFilter(this);
            static const QString sheet = sharedKeyStyle();
            static_cast<QWidget *>(watched)->setStyleSheet(sheet);
            deleteLater();
        }
        return false;
    }
};

QWidget *makeBar(int heightTwips)
{
    auto *bar = new QWidget;
    bar->setFixedSize(twipsToPixels(kBarWidthTwips), twipsToPixels(heightTwips));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 64)); // &H404000
    bar->setPalette(pal);
    // This property sends setButtonBackground down the shared-sheet path for keys in this bar.
    bar->setProperty(kSharedKeyStyleProperty, true);
    new SheetOnPolish(bar);
    return bar;
}

// The key pictures beside the program, drawn as shapes so that they stay
// sharp at any scale: the same drawing as the bitmaps (a 40 x 20 or 20 x 20
// grid), fitted into the icon's rectangle. Other pictures are shown as read.
enum class KeyPicture { Other, Exponent, ExponentActive, Comma };

KeyPicture keyPictureOf(const QString &fileName)
{
    // The name is lowercased first, so "SISUU.BMP" is matched as well.
    const QString n = fileName.toLower();
    if (n == QStringLiteral("sisuu.bmp"))
        return KeyPicture::Exponent;
    if (n == QStringLiteral("sisuu2.bmp"))
        return KeyPicture::ExponentActive;
    if (n == QStringLiteral("comma.bmp"))
        return KeyPicture::Comma;
    return KeyPicture::Other;
}

void drawKeyPicture(QPainter &p, const QRectF &rect, KeyPicture kind)
{
    const QSizeF grid = kind == KeyPicture::Comma ? QSizeF(20, 20) : QSizeF(40, 20);
    // Fits the grid inside the rectangle, keeping its shape, and centres it. Example: a 34 x 19
    // rectangle for the 40 x 20 grid gives a scale of min(0.85, 0.95) = 0.85, so a 34 x 17 drawing
    // is offset by (0, 1).
    const qreal scale = qMin(rect.width() / grid.width(), rect.height() / grid.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.center() - QPointF(grid.width(), grid.height()) * scale / 2);
    p.scale(scale, scale);
    const QColor silver(192, 192, 192);
    if (kind == KeyPicture::Comma) {
        p.fillRect(QRectF(QPointF(0, 0), grid), silver);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 255));
        p.drawEllipse(QRectF(7, 6, 6, 6));
        p.setPen(QPen(QColor(0, 0, 255), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 10), QPointF(8.5, 16.5));
        // Restored before the early return, so the caller's painter state is left balanced.
        p.restore();
        return;
    }
    // The active form draws a red n on pale yellow, with a box around the n.
    const bool active = kind == KeyPicture::ExponentActive;
    const QColor exponentColour = active ? QColor(255, 0, 0) : QColor(0, 0, 0);
    p.fillRect(QRectF(QPointF(0, 0), grid), active ? QColor(255, 255, 192) : silver);
    // the base letter x
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 7), QPointF(18, 15));
    p.drawLine(QPointF(18, 7), QPointF(10, 15));
    // the raised small n
    QPainterPath n;
    n.moveTo(23, 9);
    n.lineTo(23, 3.5);
    n.cubicTo(24.5, 2.5, 27, 2.5, 27, 5);
    n.lineTo(27, 9);
    p.setPen(QPen(exponentColour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(n);
    if (active) {
        p.setPen(QPen(exponentColour, 1.0));
        p.drawRect(QRectF(21.5, 0.5, 8, 10));
    }
    p.restore();
}

class KeyPictureEngine : public QIconEngine
{
public:
    explicit KeyPictureEngine(KeyPicture kind) : m_kind(kind) { }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        drawKeyPicture(*painter, rect, m_kind);
    }
    // Asked for in device pixels (the icon sets the pixel ratio afterwards).
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Expanding to at least 1 x 1 keeps the pixmap from being null when an empty size is
        // requested; the transparent fill keeps the corners clear.
        QPixmap pm(size.expandedTo(QSize(1, 1)));
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new KeyPictureEngine(m_kind); }

private:
    KeyPicture m_kind;
};

// A picture beside the program, the name looked up without regard to case;
// a null icon when there is none.
QIcon pictureBeside(const QString &path)
{
    const QFileInfo fi(path);
    QString found = findEntry(fi.absolutePath(), fi.fileName());
    // When the file is absent, the icon is null even for the three pictures drawn as shapes, so
    // callers fall back to text.
    if (found.isEmpty())
        return QIcon();
    const KeyPicture kind = keyPictureOf(fi.fileName());
    if (kind != KeyPicture::Other)
        return QIcon(new KeyPictureEngine(kind));
    // Read as what its name says first: guessing would load every image
    // plugin; a picture that is not what its name says is still guessed.
    QImageReader reader(found, QFileInfo(found).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // If that read fails, QPixmap is given the file and detects the format itself.
    const QPixmap pm = image.isNull() ? QPixmap(found) : QPixmap::fromImage(image);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

} // namespace

QString keypadKeyAccessibleName(const QString &name)
{
    static const QHash<QString, QString> names = {
            {"{", "左中かっこ"},
            {"}", "右中かっこ"},
            {"≦", "小なりイコール"},
            {"≧", "大なりイコール"},
            {":", "コロン"},
            {"∠", "角"},
            {"±", "プラスマイナス"},
            {"π", "パイ"},
            {"(", "左かっこ"},
            {")", "右かっこ"},
            {"<", "小なり"},
            {">", "大なり"},
            {"=", "イコール"},
            {"+", "プラス"},
            {"-", "マイナス"},
            {"×", "かける"},
            {"÷", "わる"},
            {"comma", "コンマ"},
            {"←", "左へ"},
            {"→", "右へ"},
            {"↑", "上へ"},
            {"↓", "下へ"},
            {"普通", "普通の位置へ"},
            {"分母", "分数の分母へ"},
            {"分子", "分数の分子へ"},
            {"指数", "指数"},
            {"√", "平方根"},
            {"√off", "平方根の終わり"},
            {"全消し", "全部消す"},
            {"１字消し", "１字消す"},
            {"書き込み", "書き込み"},
            {".", "小数点"},
            {"spacer", "空きキー（数字の左）"},
            {"blank", "空きキー（大文字）"},
    };
    // Names that are not in the table fall through: a single lowercase letter becomes "小文字のa" for
    // "a", a single uppercase one becomes "大文字のA", and digits such as "5" come back unchanged.
    if (const auto it = names.constFind(name); it != names.constEnd())
        return *it;
    if (name.size() == 1 && name.at(0).isLower())
        return QStringLiteral("小文字の") + name;
    if (name.size() == 1 && name.at(0).isUpper())
        return QStringLiteral("大文字の") + name;
    return name;
}

void setButtonBackground(QPushButton *button, quint32 bgr)
{
    // A null button is ignored, so callers may pass a key that has not been built yet.
    if (!button)
        return;
    const QWidget *bar = button->parentWidget();
    if (bar && bar->property(kSharedKeyStyleProperty).toBool() && isSharedKeyColour(bgr)) {
        // Nothing to do if the property already holds this colour and no sheet of the key's own
        // overrides the bar's sheet.
        if (button->property("bgr").toUInt() == bgr && button->styleSheet().isEmpty())
            return;
        button->setProperty("bgr", bgr);
        // Clearing the key's own sheet makes the bar's sheet apply again, with the new property.
        if (!button->styleSheet().isEmpty())
            button->setStyleSheet(QString());
        else if (button->testAttribute(Qt::WA_WState_Polished)) {
            // the bar's sheet matches on the property: look again
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->update();
        }
        return;
    }
    // The property is set here too, so a later shared colour finds a non-empty sheet and clears
    // it.
    button->setStyleSheet(keyStyle(bgr));
    button->setProperty("bgr", bgr);
}

Keypad::Keypad(AnswerEditor &editor, QObject *parent) : QObject(parent), m_editor(editor)
{
    // Owned by the keypad; its timeout goes to the editor through keyLightTimeout().
    m_keyLightTimer = new QTimer(this);
    connect(m_keyLightTimer, &QTimer::timeout, this, [this] { m_editor.keyLightTimeout(); });
}

Keypad::~Keypad()
{
    // The editor is unhooked only if it still points here.
    if (m_editor.keypad == this)
        m_editor.keypad = nullptr;
    // The QPointers are null for bars already destroyed by a parent, and deleting null does
    // nothing.
    delete m_letterBar;
    delete m_capitalBar;
    delete m_symbolBar;
}

QPushButton *Keypad::addKey(QWidget *bar, const QString &name, const QString &caption,
                            int leftTwips, int topTwips, int wTwips, int hTwips, double points,
                            const QString &tip, bool bold)
{
    auto *b = new QPushButton(caption, bar);
    b->setGeometry(twipsToPixels(leftTwips), twipsToPixels(topTwips), twipsToPixels(wTwips),
                   twipsToPixels(hTwips));
    QFont f(installedFamily(kKeyFont));
    f.setBold(bold);
    f.setPointSizeF(points);
    b->setFont(f);
    // Clicking a key leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    // Unnamed keys are numbered per keypad (空きキー1, 空きキー2, ...). They are neither registered nor
    // connected, so pressing one does nothing.
    if (name.isEmpty()) {
        b->setAccessibleName(QStringLiteral("空きキー") + QString::number(++m_unnamedKeys));
    } else {
        b->setAccessibleName(keypadKeyAccessibleName(name));
        // The description is the tip when there is one, otherwise 「caption」を書きます, or empty for a
        // key without a caption.
        b->setAccessibleDescription(!tip.isEmpty()      ? tip
                                    : caption.isEmpty() ? QString()
                                                        : QStringLiteral("「") + caption +
                                                                  QStringLiteral("」を書きます。"));
    }
    // Uses a colour the editor set for this name before the bar existed, otherwise the resting
    // colour.
    setButtonBackground(b, m_keyColours.value(name, kColourKeyRest));
    if (!name.isEmpty()) {
        b->setObjectName(name);
        m_buttons.insert(name, b);
        // The name is captured by value, so each button sends its own key name.
        connect(b, &QPushButton::clicked, this, [this, name] { pressed(name); });
    }
    return b;
}

void Keypad::pressed(const QString &name)
{
    // The editor runs the key before keyPressed is emitted.
    pressKeypadKey(m_editor, name);
    emit keyPressed(name);
}

QWidget *Keypad::letterBar()
{
    if (m_letterBar)
        return m_letterBar;
    m_letterBar = makeBar(540);
    const QStringList keys = {"a", "b",      "c", "d", "e", "f", "g", "m", "n", "p", "q", "x", "y",
                              "z", "spacer", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."};
    for (int k = 0; k < keys.size(); ++k) {
        const QString &n = keys[k];
        // Keys sit 360 twips apart from a left edge of 60: key k is at 60 + 360k, so "0" (index
        // 15) is at 5460. "m" is drawn smaller and "." larger.
        const double points = n == QLatin1String("m")   ? 12
                              : n == QLatin1String(".") ? 15.75
                                                        : 14.25;
        // The spacer has no caption but keeps its name, so it is registered and pressed like any
        // other key.
        addKey(m_letterBar, n, n == QLatin1String("spacer") ? QString() : n, 60 + 360 * k, 60, 315,
               375, points);
    }
    return m_letterBar;
}

QWidget *Keypad::capitalBar()
{
    if (m_capitalBar)
        return m_capitalBar;
    m_capitalBar = makeBar(555);
    const QStringList keys = {"A", "B", "C", "D", "E", "F", "G", "H", "K", "L", "M",
                              "N", "O", "P", "Q", "R", "S", "T", "X", "Y", "Z", "blank"};
    for (int k = 0; k < keys.size(); ++k)
        addKey(m_capitalBar, keys[k], keys[k] == QLatin1String("blank") ? QString() : keys[k],
               60 + 420 * k, 60, 375, 375, 14.25);
    return m_capitalBar;
}

QWidget *Keypad::symbolBar()
{
    if (m_symbolBar)
        return m_symbolBar;
    m_symbolBar = makeBar(960);
    QWidget *bar = m_symbolBar;
    // rootEntry chooses the layout: with it, the comma and both root keys; without it, three
    // unnamed keys and wider keys further right.
    const bool chapter = m_editor.variant.rootEntry;
    const QString tipNormal =
            QStringLiteral("普通 （分数でない） 位置の　数値・文字　入力を行います。");
    const QString tipDen = QStringLiteral("分数の分母位置の　数値・文字　入力を行います。");
    const QString tipNum = QStringLiteral("分数の分子位置の　数値・文字　入力を行います。");
    const QString tipExp = QStringLiteral("各文字の、指数の入力を行います。");
    const QString tipWrite = QStringLiteral(
            "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。");
    const QString tipClear = QStringLiteral("今書き込み中の文字を全て消します。");
    const QString tipDelete = QStringLiteral("一文字消して、一文字戻ります。");

    // the symbol columns are the same in both programs
    const QStringList top = {"{", "}", "≦", "≧", ":", "∠", "±", "π"};
    const QStringList bottom = {"(", ")", "<", ">", "=", "+", "-", "×", "÷"};
    // Two rows at tops 60 and 480, with columns 420 twips apart. Every key is bold except ±, π, ×
    // and ÷.
    for (int c = 0; c < top.size(); ++c) {
        const QString &n = top[c];
        const bool regular = n == QStringLiteral("±") || n == QStringLiteral("π");
        // the tutorial's bar draws the two comparison keys a little smaller
        const double pts = (n == QStringLiteral("≦") || n == QStringLiteral("≧"))
                                   ? (chapter ? 9 : 8.25)
                                   : 14.25;
        addKey(bar, n, n, 60 + 420 * c, 60, 375, 375, pts, QString(), !regular);
    }
    for (int c = 0; c < bottom.size(); ++c) {
        const QString &n = bottom[c];
        const bool regular = n == QStringLiteral("×") || n == QStringLiteral("÷");
        addKey(bar, n, n, 60 + 420 * c, 480, 375, 375, 14.25, QString(), !regular);
    }
    if (chapter) {
        QPushButton *comma = addKey(bar, "comma", QString(), 3420, 60, 375, 375, 14.25,
                                    QStringLiteral("コンマ　「，」"));
        // Shows the comma picture when it is found next to the program, otherwise the full-width
        // comma as text.
        const QIcon pic = pictureBeside(m_editor.programDir + QStringLiteral("/comma.bmp"));
        if (!pic.isNull()) {
            comma->setIcon(pic);
            comma->setIconSize(comma->size() - QSize(6, 6));
        } else {
            comma->setText(QStringLiteral("，"));
        }
        addKey(bar, "←", "←", 3840, 60, 435, 795, 14.25);
        addKey(bar, "↑", "↑", 4320, 60, 435, 375, 14.25);
        addKey(bar, "↓", "↓", 4320, 480, 435, 375, 14.25);
        addKey(bar, "→", "→", 4800, 60, 435, 795, 14.25);
        addKey(bar, "普通", "普通", 5280, 60, 735, 375, 12, tipNormal);
        addKey(bar, "分母", "分母", 5280, 480, 735, 375, 12, tipDen);
        // The exponent key has no caption here; setExponentPicture below gives it a picture, or 指数
        // as text.
        addKey(bar, "指数", QString(), 6060, 60, 735, 375, 12, tipExp);
        addKey(bar, "分子", "分子", 6060, 480, 735, 375, 12, tipNum);
        addKey(bar, "√", "√", 6840, 60, 615, 375, 12, QStringLiteral("√記入を開始"));
        addKey(bar, "√off", "√off", 6840, 480, 615, 375, 9, QStringLiteral("√記入を終了"));
        addKey(bar, "全消し", "全消し", 7500, 60, 1095, 375, 12, tipClear);
        addKey(bar, "１字消し", "１字消し", 7500, 480, 1095, 375, 12, tipDelete);
        addKey(bar, "書き込み", "書き込み", 8640, 60, 735, 795, 9, tipWrite);
    } else {
        addKey(bar, QString(), QString(), 3420, 60, 375, 375, 14.25);  // blank
        addKey(bar, QString(), QString(), 3840, 60, 375, 375, 14.25);  // blank
        addKey(bar, QString(), QString(), 3840, 480, 375, 375, 14.25); // blank
        addKey(bar, "←", "←", 4260, 60, 435, 795, 14.25);
        addKey(bar, "↑", "↑", 4740, 60, 495, 375, 14.25);
        addKey(bar, "↓", "↓", 4740, 480, 495, 375, 14.25);
        addKey(bar, "→", "→", 5280, 60, 435, 795, 14.25);
        addKey(bar, "普通", "普通", 5760, 60, 735, 375, 12, tipNormal);
        addKey(bar, "分母", "分母", 5760, 480, 735, 375, 12, tipDen);
        addKey(bar, "指数", QString(), 6540, 60, 735, 375, 12, tipExp);
        addKey(bar, "分子", "分子", 6540, 480, 735, 375, 12, tipNum);
        addKey(bar, "全消し", "全消し", 7320, 60, 1215, 375, 12, tipClear);
        addKey(bar, "１字消し", "１字消し", 7320, 480, 1215, 375, 12, tipDelete);
        addKey(bar, "書き込み", "書き込み", 8580, 60, 795, 795, 9, tipWrite);
    }
    // what the editor asked for before the bar was built
    setExponentPicture(m_exponentPicture.isEmpty()
                               ? m_editor.programDir + QStringLiteral("/sisuu.bmp")
                               : m_exponentPicture);
    // Hides the fraction keys if the editor asked for that before the bar was built.
    if (!m_fractionKeysVisible)
        setFractionKeysVisible(false);
    return m_symbolBar;
}

QPushButton *Keypad::button(const QString &name) const
{
    // Returns null for unknown names and for unnamed keys, which are never registered.
    return m_buttons.value(name, nullptr);
}

QPushButton *Keypad::button(EditorCommand command) const
{
    return button(keypadKeyName(command));
}

void Keypad::setBlinkTimer(QTimer *timer)
{
    m_blinkTimer = timer;
}

QString Keypad::keyName(KeypadKey key)
{
    // These names must match the ones symbolBar and letterBar register, or setKeyColour finds no
    // button. Any other key gives an empty name.
    switch (key) {
    case KeypadKey::Normal:
        return QStringLiteral("普通");
    case KeypadKey::Denominator:
        return QStringLiteral("分母");
    case KeypadKey::Numerator:
        return QStringLiteral("分子");
    case KeypadKey::Exponent:
        return QStringLiteral("指数");
    case KeypadKey::Root:
        return QStringLiteral("√");
    case KeypadKey::ClearAll:
        return QStringLiteral("全消し");
    case KeypadKey::LetterA:
        return QStringLiteral("a");
    }
    return QString();
}

void Keypad::setKeyColour(KeypadKey key, quint32 bgr)
{
    // The colour is stored first, so a bar built later shows it.
    m_keyColours.insert(keyName(key), bgr);
    setButtonBackground(button(keyName(key)), bgr);
}

void Keypad::setExponentPicture(const QString &bitmapPath)
{
    m_exponentPicture = bitmapPath;
    QPushButton *b = button(QStringLiteral("指数"));
    // With no exponent key yet, only the path is kept; symbolBar applies it.
    if (!b)
        return;
    const QIcon pic = pictureBeside(bitmapPath);
    b->setIcon(pic);
    b->setIconSize(b->size() - QSize(6, 6));
    // Text is shown only when there is no picture. The "picture" property records the file name
    // shown.
    b->setText(pic.isNull() ? QStringLiteral("指数") : QString());
    b->setProperty("picture", QFileInfo(bitmapPath).fileName());
}

void Keypad::setBlinkTimerEnabled(bool on)
{
    m_blinkOn = on;
    if (!m_blinkTimer)
        return;
    // Starts the timer only when it is stopped, so the phase of a running blink is kept; without a
    // timer, only the flag is remembered.
    if (on && !m_blinkTimer->isActive())
        m_blinkTimer->start(500);
    else if (!on)
        m_blinkTimer->stop();
}

bool Keypad::blinkTimerEnabled() const
{
    // With a timer set, its running state is reported instead of the flag.
    return m_blinkTimer ? m_blinkTimer->isActive() : m_blinkOn;
}

void Keypad::setFractionKeysVisible(bool visible)
{
    m_fractionKeysVisible = visible;
    // Only the 分母 and 分子 keys are affected; keys not built yet take the stored value when
    // symbolBar runs.
    for (const char *n : {"分母", "分子"})
        if (QPushButton *b = button(QString::fromUtf8(n)))
            b->setVisible(visible);
}

void Keypad::startKeyLightTimer(int ms)
{
    m_keyLightTimer->start(ms);
}

void Keypad::stopKeyLightTimer()
{
    m_keyLightTimer->stop();
}
