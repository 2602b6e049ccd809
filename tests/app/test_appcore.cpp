// File types, path resolution and project pictures.

#include "app/core/FileTypes.h"
#include "app/core/GetFolderItemModule.h"
#include "app/core/ProjectPictures.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QtTest>

namespace {

// Writes bytes to a new or truncated file; a failed QVERIFY returns only from this helper, so the
// calling test still runs on.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each private slot is a test; a slot ending in _data feeds rows to the slot of the same name.
class TestAppCore : public QObject {
    Q_OBJECT
private slots:
    // Each row: the name asked for, then the registered name, extension list, Mac type and creator
    // expected back.
    void fileTypesByName_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QString>("macType");
        QTest::addColumn<QString>("macCreator");
        QTest::newRow("anytype") << "anytype"
                                 << "anytype"
                                 << "*.*"
                                 << "????"
                                 << "????";
        QTest::newRow("jpeg") << "image/jpeg"
                              << "image/jpeg"
                              << ".jfif;.jpe;.jpeg;.jpg"
                              << "JPEG"
                              << "prvw";
        // Asked in capitals, found anyway: lookup ignores case.
        QTest::newRow("gif") << "IMAGE/GIF"
                             << "image/gif"
                             << ".gif"
                             << "GIFf"
                             << "prvw";
        QTest::newRow("png") << "image/png"
                             << "image/png"
                             << ".png"
                             << "PNGf"
                             << "prvw";
        QTest::newRow("folder") << "special/folder"
                                << "special/folder"
                                << ""
                                << "fold"
                                << "MACS";
        QTest::newRow("tiff") << "image/tiff"
                              << "image/tiff"
                              << ".jfx;.tif;.tiff"
                              << "TIFF"
                              << "????";
        // Asked as any/image, returned as any/Image: the registered spelling comes back; its list
        // repeats .jpg, which dialogFilters shows collapsing.
        QTest::newRow("any image, other case") << "any/image"
                                               << "any/Image"
                                               << ".jpg;.jpg;.gif;*.*"
                                               << "????"
                                               << "????";
        QTest::newRow("text") << "text"
                              << "text"
                              << "*.txt"
                              << "????"
                              << "????";
    }
    void fileTypesByName()
    {
        QFETCH(QString, asked);
        const FileType *type = FileTypes::Find(asked);
        // Find gives null for an unknown name, so the pointer is checked before the QTEST lines
        // read it.
        QVERIFY(type);
        QTEST(type->Name, "name");
        QTEST(type->Extensions, "extensions");
        QTEST(type->MacType, "macType");
        QTEST(type->MacCreator, "macCreator");
    }

    void fileTypesRegistry()
    {
        // Types stay in registration order, eight of them, with no duplicate after the second
        // Initialize.
        FileTypes::Initialize();
        FileTypes::Initialize(); // a second registration changes nothing
        QStringList names;
        for (const FileType &t : FileTypes::Registered())
            names << t.Name;
        QCOMPARE(names,
            (QStringList { "anytype", "image/jpeg", "image/gif", "image/png", "special/folder", "image/tiff",
                "any/Image", "text" }));
        // An unregistered type is not found.
        QVERIFY(!FileTypes::Find("image/bmp"));
    }

