#pragma once
// The index window KenSa and its search window Kensa2.
#include <QListWidget>
#include <QWidget>

#include "explain/search.h"

#include <functional>

class BusyPointer;
class QLabel;
struct Session;
class QLineEdit;
class QPushButton;
class SearchWindow;

class IndexList : public QListWidget
{
    Q_OBJECT
public:
    explicit IndexList(QWidget *parent) : QListWidget(parent) { }
signals:
    void fileLoad(); // FileLoad: mouse button or Enter released on the list

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
};

class IndexWindow : public QWidget
{
    Q_OBJECT
public:
    explicit IndexWindow(BusyPointer &busy);
    // Builds the list from the session's explanation table; false when
    // `mediaPresent` (asked while the index is built) answers that the
    // content medium is gone.
    bool build(const Session &session, const std::function<bool()> &mediaPresent);
    void showIndex(); // opening from the menu
    QStringList items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); } // IndexItemCount
    IndexList *list() const { return m_list; }
    SearchWindow *searchWindow() const { return m_search; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *endButton() const { return m_endButton; }
    void fileLoad();
    void pressSearch();
    void pressPrint();
    void pressEnd();

signals:
    // An item chosen on the list or shown by the search: its explanation
    // (the item's title with ".rtf") is to be opened.
    void explanationRequested(const QString &title);
    void printRequested(const QStringList &lines); // "印刷": the list is to be printed

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void layoutParts();

    BusyPointer &m_busy;
    QWidget *m_bar;
    QLabel *m_heading;
    QPushButton *m_searchButton;
    QPushButton *m_printButton;
    QPushButton *m_endButton;
    IndexList *m_list;
    SearchWindow *m_search;
    QStringList m_items;
};

class SearchWindow : public QWidget
{
    Q_OBJECT
public:
    SearchWindow(BusyPointer &busy, IndexWindow &index);
    void placeBeside();
    QLineEdit *input() const { return m_searchField; }
    QPushButton *continueButton() const { return m_continueButton; } // Command2
    QPushButton *fromStartButton() const { return m_fromStartButton; }
    QPushButton *retypeButton() const { return m_retypeButton; }
    QPushButton *hitLight() const { return m_hit; }
    QPushButton *noneLight() const { return m_none; }
    QPushButton *showButton() const { return m_showButton; }
    QPushButton *endButton() const { return m_endSearchButton; }
    const SearchLights &lights() const { return m_lights; }
    bool restartPending() const { return m_restartPending; }
    void resetLights(); // everything unlit
    void pressContinue();
    void pressFromStart();
    void pressRetype();
    void pressShow();
    void pressEnter();

signals:
    // "表示": the explanation of the item found is to be opened.
    void explanationRequested(const QString &title);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showLights(); // the state on screen, then pending events run
    void pullSelection();
    SearchHooks hooks();

    BusyPointer &m_busy;
    IndexWindow &m_index;
    QLabel *m_promptLabel;
    QLineEdit *m_searchField;
    QPushButton *m_continueButton, *m_fromStartButton, *m_retypeButton, *m_hit, *m_none,
            *m_showButton, *m_endSearchButton;
    SearchLights m_lights;
    QString m_searchText; // SearchText
    bool m_restartPending = false;
};
