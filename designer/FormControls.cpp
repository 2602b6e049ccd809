#include "designer/FormControls.h"

#include "wmengine/DesignLimits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

FormTextField::FormTextField(QWidget *parent)
    : QLineEdit(parent)
{
}

void FormTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window (a message box, a dialog) or a pop-up taking the focus is
    // not the user leaving the field.
    const Qt::FocusReason reason = event->reason();
    if (onLostFocus && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        onLostFocus();
}

void FormTextField::keyPressEvent(QKeyEvent *event)
{
    QString key = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QStringLiteral("\r");
    if (onKeyDown && onKeyDown(key)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

FormRectangle::FormRectangle(QWidget *parent)
    : QWidget(parent)
{
}

void FormRectangle::setFillColor(const QColor &colour)
{
    fill = colour;
    update();
}

void FormRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor shown = fill;
    if (!isEnabled())
        shown.setAlpha(110);
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect(), shown);
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FormRectangle::mousePressEvent(QMouseEvent *event)
{
    wantsMouseUp = onMouseDown && onMouseDown(event->position().toPoint());
    event->accept();
}

void FormRectangle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!wantsMouseUp)
        return;
    wantsMouseUp = false;
    if (onMouseUp)
        onMouseUp(event->position().toPoint());
}

FormCanvas::FormCanvas(QWidget *parent)
    : QWidget(parent)
{
}

void FormCanvas::setBackdrop(const PicturePtr &picture)
{
    backdrop = picture;
    update();
}

void FormCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (backdrop)
        p.drawImage(0, 0, ScreenImage(*backdrop));
    if (onPaint)
        onPaint(p);
}

QImage ScreenImage(const Picture &picture)
{
    if (!picture.hasMask() && picture.Transparent != 1)
        return picture.image;
    QImage out = picture.image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *maskLine = picture.hasMask() ? picture.mask.constScanLine(y) : nullptr;
        for (int x = 0; x < out.width(); ++x) {
            int alpha = maskLine ? 255 - maskLine[x] : 255;
            if (picture.Transparent == 1 && (line[x] & 0xFFFFFF) == 0xFFFFFF)
                alpha = 0;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return out;
}

FormAnchors::FormAnchors(QSize designSize)
    : design(designSize)
{
}

void FormAnchors::add(QWidget *control, QRect rect, int edges)
{
    items.append({ control, rect, edges });
    control->setGeometry(rect);
}

void FormAnchors::apply(const QRect &contentArea)
{
    const int dx = contentArea.width() - design.width();
    const int dy = contentArea.height() - design.height();
    for (const Item &item : items) {
        if (!item.control)
            continue;
        QRect r = item.rect;
        if (item.edges & edge::Widen)
            r.setWidth(r.width() + dx);
        else if (item.edges & edge::Right)
            r.translate(dx, 0);
        if (item.edges & edge::Bottom)
            r.translate(0, dy);
        // Controls inside another control keep to their parent's corner.
        const QWidget *parent = item.control->parentWidget();
        if (parent && parent->isWindow())
            r.translate(contentArea.topLeft());
        item.control->setGeometry(r);
    }
}

WholeCharacterValidator::WholeCharacterValidator(QLineEdit *field, int maxLength)
    : QValidator(field)
    , field(field)
    , maxLength(maxLength)
    , before(field->text())
{
    field->setMaxLength(maxLength + wm::kWholeCharacterLookAhead);
    field->setValidator(this);
}

void WholeCharacterValidator::hold(QLineEdit *field, int maxLength)
{
    if (!dynamic_cast<const WholeCharacterValidator *>(field->validator()))
        new WholeCharacterValidator(field, maxLength);
}

QValidator::State WholeCharacterValidator::validate(QString &input, int &pos) const
{
    if (input.size() > maxLength) {
        // What came in ends at the cursor, after the text that stood before it;
        // the text after the cursor is the field's own.
        const qsizetype tail = input.size() - pos;
        qsizetype start = 0;
        const qsizetype lastStart = std::clamp<qsizetype>(before.size() - tail, 0, pos);
        while (start < lastStart && before[start] == input[start])
            ++start;
        const QString head = wm::WholeCharactersWithin(input.left(pos), maxLength - tail);
        // Nothing of what came in fits. Qt puts the text back as it was before
        // an edit of the user's, but keeps a text that code set (setText() starts
        // a new undo history), so that one is cut here instead: the cursor is at
        // its end, and head is its whole characters that fit.
        if (head.size() <= start && field->isUndoAvailable())
            return Invalid;
        input = head + input.mid(pos);
        pos = int(head.size());
    }
    for (qsizetype i = 0; i < input.size();) {
        const bool pairHere = input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
        if (pairHere) {
            i += 2;
        } else if (input[i].isSurrogate()) {
            input.remove(i, 1);
            if (pos > i)
                --pos;
        } else {
            ++i;
        }
    }
    before = input;
    return Acceptable;
}
