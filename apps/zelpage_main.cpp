// zelpage: the authoring tool of problem pages (docs/authoring.md).
//   zelpage check [--tree DIR] [--out DIR] FILE...
//       checks each page file, writes FILE.png and FILE.pdf beside it (or
//       into --out), prints every problem as "file:line:column: message"
//   zelpage install --tree DIR [--out DIR] FILE...
//       checks each page and, when it has no problem, writes the files the
//       programs read (accepted answers, status template, the page file)
//       into DIR/CDROM/data
// Exits with 1 when any page has a problem, 2 on a wrong command line.
#include "apps/page_check.h"
#include "platform/app_setup_ui.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // the pages are drawn into pictures, never shown: no display is needed
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QString usage = QStringLiteral(
            "使い方: zelpage check [--tree フォルダー] [--out フォルダー] ページファイル...\n"
            "        zelpage install --tree フォルダー [--out フォルダー] ページファイル...\n");
    if (args.isEmpty() ||
        (args[0] != QLatin1String("check") && args[0] != QLatin1String("install"))) {
        err << usage;
        return 2;
    }
    const bool install = args.takeFirst() == QLatin1String("install");
    PageCheckOptions options;
    QStringList files;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if ((a == QLatin1String("--tree") || a == QLatin1String("--out")) && !args.isEmpty())
            (a == QLatin1String("--tree") ? options.tree : options.renderDir) = args.takeFirst();
        else if (a.startsWith(QLatin1String("--"))) {
            err << usage;
            return 2;
        } else
            files << a;
    }
    if (files.isEmpty() || (install && options.tree.isEmpty())) {
        err << usage;
        return 2;
    }
    bool ok = true;
    for (const QString &file : files) {
        const PageCheckResult r = checkPageFile(file, options);
        for (const QString &p : r.problems)
            err << p << '\n';
        for (const QString &h : r.hints)
            err << h << '\n';
        for (const QString &w : r.written)
            out << QStringLiteral("書きました: ") << w << '\n';
        if (!r.ok()) {
            ok = false;
            continue;
        }
        QStringList problems;
        if (install && !installPageData(file, r.page, options.tree + "/CDROM/data", &problems)) {
            for (const QString &p : problems)
                err << p << '\n';
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
