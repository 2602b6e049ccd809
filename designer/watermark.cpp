// The designer window as a whole: reaching it, opening it, Save and Cancel,
// the close key and resizing.

#include "designer/watermark.h"

#include "app/core/MenuItems.h"
#include "designer/FormControls.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QShortcut>
#include <QStackedWidget>

namespace {
QPointer<watermark> current;
// A resize is rendered once the window has kept its size this long.
constexpr int kResizeSettleMs = 150;
}

watermark *watermark::instance()
{
    return singleWindow(current);
}

watermark *watermark::existing()
{
    return current.data();
}

watermark::watermark()
{
    CreateControls();
    // The program's menus stay reachable from this window when the main window
    // is closed; the controls move down under the bar.
    InstallMenuBar(this);
    handledSize = size();
    resizeSettle.setSingleShot(true);
    resizeSettle.setInterval(kResizeSettleMs);
    connect(&resizeSettle, &QTimer::timeout, this, &watermark::Event_Resized);
    for (const char *keys : { "Ctrl+W", "Ctrl+Shift+W" }) {
        auto *shortcut = new QShortcut(QKeySequence(QLatin1String(keys)), this);
        connect(shortcut, &QShortcut::activated, this, [this] { Event_KeyDown(QStringLiteral("w"), true); });
    }
    RunOpenHandlers();
    Event_Open();
}

watermark::~watermark() = default;

void watermark::Event_Open()
{
    WindowOpening = true;
    // The pictures are read as their files are now, as on a fresh start: one
    // deleted or damaged since the design was read is drawn as nothing and
    // reported below, as the movie will draw none.
    ReadDesignPictures(WaterVars, FrameVars);
    LoadControls();
    PagePanel1->setCurrentIndex(1);
    WindowOpening = false;
    reportUnreadablePictures();
}

bool watermark::Event_KeyDown(const QString &key, bool commandDown)
{
    if (commandDown && key.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0)
        close();
    return false;
}

void watermark::SaveButton1_Action()
{
    // A failed copy keeps the window open, so the user's changes are not lost.
    if (SaveAllControls())
        close();
}

void watermark::CancelButton1_Action()
{
    try {
        close();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in watermark cancelButton"));
    }
}

void watermark::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    anchors->apply(contentsRect());
    if (size() != handledSize)
        resizeSettle.start();
}

void watermark::Event_Resized()
{
    try {
        handledSize = size();
        const QRect area = contentsRect(); // below the menu bar
        const int w = area.width() - 200;
        const int h = area.height() - 280;
        Canvas1->setGeometry(area.left() + 100, area.top() + 235, w, h);
        PicturePtr blank = NewPicture(w, h, Rectangle3->FillColor());
        TempPic = blank;
        Canvas1->setBackdrop(blank);
        CanvasX->setText(Str(w));
        CanvasY->setText(Str(h));
        updatecanvas();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in watermark resized"));
    }
}
