#pragma once
// The chapter's problem page as the grading code sees it: the installed
// content, the answer editor with the page's eight boxes, and answers typed
// with the editor's keys.
#include "answer/keypad_keys.h"
#include "fixture.h"
#include "answer/editor.h"
#include "grading/checking.h"
#include "grading/editor_page.h"
#include "grading/records.h"
#include "platform/messagebox.h"

// Box sizes of the problem page, in twips.
inline constexpr std::array<std::array<int, 2>, 8> kBoxSizes{{{2175, 555},
                                                              {2175, 555},
                                                              {2175, 555},
                                                              {1455, 855},
                                                              {1635, 855},
                                                              {1755, 855},
                                                              {2895, 855},
                                                              {2415, 855}}};

// Key names of the keypad are written in brackets, everything else is typed:
// "[分母]2[分子]3[√]7".
inline void typeKeys(AnswerEditor &ed, const QString &keys)
{
    qsizetype i = 0;
    while (i < keys.size()) {
        if (keys.at(i) == QLatin1Char('[')) {
            const qsizetype close = keys.indexOf(QLatin1Char(']'), i);
            QVERIFY(close > i);
            QVERIFY2(pressKeypadKey(ed, keys.mid(i + 1, close - i - 1)), qPrintable(keys));
            i = close + 1;
        } else {
            ed.typeText(QString(keys.at(i)));
            ++i;
        }
    }
}

struct Chapter
{
    GradingFixture fx;
    ScriptedMessageBoxes msgs;
    AnswerEditor ed{EditorVariant::drillbook(), msgs};
    EditorGradingPage page{ed, 1};

    Chapter()
    {
        const QString runtime = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        fx.session.paths.programDir = runtime;
        fx.session.paths.contentRoot = runtime + QStringLiteral("/CDROM");
        ed.setCurrentPage(1);
        for (int b = 0; b < 8; ++b)
            ed.initBox(1, b, kBoxSizes[b][0], kBoxSizes[b][1]);
        ed.setLastBox(1, 7);
        ed.startPage(1);
    }
    bool load()
    {
        return loadBoxStatus(*fx.state, fx.paths(), 1) &&
               loadCorrectAnswers(*fx.state, fx.paths(), msgs, 1, 7);
    }
    void write(int box, const QString &keys)
    {
        ed.resetBox(1, box);
        ed.selectBox(box);
        typeKeys(ed, keys);
    }
};
