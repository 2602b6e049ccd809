// The plug-in classes through the real libeffectmovie.so and the program's host:
// defaults, the media-file list, reference counting, and the atoms of QTEffectKit.

#include "platform/media/AtomContainer.h"
#include "platform/pluginhost/EffectKits.h"

#include <QtTest>

using namespace pluginhost;

namespace {

using AddFileProc = void (*)(void *, PluginRef);

// Snapshot of one atom as read back from a container: the four-character type, the id, the raw
// data bytes and how many children the atom has.
struct Atom {
    QByteArray type;
    int id = 0;
    QByteArray data;
    int children = 0;
};

// The children of the root (or of the index-th child of the root when nested > 0).
QList<Atom> atoms(std::int32_t handle, int nested = 0)
{
    QList<Atom> out;
    // A closed or unknown handle gives null here, as closeDisposesOnce shows, so the helper
    // returns an empty list instead of reading through it.
    media::AtomContainer *c = media::atomContainerFromHandle(static_cast<media::QTAtomContainer>(handle));
    if (!c)
        return out;
    // Root is 0. With nested > 0 the children listed are those of the root's child at that 1-based
    // index; fixedRange passes top.size() to reach the last root atom.
    const media::QTAtom parent = nested ? c->childAt(0, nested) : 0;
    // Child indexes are 1-based, so the loop runs from 1 up to and including the count.
    for (int i = 1; i <= c->countChildren(parent); ++i) {
        const media::QTAtom a = c->childAt(parent, i);
        const std::uint32_t t = c->atomType(a);
        // Unpacks the type high byte first, so 's','r','c',' ' come out in reading order for a
        // type such as "src ".
        const char type[4] = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
        out.append(Atom{QByteArray(type, 4), c->atomID(a), c->atomData(a), c->countChildren(a)});
    }
    return out;
}

} // namespace

