// A host that offers fewer services: the plug-in's calls that need a missing service
// do nothing, and everything else keeps working.

#include "platform/media/AtomContainer.h"
#include "platform/pluginhost/EffectKits.h"

#include <QImage>
#include <QtTest>

using namespace pluginhost;

namespace {

// Reads the data of the atom that findChildByIndex finds with parent 0, type "what" and index 1,
// in the atom container behind a kit handle; a handle with no container gives empty bytes.
QByteArray whatData(std::int32_t handle)
{
    media::AtomContainer *c = media::atomContainerFromHandle(static_cast<media::QTAtomContainer>(handle));
    return c ? c->atomData(c->findChildByIndex(0, media::fourCC("what"), 1)) : QByteArray();
}

} // namespace

class TestPluginServices : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before every slot, so the three withheld services are missing for all
    // tests; they are withheld before LoadAndBind, so the plug-in binds against the smaller host.
    void initTestCase()
    {
        Host::global().withholdServices({"StringConvert", "EventHandler", "MemoryBlockSize"});
        const BindResult r = LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
        QVERIFY2(r.ok, qPrintable(r.message()));
    }

    // With StringConvert withheld, the effect code is stored as the string's bytes as given, so
    // the accented code keeps its UTF-8 bytes unchanged.
    void codesFromUnconvertedBytes()
    {
        QTEffectKit plain, accented;
        plain.AddEffectID("dslv");
        QCOMPARE(whatData(plain.Handle()), QByteArray("dslv"));
        accented.AddEffectID(QString::fromUtf8("\xc3\xa9tx"));
        QCOMPARE(whatData(accented.Handle()), QByteArray("\xc3\xa9tx"));
    }

    // Without MemoryBlockSize, AddMemory is refused with -50; the test still releases the block it
    // made.
    void memoryWithoutBlockSizeIsRefused()
    {
        QTEffectKit kit;
        const PluginRef block = Host::global().newMemoryBlock("abcdef");
        kit.AddMemory("mem ", block, 0, 2);
        QCOMPARE(kit.Lasterror(), -50);
        Host::global().release(block);
    }

    // Without EventHandler, Run still succeeds and writes out.mov from the two JPEGs, but NextFile
    // is never called, so events stays 0.
    void runWithoutEventService()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(i ? Qt::white : Qt::black);
            files << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(image.save(files.last(), "JPEG"));
        }
        QTEffectKit effect;
        effect.AddEffectID("dslv");
        MyQTEffectMovieKit kit;
        int events = 0;
        kit.NextFile = [&](std::int32_t, std::int32_t) { ++events; };
        kit.setEffect(&effect);
        kit.AddMediaFile(files[0]);
        kit.AddMediaFile(files[1]);
        kit.setTarget(dir.filePath(QStringLiteral("out.mov")));
        kit.Run();
        QCOMPARE(kit.Lasterror(), 0);
        QCOMPARE(events, 0);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("out.mov"))));
    }
};

QTEST_GUILESS_MAIN(TestPluginServices)
#include "test_pluginservices.moc"
