// Shows every page of the designer and its dialogs on the screen, one after
// the other, and runs ImageMagick's "import" to take a picture of the screen
// for each, so that captions can be checked by eye. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/bin/designer_screenshots OUTDIR

#include "app/core/App.h"
#include "designer/CalendarPopWin.h"
#include "designer/SavedSetupSave.h"
#include "designer/SavedSetupWin.h"
#include "designer/watermark.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

namespace {

bool shoot(QWidget *window, const QString &path)
{
    window->show();
    window->raise();
    window->activateWindow();
    QTest::qWaitForWindowExposed(window);
    QTest::qWait(300);
    return QProcess::execute(
               QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path })
        == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    CreateLoadSettingXMLonOpen();
    WaterVars.W1Text = QStringLiteral("Trelvane 2026");
    bool ok = true;

    watermark *w = watermark::instance();
    w->move(20, 20);
    for (int page = 0; page < w->TabPanel1->count(); ++page) {
        w->TabPanel1->setCurrentIndex(page);
        ok &= shoot(w, out.filePath(QStringLiteral("designer-page-%1.png").arg(page)));
    }
    w->close();

    SavedSetupSave *name = SavedSetupSave::instance();
    name->move(20, 20);
    ok &= shoot(name, out.filePath(QStringLiteral("name-dialog.png")));
    name->close();

    SavedSetupWin *manager = SavedSetupWin::instance();
    manager->move(20, 20);
    ok &= shoot(manager, out.filePath(QStringLiteral("manager.png")));
    manager->close();

    CalendarPopWin calendar(QDateTime(QDate(2026, 9, 30), QTime(12, 0)));
    calendar.move(20, 20);
    ok &= shoot(&calendar, out.filePath(QStringLiteral("calendar.png")));
    return ok ? 0 : 1;
}
