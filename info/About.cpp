/*
 * Builds the fixed-size About window: a description label, a logo canvas, Close, and a group box
 * holding two product lines, each with its own website button. instance hands out the one window
 * through a QPointer that empties itself when the window is deleted. The constructor lays out the
 * controls in window coordinates and connects the buttons. It ends with Event_Open, which moves
 * the window to the spot AboutPlacement computes for the primary screen. Close, the close keys and
 * a press on the window surface all end it.
 */
#include "info/About.h"

#include "app/core/ProjectPictures.h"
#include "info/AboutPlacement.h"
#include "info/WebLinks.h"
#include "info/WindowTools.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <stdexcept>

using namespace info;

namespace info {
const QString kPalvexPage = QStringLiteral("https://www.palvex.example/");
const QString kFerrowPage = QStringLiteral("https://www.trelvane.example/ferrow/");
}

namespace {

QString description()
{
    // 38 blanks separate the title from the maker's credit on the first line. A blank line then
    // comes before the sentence.
    return QStringLiteral("Trelvane") + QString(38, QLatin1Char(' ')) + QStringLiteral("By Tesk Design\n\n")
        + QStringLiteral(
            "   Trelvane allows you to quickly and easily create video slide shows that can include "
            "watermarking your videos.");
}

// The logo with its white left out, as it is drawn on the window's background.
QPixmap logoPixmap()
{
    // Without a logo picture the pixmap is null, and the constructor leaves the canvas empty.
    const PicturePtr logo = trllogo();
    if (!logo)
        return QPixmap();
    // The image is converted to ARGB32 so that each pixel is one QRgb that can be written in place
    // through scanLine.
    QImage img = logo->image.convertToFormat(QImage::Format_ARGB32);
    // Only the colour bits are compared, so any pure white pixel, whatever its alpha, becomes 0,
    // which is transparent. For example, 0xFFFFFFFF becomes 0, while 0xFFFEFFFF is kept.
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    return QPixmap::fromImage(img);
}

} // namespace

About *About::instance()
{
    static QPointer<About> window;
    return singleWindow(window);
}

About::About()
{
    setWindowTitle(QStringLiteral("About Trelvane"));
    // A dialog frame without close box: Close, a press on the window, Escape or the close shortcut end it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Event_Open places the window by this size, so the size is fixed before the window is placed.
    setFixedSize(561, 296);
    setPixelFont(this, 12);

    StaticTextx = place(this, staticText(description(), true), "StaticTextx", QRect(13, 13, 404, 81));
    // The logo is scaled down to its canvas, which lies wholly inside the window.
    Canvas1 = place(this, new QLabel, "Canvas1", QRect(421, 6, 134, 123));
    Canvas1->setAlignment(Qt::AlignCenter);
    const QPixmap logo = logoPixmap();
    if (!logo.isNull())
        Canvas1->setPixmap(logo.scaled(Canvas1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    CloseButton1
        = place(this, new QPushButton(QStringLiteral("Close")), "CloseButton1", QRect(92, 251, 69, 24));
    GroupBox1 = place(
        this, new QGroupBox(QStringLiteral("Also From Tesk Design")), "GroupBox1", QRect(13, 132, 520, 107));
    // The rectangles below are given in window coordinates, and adding inBox turns them into
    // group-box coordinates. With the box at (13,132), StaticText1's (23,162) becomes (10,30).
    // This needs GroupBox1 to be placed already.
    const QPoint inBox = -GroupBox1->pos();
    place(GroupBox1, staticText(QStringLiteral("Palvex - Sell your products online (such as photos)")),
        "StaticText1", QRect(QPoint(23, 162) + inBox, QSize(370, 25)));
    place(GroupBox1, staticText(QStringLiteral("Ferrow Web Albums - Create custom web photo albums")),
        "StaticText4", QRect(QPoint(23, 196) + inBox, QSize(370, 25)));
    BRQButton = place(GroupBox1, new QPushButton(QStringLiteral("View Website")), "BRQButton",
        QRect(QPoint(404, 163) + inBox, QSize(120, 24)));
    FNLButton = place(GroupBox1, new QPushButton(QStringLiteral("View Website")), "FNLButton",
        QRect(QPoint(404, 197) + inBox, QSize(120, 24)));
    // Without auto-default, no button becomes the default when it takes focus, so Return does not
    // press whichever button has focus.
    for (QPushButton *b : { CloseButton1, BRQButton, FNLButton })
        b->setAutoDefault(false);

    connect(CloseButton1, &QPushButton::clicked, this, &About::CloseButton1_Action);
    connect(BRQButton, &QPushButton::clicked, this, &About::BRQButton_Action);
    connect(FNLButton, &QPushButton::clicked, this, &About::FNLButton_Action);
    addCloseKeys(this, [this] { close(); });
    // Runs last, once the fixed size is set, since the placement depends on it.
    Event_Open();
}

void About::Event_Open()
{
    try {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // With no primary screen, the throw below is caught, the message is shown, and the window
        // stays where Qt put it.
        if (!screen)
            throw std::runtime_error("no screen");
        move(AboutPlacement(screen->geometry(), screen->availableGeometry(), size()));
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in AboutOpen"));
    }
}

void About::CloseButton1_Action()
{
    close();
}

void About::BRQButton_Action()
{
    OpenWebPage(kPalvexPage);
}

void About::FNLButton_Action()
{
    OpenWebPage(kFerrowPage);
}

void About::mousePressEvent(QMouseEvent *event)
{
    // A press between the controls closes the window; the buttons keep their own presses.
    event->ignore();
    close();
}
