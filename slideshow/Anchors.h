#pragma once
// Keeps child widgets at their distances to the edges of their container when
// the container is resized, the way the window's layout describes each control:
// with R a control keeps its distance to the right edge (moving, or stretching
// when it also has L); with B likewise downwards. Without R or B it keeps its place.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace anchor {
enum : int { None = 0, L = 1, T = 2, R = 4, B = 8 };
}

class AnchorLayout : public QObject {
public:
    // designSize: the size of the container that the child rectangles refer to.
    AnchorLayout(QWidget *container, QSize designSize);

    // Places child at rect (in the container's coordinates at its design size).
    void add(QWidget *child, QRect rect, int anchors);

    // Lays the children out for the container's current size.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect rect;
        int anchors;
    };
    QWidget *container;
    QSize design;
    QList<Item> items;
};
