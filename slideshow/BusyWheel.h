#pragma once
#include <QTimer>
#include <QWidget>

// A small spinning busy indicator; it turns only while shown.
class BusyWheel : public QWidget {
public:
    explicit BusyWheel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer timer;
    int step = 0;
};