    // Type by extension, ignoring case; .jfif and .jfx join jpeg and tiff; an unknown or missing
    // extension gives anytype, and any folder is special/folder whatever its name.
    void fileTypeOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("type");
        QTest::newRow("jpg") << "a.jpg" << false << "image/jpeg";
        QTest::newRow("JPEG capitals") << "B.JPEG" << false << "image/jpeg";
        QTest::newRow("jfif") << "c.jfif" << false << "image/jpeg";
        QTest::newRow("gif") << "d.gif" << false << "image/gif";
        QTest::newRow("png") << "e.png" << false << "image/png";
        QTest::newRow("tif") << "f.tif" << false << "image/tiff";
        QTest::newRow("jfx") << "g.jfx" << false << "image/tiff";
        QTest::newRow("txt") << "notes.txt" << false << "text";
        QTest::newRow("mp3 is any file") << "song.mp3" << false << "anytype";
        QTest::newRow("no extension") << "README" << false << "anytype";
        QTest::newRow("folder") << "pictures" << true << "special/folder";
        QTest::newRow("folder named like a picture") << "x.jpg" << true << "special/folder";
    }
    void fileTypeOfFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        // A fresh folder per row makes the item really a file or a folder on disk.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            touch(path);
        QTEST(FolderItem(path).Type(), "type");
        // A file must also match the type it reports; a default FolderItem reports an empty type.
        QVERIFY(FileTypes::Matches(FolderItem(path).Type(), FolderItem(path)));
        QVERIFY(FolderItem().Type().isEmpty());
    }

    void dropKinds()
    {
        // One real png and the fixture folder itself serve as the items.
        QTemporaryDir dir;
        touch(dir.filePath("a.png"));
        const FolderItem png(dir.filePath("a.png"));
        const FolderItem folder(dir.path());
        QVERIFY(FileTypes::Matches("image/png", png));
        QVERIFY(!FileTypes::Matches("image/jpeg", png));
        QVERIFY(!FileTypes::Matches("special/folder", png));
        QVERIFY(FileTypes::Matches("special/folder", folder));
        // anytype takes files only: a folder does not match it.
        QVERIFY(!FileTypes::Matches("anytype", folder));
        QVERIFY(FileTypes::Matches("any/Image", png)); // any file passes
        // An unknown type name matches nothing.
        QVERIFY(!FileTypes::Matches("no such type", png));
    }

    // One filter per type, captioned with its name; each .ext becomes *.ext and *.* becomes *.
    void dialogFilters()
    {
        auto jpeg = FileTypes::DialogFilters("image/jpeg");
        QCOMPARE(jpeg.size(), 1);
        QCOMPARE(jpeg[0].caption, QStringLiteral("image/jpeg"));
        QCOMPARE(jpeg[0].patterns, (QStringList { "*.jfif", "*.jpe", "*.jpeg", "*.jpg" }));
        // Trace: .jpg;.jpg;.gif;*.* gives *.jpg, *.gif, * with the repeated pattern dropped;
        // any/image is also found despite its case.
        QCOMPARE(FileTypes::DialogFilters("any/image")[0].patterns, (QStringList { "*.jpg", "*.gif", "*" }));
        QCOMPARE(FileTypes::DialogFilters("anytype")[0].patterns, QStringList { "*" });
        QCOMPARE(FileTypes::DialogFilters("TEXT")[0].patterns, QStringList { "*.txt" });
        // A folder type and an unknown name give no filter at all.
        QVERIFY(FileTypes::DialogFilters("special/folder").isEmpty());
        QVERIFY(FileTypes::DialogFilters("nothing").isEmpty());
    }

    // A missing last part still resolves, but a missing folder, a file used as a folder, or a
    // relative, empty, root-only or colon-separated path gives no item.
    void pathResolution_data()
    {
        QTest::addColumn<QString>("relative"); // below the fixture folder, or an absolute path with "@"
        QTest::addColumn<QString>("expected"); // "" for none, else below the fixture folder
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file") << "dir/file.jpg"
                                       << "dir/file.jpg" << true;
        QTest::newRow("missing file in existing folder") << "dir/new.brqss"
                                                         << "dir/new.brqss" << false;
        QTest::newRow("missing folder") << "nodir/file.jpg"
                                        << "" << false;
        QTest::newRow("folder itself") << "dir"
                                       << "dir" << true;
        QTest::newRow("trailing slash") << "dir/"
                                        << "dir" << true;
        // No item although the path would simplify to an existing file; through an existing folder
        // the same path resolves.
        QTest::newRow("dot-dot through a missing folder") << "nodir/../dir/file.jpg"
                                                          << "" << false;
        QTest::newRow("dot-dot through an existing folder") << "dir/../dir/file.jpg"
                                                            << "dir/file.jpg" << true;
        QTest::newRow("file as folder") << "dir/file.jpg/x"
                                        << "" << false;
        QTest::newRow("relative path") << "@dir/file.jpg"
                                       << "" << false;
        QTest::newRow("empty") << "@"
                               << "" << false;
        QTest::newRow("root") << "@/"
                              << "" << false;
        QTest::newRow("colon path") << "@Macintosh HD:Users:x.jpg"
                                    << "" << false;
    }
    void pathResolution()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("dir"));
        touch(dir.filePath("dir/file.jpg"));
        // Other rows sit under the fixture: dir/ becomes <fixture>/dir/ and must come back as
        // <fixture>/dir without the slash.
        const QString path = relative.startsWith('@') ? relative.mid(1) : dir.path() + '/' + relative;
        const FolderItem f = GetFolderItemModule::GetFolderItemFromAbsolutePath(path);
        // An empty expectation means a null item; otherwise both the absolute path and existence
        // are compared.
        if (expected.isEmpty()) {
            QVERIFY(f.isNull());
        } else {
            QCOMPARE(f.AbsolutePath(), dir.filePath(expected));
            QCOMPARE(f.Exists(), exists);
        }
    }

    void pathOnRootFolder()
    {
        // Depends on /tmp existing; a path of one part directly under root resolves to a folder.
        const FolderItem f = GetFolderItemModule::GetFolderItemFromAbsolutePath("/tmp");
        QCOMPARE(f.AbsolutePath(), QStringLiteral("/tmp"));
        QVERIFY(f.Directory());
    }

    void projectPictureLoadsOnceFileIsThere()
    {
        // Scripted services stand in for the real ones until the test ends; the pictures are
        // looked up in a Resources folder next to the application folder.
        ui::ScopedScriptedUi ui;
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("bin"));
        ui->appFolder = root.filePath("bin");
        // The second argument is the Transparent flag the loaded picture gets: 1 here, 0 for
        // opaque below.
        ProjectPicture picture("logo.png", true);

        // No Resources folder, then no file, then a file that is no picture.
        QVERIFY(!picture.get());
        QVERIFY(QDir(root.path()).mkdir("Resources"));
        QCOMPARE(ProjectPicture::ResourcesFolder(), root.filePath("Resources"));
        // A failure is not cached: each get tries again, which is how the later load succeeds.
        QVERIFY(!picture.get());
        touch(root.filePath("Resources/logo.png"), "not a picture");
        QVERIFY(!picture.get());

        // An 8 by 6 red picture gives a real file to load.
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(root.filePath("Resources/logo.png")));
        const PicturePtr first = picture.get();
        QVERIFY(first);
        QCOMPARE(first->Width(), 8);
        QCOMPARE(first->Transparent, 1);
        // Cached: the same object, and the file is not read again.
        first->Transparent = 0;
        QVERIFY(QFile::remove(root.filePath("Resources/logo.png")));
        QCOMPARE(picture.get().get(), first.get());
        QCOMPARE(first->Transparent, 0);

        ProjectPicture opaque("opaque.png", false);
        QVERIFY(img.save(root.filePath("Resources/opaque.png")));
        QCOMPARE(opaque.get()->Transparent, 0);
    }

    void shippedProjectPictures_data()
    {
        // Accessors go through a void * column and are cast back in the test, since the column
        // holds a plain pointer type.
        QTest::addColumn<void *>("accessor");
        QTest::addColumn<int>("transparent");
        using Fn = PicturePtr (*)();
        auto row = [](const char *name, Fn fn, int transparent) {
            QTest::newRow(name) << reinterpret_cast<void *>(fn) << transparent;
        };
        row("BARadvanced", BARadvanced, 1);
        row("BARfolder1", BARfolder1, 0);
        row("BARhelp", BARhelp, 0);
        row("BARpage", BARpage, 0);
        row("BARsave", BARsave, 0);
        row("trllogo", trllogo, 1);
        row("audioImage", audioImage, 0);
        row("CreateImage", CreateImage, 0);
        row("ImageImage", ImageImage, 0);
        row("Barremove", Barremove, 1);
        row("Barfolderadd", Barfolderadd, 1);
        row("Baradd", Baradd, 1);
        row("Barduplicateadd", Barduplicateadd, 1);
        row("BarcolorAdd", BarcolorAdd, 1);
        row("smBRQLogo", smBRQLogo, 1);
    }
    void shippedProjectPictures()
    {
        QFETCH(void *, accessor);
        QFETCH(int, transparent);
        ui::ScopedScriptedUi ui;
        ui->appFolder = TRELVANE_BIN_DIR; // build/bin; the pictures are in build/Resources
        auto fn = reinterpret_cast<PicturePtr (*)()>(accessor);
        const PicturePtr pic = fn();
        QVERIFY(pic);
        // Each shipped picture loads with both sides at least 16 pixels and the expected
        // Transparent flag.
        QVERIFY(pic->Width() >= 16 && pic->Height() >= 16);
        QCOMPARE(pic->Transparent, transparent);
        // A second call returns the very same object.
        QCOMPARE(fn().get(), pic.get());
    }
};

// A main without a GUI application runs every slot; the moc include adds the meta-code for this
// file's Q_OBJECT class.
QTEST_GUILESS_MAIN(TestAppCore)
#include "test_appcore.moc"
