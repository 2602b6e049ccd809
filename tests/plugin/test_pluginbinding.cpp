// Binding the movie assembler at start-up: the real plug-in binds all 18 members;
// a missing or broken plug-in is reported by name and nothing crashes.

#include "platform/pluginhost/EffectKits.h"
#include "tests/support/HostileFiles.h"

#include <QtTest>

using namespace pluginhost;

class TestPluginBinding : public QObject {
    Q_OBJECT
private slots:
    // A good bind must set r.ok with an empty message, mark bindings.bound, and fill every one of
    // the kEffectMemberCount slots; a null slot prints its key from kEffectMemberKeys, so the
    // failing member names itself.
    void realPluginBindsEveryMember()
    {
        // A fresh Host for each slot keeps members and problems from one bind out of the others.
        Host host;
        EffectMovieBindings bindings;
        // The folder comes from a compile-time definition, so the test loads the plug-in the build
        // produced.
        const BindResult r = bindEffectMovie(host, QStringLiteral(TRELVANE_BIN_DIR), bindings);
        // On failure, QVERIFY2 prints r.message(), which is the same text start-up would show.
        QVERIFY2(r.ok, qPrintable(r.message()));
        QVERIFY(r.message().isEmpty());
        QVERIFY(bindings.bound);
        for (int i = 0; i < kEffectMemberCount; ++i)
            QVERIFY2(bindings.members[i], kEffectMemberKeys[i]);
        // Constructor and destructor are reached by their keys too.
        QCOMPARE(bindings[EffectMember::MovieInit], host.member("QTEffectMovieKit.__init"));
        // Binding the real plug-in records no problems on the host, whereas
        // badRecordsAreNotRegistered expects three.
        QVERIFY(host.problems().isEmpty());
        // Keys compare without regard to letter case; unknown keys give nothing.
        QCOMPARE(host.member("qteffectmoviekit.run"), bindings[EffectMember::Run]);
        // The class is known here, but a member it does not have still gives a null pointer.
        QVERIFY(!host.member("QTEffectMovieKit.Fly"));
    }

