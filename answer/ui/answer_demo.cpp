// A small window to try the answer editor by hand: the three keypad bars and
// eight answer boxes in the two shapes of the problem page.
//   answer_demo            chapter editor
//   answer_demo --tutorial the tutorial's editor (no roots, wider cells)
#include "answer/ui/answer_box_widget.h"
#include "answer/ui/keypad.h"
#include "platform/app_setup_ui.h"
#include "platform/messagebox_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The level as the keypad names it.
QString levelCaption(CellLevel level)
{
    // Gives the keypad key name for each of the three writing levels, and an empty string for any
    // other level, so the status line reads like the keys.
    return level == CellLevel::Denominator ? Keypad::keyName(KeypadKey::Denominator)
           : level == CellLevel::Numerator ? Keypad::keyName(KeypadKey::Numerator)
           : level == CellLevel::Normal    ? Keypad::keyName(KeypadKey::Normal)
                                           : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setupJapaneseApplication(app);
    // With --tutorial, the boxes live on page 4; otherwise they are on page 1. The same page is
    // used for every box and in the commit hook.
    const bool tutorial = app.arguments().contains(QStringLiteral("--tutorial"));
    const int page = tutorial ? 4 : 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("解答欄の試験"));
    QtMessageBoxes messages(QStringLiteral("解答欄の試験"), &window);
    AnswerEditor editor(tutorial ? EditorVariant::tutorial() : EditorVariant::drillbook(),
                        messages);
    // This is set before any bar is built, because symbolBar() looks up comma.bmp and sisuu.bmp in
    // this directory.
    editor.programDir = QCoreApplication::applicationDirPath();
    Keypad keypad(editor);
    editor.keypad = &keypad;
    QTimer blink;
    blink.setInterval(500);
    // The window is the connection's context, so the timeout stops reaching the editor once the
    // window is gone. setBlinkTimer() then lets the keypad start and stop this timer.
    QObject::connect(&blink, &QTimer::timeout, &window, [&] { editor.blinkCaret(); });
    keypad.setBlinkTimer(&blink);

    auto *status = new QLabel;
    // On each commit, shows the current box's stored cells as symbol/level, with /指数 and /√ added
    // when they apply; for example an exponent x at the normal level reads "x/普通/指数".
    editor.hooks.commit = [&] {
        QStringList parts;
        for (const StoredCell &c : editor.answerCells(page, editor.currentBox(page)))
            parts << QStringLiteral("%1/%2%3%4")
                             .arg(c.symbol, levelCaption(c.level),
                                  c.exponent ? QStringLiteral("/指数") : QString(),
                                  c.inRoot ? QStringLiteral("/√") : QString());
        status->setText(QStringLiteral("書き込み: ") + parts.join(QStringLiteral("  ")));
    };

    auto *layout = new QVBoxLayout(&window);
    if (!tutorial)
        layout->addWidget(keypad.capitalBar());
    layout->addWidget(keypad.letterBar());
    layout->addWidget(keypad.symbolBar());
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addWidget(status);

    editor.setCurrentPage(page);
    editor.setPageVisibility(page, [&] { return window.isVisible(); });
    for (int b = 0; b < 8; ++b) {
        auto *w = new AnswerBoxWidget;
        // Even boxes are 1455 x 855 twips (left column) and odd ones 2175 x 555 (right column);
        // box b goes to row b / 2.
        const int wt = b % 2 == 0 ? 1455 : 2175;
        const int ht = b % 2 == 0 ? 855 : 555;
        w->setBoxSizeTwips(wt, ht);
        w->attach(&editor, page, b);
        editor.initBox(page, b, wt, ht);
        grid->addWidget(w, b / 2, b % 2, Qt::AlignLeft | Qt::AlignTop);
    }
    editor.setLastBox(page, 7);
    editor.startPage(page);
    window.show();
    // Runs after show(), so the visibility callback registered above already returns true.
    editor.selectBox(0);
    blink.start();
    return app.exec();
}
