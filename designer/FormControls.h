#pragma once
// The few designer controls that Qt has no exact match for: a text field that
// reports losing the focus and every typed key, a colour swatch that reports
// mouse clicks, a canvas that paints through its owner, and the placement of
// controls that follow the window's edges when it is resized.

#include "platform/picture/Picture.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QValidator>
#include <QWidget>
#include <functional>

// A one-line text field. onKeyDown gets the typed key's text (Return is "\r")
// before the field does and answers true to consume it.
class FormTextField : public QLineEdit {
public:
    explicit FormTextField(QWidget *parent = nullptr);
    std::function<void()> onLostFocus;
    std::function<bool(const QString &key)> onKeyDown;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Holds a text field to a length and keeps its characters whole: what is typed,
// pasted, dropped or composed is taken up to the last whole character that fits
// (an accent stays with its letter, an emoji with its halves), and what does not
// fit at all leaves the field as it was; a text set by code is cut after the
// last whole character that fits; a stray half of an emoji is dropped. It sets
// the field's own limit a little higher, so that it sees the character beyond
// the cut.
class WholeCharacterValidator : public QValidator {
public:
    WholeCharacterValidator(QLineEdit *field, int maxLength);
    // Holds field to maxLength, unless a validator of this kind holds it already.
    static void hold(QLineEdit *field, int maxLength);
    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *field;
    int maxLength;
    // The field's text as last validated: what was there before an edit.
    mutable QString before;
};

// A filled rectangle with a one-pixel black border. onMouseDown answers true
// to receive the matching onMouseUp.
class FormRectangle : public QWidget {
public:
    explicit FormRectangle(QWidget *parent = nullptr);
    QColor FillColor() const { return fill; }
    void setFillColor(const QColor &colour);
    std::function<bool(QPoint)> onMouseDown;
    std::function<void(QPoint)> onMouseUp;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor fill = Qt::white;
    bool wantsMouseUp = false;
};

// A canvas that shows its backdrop at the top-left corner and then lets its
// owner paint over it.
class FormCanvas : public QWidget {
public:
    explicit FormCanvas(QWidget *parent = nullptr);
    void setBackdrop(const PicturePtr &picture);
    PicturePtr Backdrop() const { return backdrop; }
    std::function<void(QPainter &)> onPaint;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    PicturePtr backdrop;
};

// A picture as the screen shows it: its mask applied and, when it is marked
// transparent, its white left out.
QImage ScreenImage(const Picture &picture);

namespace edge {
enum : int { None = 0, Right = 1, Bottom = 2, Widen = 4 };
}

// Controls that keep their distance to the window's right or bottom edge, or
// widen with it. Rectangles are given for the window's design size; apply()
// places them inside the window's content area (below a menu bar, if the window
// has one), moved by how much that area has grown since.
class FormAnchors {
public:
    explicit FormAnchors(QSize designSize);
    void add(QWidget *control, QRect rect, int edges);
    void apply(const QRect &contentArea);

private:
    struct Item {
        QPointer<QWidget> control;
        QRect rect;
        int edges;
    };
    QSize design;
    QList<Item> items;
};