    // Each row gives a folder or a keyword that brokenPlugins turns into a prepared temporary
    // folder, the key expected in r.missing, and a piece of text that r.reason must contain.
    void brokenPlugins_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("reasonPart");
        const QString bad = QStringLiteral(BAD_PLUGIN_DIR);
        // An empty folder becomes an empty temporary folder, so the library file does not exist at
        // all.
        QTest::newRow("no plug-in file") << QString() << "libeffectmovie.so" << "does not exist";
        QTest::newRow("not a library") << QStringLiteral("garbage") << "libeffectmovie.so" << "could not be loaded";
        // A partial copy of the real plug-in: refused before it is loaded.
        QTest::newRow("cut after its header") << QStringLiteral("cut:200") << "libeffectmovie.so"
                                              << "cut short";
        // 20000 bytes end inside the code segment (it starts at 12 KB and is larger).
        QTest::newRow("cut inside its code") << QStringLiteral("cut:20000") << "libeffectmovie.so"
                                             << "cut short";
        // No regular file: refused before the loader could wait on it for good.
        for (const testtools::HostileRow &row : testtools::kHostileRows)
            if (row.kind != testtools::Hostile::Oversize)
                QTest::newRow(row.name) << QStringLiteral("hostile:") + row.name << "libeffectmovie.so"
                                        << "the file cannot be read";
        // These last three rows use real folders under BAD_PLUGIN_DIR, and the reported key moves
        // from the library file to the failing member or class record.
        QTest::newRow("no entry point") << bad + "/badplugin_noentry" << "libeffectmovie.so" << "PluginMain";
        QTest::newRow("missing member") << bad + "/badplugin_missingmember"
                                        << "QTEffectKit.AddString(id as string, value as string)" << "does not offer";
        QTest::newRow("bad class records") << bad + "/badplugin_badrecord" << "QTEffectKit.__init"
                                           << "outside the instance data";
    }

    // Keyword folders are replaced by the temporary folder with the matching library file written
    // into it; any other folder is used as given.
    void brokenPlugins()
    {
        QFETCH(QString, folder);
        QFETCH(QString, missing);
        QFETCH(QString, reasonPart);
        // The temporary folder and its files live until the slot returns, so they exist for the
        // whole bind.
        QTemporaryDir temp;
        if (folder.isEmpty()) {
            folder = temp.path();
        } else if (folder == QLatin1String("garbage")) {
            folder = temp.path();
            QFile f(folder + QStringLiteral("/libeffectmovie.so"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not a shared library");
        } else if (folder.startsWith(QLatin1String("cut:"))) {
            // For "cut:N", the real library is read whole and only its first N bytes are written;
            // "cut:200" keeps 200 bytes.
            QFile real(QStringLiteral(TRELVANE_BIN_DIR "/libeffectmovie.so"));
            QVERIFY(real.open(QIODevice::ReadOnly));
            const QByteArray whole = real.readAll();
            const QString how = folder.mid(4);
            // toLongLong gives 0 for text it cannot parse.
            const qsizetype keep = how.toLongLong();
            folder = temp.path();
            QFile f(folder + QStringLiteral("/libeffectmovie.so"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // If the real file were shorter than keep, left() would return the whole file, write
            // would return fewer than keep bytes, and this comparison would fail.
            QCOMPARE(f.write(whole.left(keep)), keep);
        }
        // This loop runs for every row, but it matches only while folder still holds "hostile:"
        // plus a row name, because the earlier branches have already replaced their keywords with
        // a path.
        for (const testtools::HostileRow &row : testtools::kHostileRows) {
            if (folder == QStringLiteral("hostile:") + row.name) {
                folder = temp.path();
                QVERIFY(testtools::makeHostileEntry(row.kind, folder + QStringLiteral("/libeffectmovie.so")));
            }
        }
        // The watchdog is set on the library path before the bind, so blocked() afterwards tells
        // whether the loader waited on that path.
        testtools::FifoWatchdog watchdog(folder + QStringLiteral("/libeffectmovie.so"));
        Host host;
        EffectMovieBindings bindings;
        const BindResult r = bindEffectMovie(host, folder, bindings);
        QVERIFY2(!watchdog.blocked(), "the loader waited on a FIFO");
        // Every failure must leave the bindings unbound with their slots null, name the missing
        // key, and build a message that holds both that key and "switched off".
        QVERIFY(!r.ok);
        QVERIFY(!bindings.bound);
        QVERIFY(!bindings[EffectMember::EffectInit]);
        QCOMPARE(r.missing, missing);
        QVERIFY2(r.reason.contains(reasonPart), qPrintable(r.reason));
        QVERIFY(r.message().contains(missing));
        QVERIFY(r.message().contains(QStringLiteral("switched off")));
    }

    // The bind result is ignored here because brokenPlugins checks it; this slot checks what the
    // host keeps: neither class is registered, newObject gives 0, and a subclass of the refused
    // class cannot be defined.
    void badRecordsAreNotRegistered()
    {
        Host host;
        EffectMovieBindings bindings;
        bindEffectMovie(host, QStringLiteral(BAD_PLUGIN_DIR "/badplugin_badrecord"), bindings);
        QVERIFY(!host.hasClass("QTEffectKit"));
        QVERIFY(!host.hasClass("QTEffectMovieKit"));
        QCOMPARE(host.problems().size(), 3); // property outside, wrong format, no record
        QCOMPARE(host.newObject("QTEffectMovieKit"), 0u);
        QVERIFY(!host.defineSubclass("MyQTEffectMovieKit", "QTEffectMovieKit", {}));
    }

    // No Host is made here, so this shows the state of kits that nothing has bound: setters and
    // Run do nothing, and getters give 0 or kNotBound.
    void withoutBindingEverythingIsNil()
    {
        // This program never bound the plug-in: the facades are nil and harmless.
        QVERIFY(!movieMakingAvailable());
        MyQTEffectMovieKit kit;
        QVERIFY(kit.isNil());
        kit.setStillDuration(3000);
        kit.AddMediaFile(QStringLiteral("/tmp/a.jpg"));
        kit.setTarget(QStringLiteral("/tmp/out.mov"));
        kit.Run();
        QCOMPARE(kit.CountMediaFiles(), 0);
        QCOMPARE(kit.StillDuration(), 0);
        QCOMPARE(kit.Lasterror(), kNotBound);
        QTEffectKit effect;
        QVERIFY(effect.isNil());
        effect.AddEffectID("dslv");
        QCOMPARE(effect.Handle(), 0);
        QCOMPARE(effect.Lasterror(), kNotBound);
    }

    // The converted string is a second live string alongside the original, so two are counted
    // until both are released.
    void stringConversionToMacRoman()
    {
        Host host;
        PluginString *s = host.newString(QString::fromUtf8("a\xc3\xa9\xe2\x80\xa2\xe2\x82\xac\xe4\xb8\xad"));
        PluginString *mac = host.convertString(s, pluginabi::kEncodingMacRoman);
        QVERIFY(mac);
        QCOMPARE(QByteArray(mac->bytes, mac->length), QByteArray("a\x8e\xa5\xdb?"));
        QCOMPARE(host.liveStrings(), 2);
        host.releaseString(mac);
        host.releaseString(s);
        host.releaseString(s); // a second release of a freed string is ignored
        QCOMPARE(host.liveStrings(), 0);
        // A null string gives a null result rather than a converted one.
        QVERIFY(!host.convertString(nullptr, pluginabi::kEncodingMacRoman));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestPluginBinding)
#include "test_pluginbinding.moc"
