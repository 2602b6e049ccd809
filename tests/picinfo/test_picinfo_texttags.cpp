// Text-tag expansion: order, repeated tags, letter case, what is read from the
// file and when, and the failure messages.

#include "JpegBuilder.h"
#include "app/core/Prefs.h"
#include "picinfo/TextTags.h"
#include "platform/ui/ScriptedUiServices.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace jpegbuild;

namespace {

// A decodable 30 x 20 JPEG with EXIF (Make, Model, Artist) and IPTC (Caption)
// segments put in right after the start-of-image marker.
bool writePhoto(const QString &path)
{
    // The pixels are encoded by Qt first, so the picture still decodes once the metadata segments
    // are spliced in; its 30 x 20 size is what the width and height rows expect.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG"))
            return false;
    }
    Tiff t(true);
    // Make (0x010F) and Model (0x0110) give the "Acme" and "Tester" values, while the Artist value
    // (0x013B) is itself a text tag, used to show that metadata values are not expanded a second
    // time.
    t.writeIfd(
        { t.ascii(0x010F, "Acme"), t.ascii(0x0110, "Tester"), t.ascii(0x013B, "<!--FerrowFileName-->") });
    // 0x0404 is the Photoshop resource that holds IPTC data, and record 2 dataset 0x78 is the
    // caption, so "At dawn" is what the Caption key must return.
    const QByteArray metadata
        = app1Exif(t.bytes) + app13(resource(0x0404, iptcBlock({ { 2, 0x78, "At dawn" } })));
    QFile f(path);
    // The first two encoded bytes are the start-of-image marker. Everything else follows the
    // metadata. The write counts as done only if the file opens and a nonzero number of bytes is
    // written.
    return f.open(QIODevice::WriteOnly) && f.write(encoded.left(2) + metadata + encoded.mid(2)) > 0;
}

// Wraps the standard sources so that each row can check how often the picture was opened and how
// often metadata was read. The lambdas capture this, so a Counting must outlive every use of the
// Sources it returns.
struct Counting {
    int opens = 0;
    int reads = 0;
    texttags::Sources sources()
    {
        const texttags::Sources standard = texttags::Sources::standard();
        texttags::Sources s;
        s.openPicture = [this, standard](const QString &path) {
            ++opens;
            return standard.openPicture(path);
        };
        s.readMetadata = [this, standard](const FolderItem &file) {
            ++reads;
            return standard.readMetadata(file);
        };
        return s;
    }
};

} // namespace

// The three test files live in dir for the whole run. Their paths are set once in initTestCase and
// shared by every row.
class TestPicinfoTextTags : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString photo, oddName, unreadable;

    // Turns the {size}, {type} and {date} placeholders in an expected string into this file's real
    // values, which depend on the encoder and the file system. The birth time falls back to the
    // modification time where the file system records none.
    QString fill(QString text, const QString &path) const
    {
        const QFileInfo info(path);
        const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        text.replace(QLatin1String("{size}"), texttags::formatFileSize(info.size()));
        text.replace(QLatin1String("{type}"), FolderItem(path).Type());
        text.replace(QLatin1String("{date}"), QLocale().toString(born.date(), QLocale::LongFormat));
        return text;
    }

