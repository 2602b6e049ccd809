#pragma once
// Panels of pages. A page is a plain widget laid over the panel's page area;
// only the current page is shown. Pages start at a fixed place (right under
// the tabs), so that a control placed on a page at a window position lands
// where it was meant to whatever the style.

#include <QFrame>
#include <QTabBar>
#include <QWidget>
#include <functional>

class PagePanel : public QWidget {
public:
    PagePanel(int pageCount, QWidget *parent = nullptr);

    int Value() const { return current; }
    void setValue(int index);
    QWidget *page(int index) const { return pages.value(index); }
    int pageCount() const { return int(pages.size()); }
    // Where the pages begin inside the panel.
    virtual QPoint pageOrigin() const { return { 0, 0 }; }

    // Gives the pages the panel's page area now (also done on every resize).
    virtual void layoutPages();

protected:
    void resizeEvent(QResizeEvent *) override;
    QList<QWidget *> pages;
    int current = 0;
};

class TabPanel : public PagePanel {
public:
    TabPanel(const QStringList &tabNames, QWidget *parent = nullptr);

    void setValue(int index) { tabs->setCurrentIndex(index); }
    QPoint pageOrigin() const override { return { 0, tabRowHeight }; }
    // Called after the current tab changed, by the user or by code.
    std::function<void()> onChange;

    QTabBar *tabs;
    void layoutPages() override;

private:
    QFrame *frame;
    int tabRowHeight;
};
