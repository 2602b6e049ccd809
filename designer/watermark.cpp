#include "designer/watermark.h"
#include "platform/ui/WindowAccess.h"

watermark *watermark::instance()
{
    static QPointer<watermark> window;
    return singleWindow(window);
}

watermark::watermark()
{
    setWindowTitle(QStringLiteral("Watermark"));
    resize(600, 400);
}