// Drives the wrapper classes against the loaded plug-in and checks results through the host's
// reference counts, raw instance data and the atom containers behind the kits' handles.
class TestEffectKits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Loads and binds the plug-in from the build directory. Every later slot constructs kits,
        // which needs this binding to have succeeded first.
        const BindResult r = LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
        QVERIFY2(r.ok, qPrintable(r.message()));
        QVERIFY(movieMakingAvailable());
        QVERIFY(Host::global().problems().isEmpty());
    }

    void movieKitDefaults()
    {
        MyQTEffectMovieKit kit;
        QVERIFY(!kit.isNil());
        QCOMPARE(kit.CountMediaFiles(), 0);
        QCOMPARE(kit.Lasterror(), 0);
        QCOMPARE(kit.TimeScale(), 600);
        QCOMPARE(kit.StillDuration(), 1200);
        QCOMPARE(kit.EffectDuration(), 600);
        // The default minimum matches still + 2 × effect: 1200 + 2 × 600 = 2400, the same rule
        // minimumDurationIsRaised shows when the still time grows.
        QCOMPARE(kit.MinimumDuration(), 2400);
        QCOMPARE(kit.Quality(), 512);
        QCOMPARE(kit.Width(), 0);
        QCOMPARE(kit.Height(), 0);
        QCOMPARE(kit.Target(), QString());
        QCOMPARE(kit.Effect(), 0u);
        // The fields sit at their fixed offsets of the instance data.
        const auto *data = static_cast<const std::int32_t *>(Host::global().address(kit.ref()))
            + kObjectHeaderSize / 4;
        // The header is kObjectHeaderSize bytes, so dividing by 4 gives the first int32 slot of
        // the fields. Slot 3 holds the time scale 600, slot 7 the quality 512, and slot 13 is 0 at
        // construction.
        QCOMPARE(data[3], 600);
        QCOMPARE(data[7], 512);
        QCOMPARE(data[13], 0);
    }

    void mediaFileList()
    {
        QTEffectMovieKit kit;
        kit.ClearMediaFiles(); // empty list: nothing happens
        QCOMPARE(kit.CountMediaFiles(), 0);
        kit.AddMediaFile(QString()); // nil is ignored
        QCOMPARE(kit.CountMediaFiles(), 0);
        kit.AddMediaFile(QStringLiteral("/tmp/a.jpg"));
        kit.AddMediaFile(QStringLiteral("/tmp/b.jpg"));
        // Each add appends, so the list keeps insertion order and positions 0 and 2 both name
        // a.jpg.
        kit.AddMediaFile(QStringLiteral("/tmp/a.jpg")); // duplicates are counted
        QCOMPARE(kit.CountMediaFiles(), 3);
        QCOMPARE(kit.MediaFile(0), QStringLiteral("/tmp/a.jpg"));
        QCOMPARE(kit.MediaFile(1), QStringLiteral("/tmp/b.jpg"));
        QCOMPARE(kit.MediaFile(2), QStringLiteral("/tmp/a.jpg"));
        // Indexes below 0 or at the count and above return a null string instead of failing.
        QCOMPARE(kit.MediaFile(-1), QString());
        QCOMPARE(kit.MediaFile(3), QString());
        kit.ClearMediaFiles();
        QCOMPARE(kit.CountMediaFiles(), 0);
        QCOMPARE(kit.MediaFile(0), QString());
    }

    void referencesReleasedOnceOnDestruction()
    {
        Host &host = Host::global();
        // The test owns one reference to each new file object and drops it at the end. Every count
        // below includes that 1.
        const PluginRef file = host.newFile(QStringLiteral("/tmp/x.jpg"));
        const PluginRef target = host.newFile(QStringLiteral("/tmp/out.mov"));
        // Calls the plug-in's own entry point directly with the instance address, so the list
        // gains the file object itself rather than a copy made from a path.
        auto add = reinterpret_cast<AddFileProc>(effectMovieBindings()[EffectMember::AddMediaFile]);
        QVERIFY(add);
        QTEffectKit effect;
        {
            QTEffectMovieKit kit;
            add(host.address(kit.ref()), file);
            add(host.address(kit.ref()), file);
            // 1 held by the test + 2 list entries = 3; a duplicate entry holds its own reference.
            QCOMPARE(host.refCount(file), 3);
            // MediaFile hands back a reference of the caller's own.
            QCOMPARE(kit.MediaFile(1), QStringLiteral("/tmp/x.jpg"));
            // The count is back at 3 after the call returns, so reading an entry leaves no extra
            // reference behind.
            QCOMPARE(host.refCount(file), 3);
            QVERIFY(host.setObjectProperty(kit.ref(), QStringLiteral("Target"), target));
            // 1 for the test + 1 held by the Target property.
            QCOMPARE(host.refCount(target), 2);
            kit.setEffect(&effect);
            // The local QTEffectKit holds one reference and the kit's Effect property a second.
            QCOMPARE(host.refCount(effect.ref()), 2);
            // The wrong kind of object is refused by the typed property.
            QVERIFY(!host.setObjectProperty(kit.ref(), QStringLiteral("Effect"), file));
            QCOMPARE(kit.Effect(), effect.ref());
        }
        // Leaving the scope destroys the kit. Each reference it held, both list entries included,
        // is dropped exactly once, leaving only the test's own.
        QCOMPARE(host.refCount(file), 1);
        QCOMPARE(host.refCount(target), 1);
        QCOMPARE(host.refCount(effect.ref()), 1);
        host.release(file);
        host.release(target);
        // The test's release was the last reference, so the object no longer exists.
        QVERIFY(!host.isAlive(file));
        // No host strings remain from the path conversions made by MediaFile and the Target setup.
        QCOMPARE(host.liveStrings(), 0);
    }

    void targetReplacesOld()
    {
        QTEffectMovieKit kit;
        kit.setTarget(QStringLiteral("/tmp/one.mov"));
        const PluginRef first = Host::global().objectProperty(kit.ref(), QStringLiteral("Target"));
        // A count of 1 means the kit holds the only reference and reading the property added none.
        QCOMPARE(Host::global().refCount(first), 1);
        kit.setTarget(QStringLiteral("/tmp/two.mov"));
        // Replacing the target drops the old object's only reference, so it is freed at once.
        QVERIFY(!Host::global().isAlive(first));
        QCOMPARE(kit.Target(), QStringLiteral("/tmp/two.mov"));
        // An empty string clears the target instead of storing an empty path.
        kit.setTarget(QString());
        QCOMPARE(kit.Target(), QString());
    }

    void effectKitConstruction()
    {
        QTEffectKit kit;
        // A fresh kit already owns a live container.
        QVERIFY(kit.Handle() != 0);
        QCOMPARE(kit.Lasterror(), 0);
        const QList<Atom> a = atoms(kit.Handle());
        // A new container starts with three root atoms: two "src " atoms with ids 1 and 2, then
        // one "srcs" atom.
        QCOMPARE(a.size(), 3);
        QCOMPARE(a[0].type, QByteArray("src "));
        QCOMPARE(a[0].id, 1);
        QCOMPARE(a[0].data, QByteArray("srca"));
        QCOMPARE(a[1].type, QByteArray("src "));
        QCOMPARE(a[1].id, 2);
        QCOMPARE(a[1].data, QByteArray("srcb"));
        QCOMPARE(a[2].type, QByteArray("srcs"));
        // Big-endian 2, equal to the number of "src " atoms before it.
        QCOMPARE(a[2].data, QByteArray::fromHex("00000002"));
    }

    void addMethods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("data");
        // The expected id is 1 in every row, because each row adds the first atom of its type.
        QTest::addColumn<int>("atomId");

        QTest::newRow("effect id") << "AddEffectID" << "dslv" << 0.0 << QByteArray("what") << QByteArray("dslv") << 1;
        // Ids shorter than four characters are padded with spaces: "ab" becomes "ab  ".
        QTest::newRow("effect id short") << "AddEffectID" << "ab" << 0.0 << QByteArray("what") << QByteArray("ab  ") << 1;
        // Longer ids keep only their first four characters: "smpte1" becomes "smpt".
        QTest::newRow("effect id long") << "AddEffectID" << "smpte1" << 0.0 << QByteArray("what") << QByteArray("smpt") << 1;
        QTest::newRow("effect id empty") << "AddEffectID" << "" << 0.0 << QByteArray("what") << QByteArray("    ") << 1;
        // A nil id gives the same four spaces as an empty one.
        QTest::newRow("effect id nil") << "AddEffectIDNil" << "" << 0.0 << QByteArray("what") << QByteArray("    ") << 1;
        // A character beyond ASCII is converted to Mac Roman (e with acute accent: 0x8E).
        QTest::newRow("effect id mac roman") << "AddEffectID" << QString::fromUtf8("\xc3\xa9tx") << 0.0
                                             << QByteArray("what") << QByteArray("\x8etx ") << 1;
        QTest::newRow("int16 5") << "AddInt16Value" << "in16" << 5.0 << QByteArray("in16") << QByteArray::fromHex("0005") << 1;
        // Only the low 16 bits are kept: 74565 is 0x12345, stored as 0x2345.
        QTest::newRow("int16 74565") << "AddInt16Value" << "in16" << 74565.0 << QByteArray("in16") << QByteArray::fromHex("2345") << 1;
        // 300 is 0x12C; the one stored byte is 0x2C. The three-letter id is padded to "in8 ".
        QTest::newRow("int8 300") << "AddInt8Value" << "in8" << 300.0 << QByteArray("in8 ") << QByteArray::fromHex("2c") << 1;
        QTest::newRow("int32 -2") << "AddInt32Value" << "in32" << -2.0 << QByteArray("in32") << QByteArray::fromHex("fffffffe") << 1;
        // Stored as 16.16 fixed point: 1.5 × 65536 = 0x18000; -0.25 becomes 0xFFFFC000 in two's
        // complement.
        QTest::newRow("fixed 1.5") << "AddFixedFloatValue" << "fx" << 1.5 << QByteArray("fx  ") << QByteArray::fromHex("00018000") << 1;
        QTest::newRow("fixed -0.25") << "AddFixedFloatValue" << "fx" << -0.25 << QByteArray("fx  ") << QByteArray::fromHex("ffffc000") << 1;
        // Values outside the 16.16 range saturate at the largest or smallest 32-bit value instead
        // of wrapping.
        QTest::newRow("fixed clamps high") << "AddFixedFloatValue" << "fx" << 1e6 << QByteArray("fx  ") << QByteArray::fromHex("7fffffff") << 1;
        QTest::newRow("fixed clamps low") << "AddFixedFloatValue" << "fx" << -1e6 << QByteArray("fx  ") << QByteArray::fromHex("80000000") << 1;
        QTest::newRow("string") << "AddString" << "name" << 0.0 << QByteArray("name") << QByteArray("hello") << 1;
        // A nil string still adds the atom, with no data.
        QTest::newRow("string nil") << "AddStringNil" << "name" << 0.0 << QByteArray("name") << QByteArray() << 1;
        // Offset 2, size 3 of "abcdefg" selects "cde".
        QTest::newRow("memory") << "AddMemory" << "mem " << 0.0 << QByteArray("mem ") << QByteArray("cde") << 1;
    }

    void addMethods()
    {
        QFETCH(QString, method);
        QFETCH(QString, id);
        QFETCH(double, value);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, data);
        QFETCH(int, atomId);

        QTEffectKit kit;
        const PluginRef block = Host::global().newMemoryBlock("abcdefg");
        if (method == "AddEffectID")
            kit.AddEffectID(id);
        else if (method == "AddEffectIDNil")
            kit.AddEffectIDNil();
        else if (method == "AddInt16Value")
            kit.AddInt16Value(id, static_cast<std::int32_t>(value));
        else if (method == "AddInt8Value")
            kit.AddInt8Value(id, static_cast<std::int32_t>(value));
        else if (method == "AddInt32Value")
            kit.AddInt32Value(id, static_cast<std::int32_t>(value));
        else if (method == "AddFixedFloatValue")
            kit.AddFixedFloatValue(id, static_cast<float>(value));
        else if (method == "AddString")
            kit.AddString(id, QStringLiteral("hello"));
        else if (method == "AddStringNil")
            kit.AddStringNil(id);
        else if (method == "AddMemory")
            kit.AddMemory(id, block, 2, 3);
        // The block is released before the atom is checked, so the atom's data must not depend on
        // the block staying alive.
        Host::global().release(block);

        QCOMPARE(kit.Lasterror(), 0);
        const QList<Atom> a = atoms(kit.Handle());
        // The three source atoms + the one added atom = 4.
        QCOMPARE(a.size(), 4);
        // A new type of atom goes after the source atoms.
        const Atom &added = a.last();
        QCOMPARE(added.type, type);
        QCOMPARE(added.id, atomId);
        QCOMPARE(added.data, data);
        // String conversions made for the call leave no live host strings.
        QCOMPARE(Host::global().liveStrings(), 0);
    }

    void secondParameterGetsFreshIdAndGoesFirst()
    {
        QTEffectKit kit;
        kit.AddInt32Value("parm", 1);
        // Adding the same type twice gives the second atom a fresh id 2 and places it ahead of id
        // 1, as the checks below show.
        kit.AddInt32Value("parm", 2);
        const QList<Atom> a = atoms(kit.Handle());
        // 3 source atoms + 2 "parm" atoms = 5.
        QCOMPARE(a.size(), 5);
        QCOMPARE(a[3].type, QByteArray("parm"));
        QCOMPARE(a[3].data, QByteArray::fromHex("00000002"));
        QCOMPARE(a[3].id, 2);
        QCOMPARE(a[4].id, 1);
        // A second effect id never replaces the first 'what' atom.
        kit.AddEffectID("dslv");
        kit.AddEffectID("smpt");
        // The duplicate "what" atom is refused and the error is left in Lasterror.
        QCOMPARE(kit.Lasterror(), int(media::kDuplicateAtomTypeAndIDErr));
        const QList<Atom> b = atoms(kit.Handle());
        QCOMPARE(b.last().data, QByteArray("dslv"));
    }

    void fixedRange()
    {
        QTEffectKit kit;
        // The values are stored in argument order, not sorted, even though 0.5 > -2.0.
        kit.AddFixedFloatValueRange("rnge", 0.5f, -2.0f);
        QCOMPARE(kit.Lasterror(), 0);
        const QList<Atom> top = atoms(kit.Handle());
        QCOMPARE(top.last().type, QByteArray("rnge"));
        QCOMPARE(top.last().id, 1);
        // The "rnge" parent carries no data of its own; its values live in the two children.
        QCOMPARE(top.last().data, QByteArray());
        const QList<Atom> kids = atoms(kit.Handle(), top.size());
        QCOMPARE(kids.size(), 2);
        QCOMPARE(kids[0].type, QByteArray("twnt"));
        QCOMPARE(kids[0].data, QByteArray::fromHex("00000003"));
        QCOMPARE(kids[1].type, QByteArray("data"));
        // Two 16.16 values back to back: 0.5 is 0x00008000 and -2.0 is 0xFFFE0000.
        QCOMPARE(kids[1].data, QByteArray::fromHex("00008000fffe0000"));
        // The parent of that type and id 1 exists now: a second range fails at the parent.
        kit.AddFixedFloatValueRange("rnge", 1.0f, 2.0f);
        QCOMPARE(kit.Lasterror(), int(media::kDuplicateAtomTypeAndIDErr));
    }

    void addMemoryRefusesBadRanges_data()
    {
        QTest::addColumn<bool>("nilBlock");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::newRow("nil block") << true << 0 << 1;
        QTest::newRow("negative offset") << false << -1 << 2;
        QTest::newRow("negative size") << false << 0 << -1;
        // 5 + 3 = 8 runs past the end of the "abcdefg" block.
        QTest::newRow("past the end") << false << 5 << 3;
        // Added in 32-bit signed arithmetic, this sum would overflow, so the range must be refused
        // without relying on that addition.
        QTest::newRow("overflowing sum") << false << 0x7fffffff << 0x7fffffff;
    }

    void addMemoryRefusesBadRanges()
    {
        QFETCH(bool, nilBlock);
        QFETCH(int, offset);
        QFETCH(int, size);
        QTEffectKit kit;
        const PluginRef block = nilBlock ? 0 : Host::global().newMemoryBlock("abcdefg");
        kit.AddMemory("mem ", block, offset, size);
        QCOMPARE(kit.Lasterror(), -50);
        // Every refused range leaves the container at its three source atoms.
        QCOMPARE(atoms(kit.Handle()).size(), 3);
        Host::global().release(block);
    }

    void closeDisposesOnce()
    {
        QTEffectKit kit;
        const std::int32_t handle = kit.Handle();
        kit.AddEffectID("dslv");
        kit.Close();
        // Close disposes the container and zeroes the handle.
        QCOMPARE(kit.Handle(), 0);
        QCOMPARE(kit.Lasterror(), 0);
        // The container behind the old handle is gone, not just the kit's copy of the handle.
        QVERIFY(!media::atomContainerFromHandle(static_cast<media::QTAtomContainer>(handle)));
        kit.AddInt32Value("parm", 1);
        // A method called on a closed kit reports -1 instead of touching a freed container.
        QCOMPARE(kit.Lasterror(), -1);
        // A further Close leaves Lasterror as it was.
        kit.Close();
        QCOMPARE(kit.Lasterror(), -1);
        QCOMPARE(kit.Handle(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEffectKits)
#include "test_effectkits.moc"
