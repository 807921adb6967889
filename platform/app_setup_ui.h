#pragma once
// Start-up helpers of both programs' windows.
#include <QCursor>
#include <QString>

class QCoreApplication;

// Maps the Japanese font names the windows ask for onto the IPA fonts.
void installFontSubstitutions();

// The installed family a design's font name stands for ("ＭＳ Ｐ明朝" is
// "IPAPMincho"), looked up once per run; any other name, or one whose family
// is not installed, as it is. Windows ask for this family rather than the
// design's name: the same face, without the font system's fallback search
// for a name it does not know. Needs the application object.
QString installedFamily(const QString &designName);

// Loads Qt's own Japanese translation (qtbase_ja) so that Qt's dialogs speak
// Japanese. False when the translation is not installed.
bool installQtTranslation(QCoreApplication &app);

// Both of the above.
void setupJapaneseApplication(QCoreApplication &app);

// The hand pointer "H_point.cur": looked for in the current folder, then in
// programDir; Qt's pointing-hand cursor when neither has a readable one.
QCursor loadPointerCursor(const QString &programDir,
                          const QString &fileName = QStringLiteral("H_point.cur"));

// The hand pointer of loadPointerCursor, read from its file once per run:
// later calls with the same folders answer the cursor read the first time.
QCursor handPointerCursor(const QString &programDir);

// Hotspot stored in a Windows cursor file's first directory entry. False when
// the data is not a cursor file.
bool readCursorHotspot(const QByteArray &fileData, int *x, int *y);
