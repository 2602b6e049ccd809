// Create when start-up could not bind the movie assembler plug-in: the window
// says what start-up said and makes nothing. Every row binds into the program's
// one plug-in host, as start-up does; rows whose plug-in registers classes come
// last, so that each row meets the host in the state its plug-in leaves.

#include "app/core/App.h"
#include "app/shell/PluginBinding.h"
#include "platform/pluginhost/Binding.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "tests/support/LogLines.h"

#include <QDirIterator>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The messages of the log, without their time stamps.
QStringList logMessages(MainWin2 *w)
{
    return testtools::LogMessages(*w->QueField);
}

// Every file under a folder, its subfolders included.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestCreateWithoutPlugin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        App().KCr = QStringLiteral("\r");
        App().kBreak = QStringLiteral("/");
    }

    void createSaysMoviesAreOff_data()
    {
        QTest::addColumn<QString>("plugin"); // what lies in the application folder
        QTest::addColumn<bool>("returnKey"); // Create pressed by the Return key, else clicked
        const QString bad = QStringLiteral(BAD_PLUGIN_DIR);
        QTest::newRow("no plug-in file, clicked") << QString() << false;
        QTest::newRow("no plug-in file, Return key") << QString() << true;
        QTest::newRow("not a library") << QStringLiteral("garbage") << false;
        // Loaded, but its class records are refused: nothing is registered.
        QTest::newRow("bad class records") << bad + "/badplugin_badrecord/libeffectmovie.so" << false;
        // Loaded with its classes registered, but a member is missing.
        QTest::newRow("missing member, clicked") << bad + "/badplugin_missingmember/libeffectmovie.so" << false;
        QTest::newRow("missing member, Return key") << bad + "/badplugin_missingmember/libeffectmovie.so"
                                                    << true;
    }

    void createSaysMoviesAreOff()
    {
        QFETCH(QString, plugin);
        QFETCH(bool, returnKey);
        ui::ScopedScriptedUi scripted;
        QTemporaryDir appFolder, out;
        scripted->appFolder = appFolder.path();
        const QString library = appFolder.filePath(QStringLiteral("libeffectmovie.so"));
        if (plugin == QLatin1String("garbage")) {
            QFile f(library);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("this is not a shared library") > 0);
        } else if (!plugin.isEmpty()) {
            QVERIFY(QFile::link(plugin, library));
        }

        // The start-up step: it says movie making is switched off.
        QVERIFY(!shell::bindPlugins());
        QVERIFY(!pluginhost::movieMakingAvailable());
        QCOMPARE(scripted->messages.size(), 1);
        const QString startup = scripted->messages.takeFirst();
        QVERIFY2(startup.contains(QStringLiteral("Making movies is switched off")), qPrintable(startup));

        MainWin2 *w = MainWin2::instance();
        w->Timer1->stop();
        w->show();
        const QString picture = out.filePath(QStringLiteral("red.jpg"));
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        const int row = w->ImageBox->AddRow(QStringLiteral("red.jpg"));
        w->ImageBox->SetCellTag(row, 0, QVariant::fromValue(FolderItem(picture)));
        const QString dest = out.filePath(QStringLiteral("my Trelvane.mov"));
        scripted->saveFileAnswers.enqueue(dest); // taken only if a destination were asked for

        if (returnKey)
            QTest::keyClick(w, Qt::Key_Return);
        else
            w->CreateButton->click();

        // Create says what start-up said, asks for nothing and makes nothing.
        QVERIFY2(scripted->messages == QStringList { startup }, qPrintable(scripted->messages.join('|')));
        QVERIFY2(scripted->dialogTitles.isEmpty(), qPrintable(scripted->dialogTitles.join('|')));
        QVERIFY2(logMessages(w) == QStringList { startup }, qPrintable(logMessages(w).join('|')));
        QVERIFY(!QFileInfo::exists(dest));
        QCOMPARE(filesUnder(out.path()), QStringList { picture });
        QCOMPARE(filesUnder(scripted->temporaryFolder()), QStringList());
        QVERIFY(w->bar->isHidden());
        QVERIFY(!w->movieRunning() && w->CreateButton->isEnabled());
        delete MainWin2::existing();
    }
};

QTEST_MAIN(TestCreateWithoutPlugin)
#include "test_createwithoutplugin.moc"