private slots:
    void initTestCase()
    {
        photo = dir.filePath(QStringLiteral("pic.jpg"));
        // A copy of the photo whose file name holds the size tag. It shows that a tag inside an
        // inserted file name is expanded by a later step.
        oddName = dir.filePath(QStringLiteral("a<!--FerrowFileSize-->b.jpg"));
        unreadable = dir.filePath(QStringLiteral("bad.jpg"));
        QVERIFY(writePhoto(photo));
        QVERIFY(QFile::copy(photo, oddName));
        QFile bad(unreadable);
        QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a picture at all") > 0);
    }

    void expand_data()
    {
        // Kind 3 passes a default FolderItem, for a text with no file behind it.
        QTest::addColumn<int>("fileKind"); // 0 photo, 1 odd name, 2 unreadable, 3 no file
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("no tags") << 0 << "Hello <world> -->"
                                 << "Hello <world> -->" << 0 << 0 << none;
        QTest::newRow("name, repeated, other case") << 0 << "<!--FerrowFileName--> / <!--ferrowFILEname-->"
                                                    << "pic.jpg / pic.jpg" << 0 << 0 << none;
        QTest::newRow("size") << 0 << "<!--FerrowFileSize-->"
                              << "{size}" << 0 << 0 << none;
        QTest::newRow("type") << 0 << "[<!--FerrowFileType-->]"
                              << "[{type}]" << 0 << 0 << none;
        QTest::newRow("creation date") << 0 << "<!--FerrowCreationDate-->"
                                       << "{date}" << 0 << 0 << none;
        // Image sizes need the picture opened once. Name, size, type and date tags need neither an
        // open nor a metadata read.
        QTest::newRow("height only") << 0 << "h=<!--FerrowImgHeight-->"
                                     << "h=20" << 1 << 0 << none;
        // Two width tags, one of them in lower case, and a height tag still share a single
        // opening.
        QTest::newRow("both sizes, one opening")
            << 0 << "<!--FerrowImgWidth-->x<!--FerrowImgHeight--> <!--ferrowimgwidth-->"
            << "30x20 30" << 1 << 0 << none;
        QTest::newRow("EXIF and IPTC keys")
            << 0 << "<!--EXIF...Make--> <!--exif...MODEL-->: <!--EXIF...Caption-->"
            << "Acme Tester: At dawn" << 0 << 1 << none;
        QTest::newRow("missing key stays") << 0 << "<!--EXIF...Lens--> <!--EXIF...Make-->"
                                           << "<!--EXIF...Lens--> Acme" << 0 << 1 << none;
        // The prefix alone, without its closing marker, still triggers one metadata read, even
        // though nothing is replaced.
        QTest::newRow("prefix alone reads") << 0 << "<!--EXIF...Make"
                                            << "<!--EXIF...Make" << 0 << 1 << none;
        QTest::newRow("metadata value not expanded again") << 0 << "<!--EXIF...Artist-->"
                                                           << "<!--FerrowFileName-->" << 0 << 1 << none;
        // Expected "a{size}b.jpg": the name is inserted first and the size step then finds the tag
        // inside it.
        QTest::newRow("name holding a later tag") << 1 << "<!--FerrowFileName-->"
                                                  << "a{size}b.jpg" << 0 << 0 << none;
        QTest::newRow("all in order")
            << 0 << "<!--FerrowFileName--> <!--FerrowImgWidth--> <!--EXIF...Model--> <!--FerrowFileSize-->"
            << "pic.jpg 30 Tester {size}" << 1 << 1 << none;
        // The failed open happens once and gives one message. Each width or height tag then
        // becomes empty, so three image tags collapse to "bad.jpg x".
        QTest::newRow("unreadable picture")
            << 2 << "<!--FerrowFileName--> <!--FerrowImgWidth-->x<!--FerrowImgHeight--><!--FerrowImgHeight-->"
            << "bad.jpg x" << 1 << 0 << QStringList { QStringLiteral("unable to open picture") };
        // A failed open does not stop the metadata read; the EXIF tag stays as written because no
        // Make value is found.
        QTest::newRow("unreadable picture, metadata")
            << 2 << "<!--FerrowImgWidth-->|<!--EXIF...Make-->"
            << "|<!--EXIF...Make-->" << 1 << 1 << QStringList { QStringLiteral("unable to open picture") };
        // Without a file the metadata tag stays as written, with no open, no read and no message.
        QTest::newRow("no file, metadata tag") << 3 << "<!--EXIF...Make-->"
                                               << "<!--EXIF...Make-->" << 0 << 0 << none;
    }
    void expand()
    {
        QFETCH(int, fileKind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, opens);
        QFETCH(int, reads);
        QFETCH(QStringList, messages);
        ui::ScopedScriptedUi ui;
        const QString path = fileKind == 0 ? photo
            : fileKind == 1                ? oddName
            : fileKind == 2                ? unreadable
                                           : QString();
        const FolderItem file = path.isEmpty() ? FolderItem() : FolderItem(path);
        Counting counting;
        // The expected text goes through fill so that its placeholders match the file at hand.
        // With no file the row holds no placeholders, so nothing changes.
        QCOMPARE(texttags::expand(file, text, counting.sources()), fill(expected, path));
        QCOMPARE(counting.opens, opens);
        QCOMPARE(counting.reads, reads);
        QCOMPARE(ui->messages, messages);
    }

    // Sizes are always shown in kb, rounded to at most two decimals with trailing zeros dropped.
    // For example, 1000 / 1024 = 0.977 gives 0.98, and 5242890 / 1024 = 5120.0098 gives 5120.01.
    void fileSize()
    {
        QCOMPARE(texttags::formatFileSize(1536), QStringLiteral("1.5 kb"));
        QCOMPARE(texttags::formatFileSize(1024), QStringLiteral("1 kb"));
        QCOMPARE(texttags::formatFileSize(512), QStringLiteral("0.5 kb"));
        QCOMPARE(texttags::formatFileSize(1000), QStringLiteral("0.98 kb"));
        QCOMPARE(texttags::formatFileSize(0), QStringLiteral("0 kb"));
        QCOMPARE(texttags::formatFileSize(5 * 1024 * 1024 + 10), QStringLiteral("5120.01 kb"));
    }

    void createNewDesc()
    {
        ui::ScopedScriptedUi ui;
        const QString text
            = QStringLiteral("<!--FerrowImgWidth-->/<!--FerrowImgHeight--> <!--EXIF...Model-->");
        QCOMPARE(Prefs.CreateNewDesc(FolderItem(photo), text), QStringLiteral("30/20 Tester"));
        QCOMPARE(Prefs.CreateNewDesc(FolderItem(photo), QStringLiteral("plain")), QStringLiteral("plain"));
        QVERIFY(ui->messages.isEmpty());
    }

    // Each row must make CreateNewDesc return an empty string with exactly one message. The rows
    // cover a null file with name or image-size tags, and a named but absent file with date or
    // metadata tags.
    void createNewDescFailures_data()
    {
        QTest::addColumn<bool>("nullFile");
        QTest::addColumn<QString>("text");
        QTest::newRow("no file, name tag") << true << "x <!--FerrowFileName-->";
        QTest::newRow("no file, size tag") << true << "<!--FerrowImgWidth-->";
        QTest::newRow("missing file, date tag") << false << "<!--FerrowCreationDate-->";
        QTest::newRow("missing file, metadata tag") << false << "<!--EXIF...Make-->";
    }
    void createNewDescFailures()
    {
        QFETCH(bool, nullFile);
        QFETCH(QString, text);
        ui::ScopedScriptedUi ui;
        // gone.jpg is never written, so the item names a file that does not exist.
        const FolderItem file
            = nullFile ? FolderItem() : FolderItem(dir.filePath(QStringLiteral("gone.jpg")));
        QCOMPARE(Prefs.CreateNewDesc(file, text), QString());
        QCOMPARE(ui->messages, QStringList { QStringLiteral("Error in CreateNewDesc") });
    }
};

QTEST_MAIN(TestPicinfoTextTags)
#include "test_picinfo_texttags.moc"
