#include "designer/watermark.h"
#include "app/core/MenuItems.h"
#include "platform/ui/WindowAccess.h"

#include <QLabel>
#include <QVBoxLayout>

watermark *watermark::instance()
{
    static QPointer<watermark> window;
    return singleWindow(window);
}

// The designer is not built yet: say so instead of showing an empty window.
watermark::watermark()
{
    setWindowTitle(QStringLiteral("Watermark"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("The watermark designer is not available in this version of Trelvane. "
                                            "Saved setups in the \"watermark\" folder beside the program are "
                                            "listed in the main window."),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    resize(420, 140);
    InstallMenuBar(this);
}
