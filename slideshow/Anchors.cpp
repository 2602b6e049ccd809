/*
 * Repositions registered children whenever the container resizes. The event filter installed in
 * the constructor calls apply on each Resize. apply recomputes every child from its stored design
 * rectangle, so changes never pile up.
 */
#include "slideshow/Anchors.h"

#include <QEvent>
#include <QWidget>

AnchorLayout::AnchorLayout(QWidget *owner, QSize designSize)
    : QObject(owner)
    , container(owner)
    , design(designSize)
{
    container->installEventFilter(this);
}

void AnchorLayout::add(QWidget *child, QRect rect, int anchors)
{
    items.append({ child, rect, anchors });
    child->setGeometry(rect);
}

void AnchorLayout::apply()
{
    // Design width 400 and container width 500 give dx 100: an L|R item 80 wide becomes 180, and
    // an R-only item moves 100 to the right.
    const int dx = container->width() - design.width();
    const int dy = container->height() - design.height();
    for (const Item &item : items) {
        // QPointer turns null once the child is deleted; such items stay in the list and are
        // skipped.
        if (!item.widget)
            continue;
        QRect r = item.rect;
        if (item.anchors & anchor::R) {
            if (item.anchors & anchor::L)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (item.anchors & anchor::B) {
            if (item.anchors & anchor::T)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        item.widget->setGeometry(r);
    }
}

bool AnchorLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == container && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}
