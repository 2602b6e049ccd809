/*
 * Draws twelve spokes and, every 80 ms while shown, advances which spoke is brightest; showEvent
 * starts the timer and hideEvent stops it.
 */
#include "slideshow/BusyWheel.h"

#include <QPainter>
#include <QtMath>

BusyWheel::BusyWheel(QWidget *parent)
    : QWidget(parent)
{
    timer.setInterval(80);
    connect(&timer, &QTimer::timeout, this, [this] {
        step = (step + 1) % 12;
        update();
    });
}

void BusyWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The 2 pixel margin keeps the round caps inside the widget.
    const double outer = std::min(width(), height()) / 2.0 - 2;
    const double inner = outer / 2;
    for (int i = 0; i < 12; ++i) {
        const double a = (i * 30.0) * M_PI / 180.0;
        // Spokes behind the current step fade: age 0 is opaque and age 11 has alpha 1/12; adding
        // 12 keeps the modulus non-negative.
        const int age = (step - i + 12) % 12;
        QColor col = palette().color(QPalette::WindowText);
        col.setAlphaF(float(1.0 - age / 12.0));
        p.setPen(QPen(col, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(
            c + QPointF(std::sin(a), -std::cos(a)) * inner, c + QPointF(std::sin(a), -std::cos(a)) * outer);
    }
}

void BusyWheel::showEvent(QShowEvent *)
{
    timer.start();
}

void BusyWheel::hideEvent(QHideEvent *)
{
    timer.stop();
}
