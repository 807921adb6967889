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
    int number() const { return m_number; }
    QLabel *labTitle = nullptr;
signals:
    void explanationRequested(const QString &title);
    void pageRequested(int page);

protected:
    ClickLabel *opener(ClickLabel *label, const QString &title);

private:
    int m_number;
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
    QString m_dataRoot;
    QRect m_exampleImage;
};

// The window design's Form2.
// One callout of a page: a label that opens its explanation, joined by a
// line to an anchor of the page's picture (turning at `bend` on its way).
struct CalloutSpec
{
    const char *name; // object name
    const char *text;
    int left, top, width; // twips
    const char *anchor;
    const char *bend; // "" = straight
    const char *title;
    bool withTip = true;
};

// A page of callouts around a picture (the reading and the answering page).
class CalloutPage : public TutorialPageBase
{
    Q_OBJECT
public:
    using TutorialPageBase::TutorialPageBase;
    QList<ClickLabel *> callouts;
    // The connector lines of the callouts (in the callouts' order), and what
    // of the picture they must leave uncrossed.
    virtual QList<QPolygon> connectorRoutes() const = 0;
    virtual QList<QRect> pictureKeepClear() const = 0;

protected:
    // Makes the callouts of `specs`, in their order, with `tip` as their
    // tool tip (where they have one).
    void addCallouts(const CalloutSpec *specs, int count, const char *tip);
    QList<Connector> m_connectors;
};

class ReadingPage : public CalloutPage
{
    Q_OBJECT
public:
    explicit ReadingPage(QWidget *parent = nullptr);
    QList<QPolygon> connectorRoutes() const override;
    QList<QRect> pictureKeepClear() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPolygon> routes(const Anchors &a) const;
    QRect m_window, m_pointers, m_stack;
    Anchors m_anchors;
    QLabel *m_usage = nullptr;
};

// The window design's Form3.
class AnsweringPage : public CalloutPage
{
    Q_OBJECT
public:
    explicit AnsweringPage(QWidget *parent = nullptr);
    QList<QPolygon> connectorRoutes() const override;
    QList<QRect> pictureKeepClear() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPolygon> routes(const Anchors &a) const;
    QRect m_picture;
};

// Applies the hand pointer to a label when a cursor was loaded.
void setHandPointer(QWidget *w);
void setTutorialHandCursor(const QCursor &cursor);
