#pragma once
// Pages 1 to 3 of the tutorial: the introduction, how to read explanations
// and how to write answers. Their clickable parts ask the main window for an
// explanation (by title) or, on page 1, for another page.
#include "tutorial/ui/illustrations.h"
#include "tutorial/ui/widgets.h"

#include <QList>
#include <optional>
#include <QTimer>
#include <QWidget>

struct Connector
{
    QWidget *callout;
    QString anchor;
    QString bend; // a point the line turns at on its way ("" = straight)
};

// What every page has: white background, page font and the title label.
class TutorialPageBase : public QWidget
{
    Q_OBJECT
public:
    TutorialPageBase(int number, int widthTw, int heightTw, QWidget *parent);
    int number() const { return number_; }
    QLabel *labTitle = nullptr;
signals:
    void explanationRequested(const QString &title);
    void pageRequested(int page);

protected:
    ClickLabel *opener(ClickLabel *label, const QString &title);

private:
    int number_;
};

// The window design's Form1.
class IntroPage : public TutorialPageBase
{
    Q_OBJECT
public:
    // The supplementary explanation is pending when the screen is lower than
    // 11700 twips and dataRoot holds no marker file yet.
    IntroPage(int screenHeightTwips, const QString &dataRoot, QWidget *parent = nullptr);
    ClickLabel *pageLinks[3] = {}; // Label21(0..2)
    QTimer blinkTimer;             // Timer1
    bool supplementShown = true;
    void timerTick();
    void clearBorders();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QString dataRoot_;
    QRect exampleImage_;
};

// The window design's Form2.
class ReadingPage : public TutorialPageBase
{
    Q_OBJECT
public:
    explicit ReadingPage(QWidget *parent = nullptr);
    QList<ClickLabel *> callouts;
    // The connector lines of the callouts (in the callouts' order), and what
    // of the picture they must leave uncrossed.
    QList<QPolygon> connectorRoutes() const;
    QList<QRect> pictureKeepClear() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPolygon> routes(const Anchors &a) const;
    QList<Connector> connectors_;
    QRect window_, pointers_, stack_;
    Anchors anchors_;
    QLabel *usage_ = nullptr;
};

// The window design's Form3.
class AnsweringPage : public TutorialPageBase
{
    Q_OBJECT
public:
    explicit AnsweringPage(QWidget *parent = nullptr);
    QList<ClickLabel *> callouts;
    // The connector lines of the callouts (in the callouts' order), and what
    // of the picture they must leave uncrossed.
    QList<QPolygon> connectorRoutes() const;
    QList<QRect> pictureKeepClear() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPolygon> routes(const Anchors &a) const;
    QList<Connector> connectors_;
    QRect picture_;
};

// Applies the hand pointer to a label when a cursor was loaded.
void setHandPointer(QWidget *w);
void setTutorialHandCursor(const QCursor &cursor);
