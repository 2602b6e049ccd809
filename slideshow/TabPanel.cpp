/*
 * PagePanel keeps one child widget per page, shows only the current one and stretches all pages
 * over its area on each resize; TabPanel adds a tab bar and frame above them and drives the pages
 * from the bar.
 */
#include "slideshow/TabPanel.h"

#include <algorithm>

PagePanel::PagePanel(int pageCount, QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto *p = new QWidget(this);
        p->setVisible(i == 0);
        pages.append(p);
    }
}

void PagePanel::setValue(int index)
{
    // An index outside the pages leaves the current page and visibility unchanged.
    if (index < 0 || index >= pages.size())
        return;
    current = index;
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(i == index);
}

void PagePanel::resizeEvent(QResizeEvent *)
{
    layoutPages();
}

void PagePanel::layoutPages()
{
    for (QWidget *p : pages)
        p->setGeometry(0, 0, width(), height());
}

TabPanel::TabPanel(const QStringList &tabNames, QWidget *parent)
    : PagePanel(int(tabNames.size()), parent)
{
    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->lower();
    tabs = new QTabBar(this);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    for (const QString &name : tabNames)
        tabs->addTab(name);
    // Clamping keeps the tab row 20 to 32 pixels high whatever the style's size hint, which bounds
    // where pages start.
    tabRowHeight = std::clamp(tabs->sizeHint().height(), 20, 32);
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        PagePanel::setValue(index);
        if (onChange)
            onChange();
    });
}

void TabPanel::layoutPages()
{
    tabs->setGeometry(0, 0, width(), tabRowHeight);
    frame->setGeometry(0, tabRowHeight - 1, width(), height() - tabRowHeight + 1);
    for (QWidget *p : pages)
        p->setGeometry(0, tabRowHeight, width(), height() - tabRowHeight);
}
