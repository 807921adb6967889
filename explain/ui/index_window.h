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
    QStringList items() const { return items_; }
    int itemCount() const { return int(items_.size()); } // IndexItemCount
    IndexList *list() const { return list_; }
    SearchWindow *searchWindow() const { return search_; }
    QPushButton *searchButton() const { return searchButton_; }
    QPushButton *printButton() const { return printButton_; }
    QPushButton *endButton() const { return endButton_; }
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

    BusyPointer &busy_;
    QWidget *bar_;
    QLabel *heading_;
    QPushButton *searchButton_;
    QPushButton *printButton_;
    QPushButton *endButton_;
    IndexList *list_;
    SearchWindow *search_;
    QStringList items_;
};

class SearchWindow : public QWidget
{
    Q_OBJECT
public:
    SearchWindow(BusyPointer &busy, IndexWindow &index);
    void placeBeside();
    QLineEdit *input() const { return searchField_; }
    QPushButton *continueButton() const { return continueButton_; } // Command2
    QPushButton *fromStartButton() const { return fromStartButton_; }
    QPushButton *retypeButton() const { return retypeButton_; }
    QPushButton *hitLight() const { return hit_; }
    QPushButton *noneLight() const { return none_; }
    QPushButton *showButton() const { return showButton_; }
    QPushButton *endButton() const { return endSearchButton_; }
    const SearchLights &lights() const { return lights_; }
    bool restartPending() const { return restartPending_; }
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

    BusyPointer &busy_;
    IndexWindow &index_;
    QLabel *promptLabel_;
    QLineEdit *searchField_;
    QPushButton *continueButton_, *fromStartButton_, *retypeButton_, *hit_, *none_, *showButton_,
            *endSearchButton_;
    SearchLights lights_;
    QString searchText_; // SearchText
    bool restartPending_ = false;
};
