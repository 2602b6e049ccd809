// A frame's picture: decoded no larger than the frame needs, turned upright at
// that size, and placed exactly where the full-size picture would go; a JPEG
// that is cut off anywhere is never taken for a whole picture.

#include "platform/picture/PictureFiles.h"
#include "slideshow/FrameGeometry.h"
#include "slideshow/FrameMaker.h"
#include "tests/support/TestTools.h"

#include <QtTest>

class TestFrameMaker : public QObject {
    Q_OBJECT
private slots:
    void decodeSize_data()
    {
        QTest::addColumn<QSize>("full");
        QTest::addColumn<int>("longerSide");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("12 MP for 1920") << QSize(4000, 3000) << 1920 << QSize(2000, 1500);
        QTest::newRow("12 MP for 800") << QSize(4000, 3000) << 800 << QSize(1000, 750);
        QTest::newRow("exactly a quarter") << QSize(1600, 1200) << 400 << QSize(400, 300);
        QTest::newRow("portrait") << QSize(3000, 4000) << 1920 << QSize(1500, 2000);
        QTest::newRow("eighth at most, rounded up") << QSize(16001, 9001) << 1920 << QSize(2001, 1126);
        QTest::newRow("smaller than the frame") << QSize(1000, 750) << 1920 << QSize(1000, 750);
        QTest::newRow("just under twice") << QSize(3839, 2000) << 1920 << QSize(3839, 2000);
    }
    void decodeSize()
    {
        QFETCH(QSize, full);
        QFETCH(int, longerSide);
        QFETCH(QSize, decoded);
        const QSize got = JpegDecodeSize(full, longerSide);
        QCOMPARE(got, decoded);
        // Never smaller than what is drawn, never larger than twice that
        // (unless the file itself is).
        const int longer = std::max(got.width(), got.height());
        QVERIFY(longer >= std::min(longerSide, std::max(full.width(), full.height())));
        QVERIFY(longer < 2 * longerSide || got == full);
    }

    // A 1600 x 1200 photo stored sideways (EXIF orientation 6) for a 400 x 300
    // movie: decoded at a quarter, turned upright, fitted as the full photo.
    void sidewaysPhotoAtReducedSize()
    {
        if (!testtools::have("exiftool"))
            QSKIP("exiftool is needed for the orientation tag");
        QTemporaryDir dir;
        const QString path = dir.filePath("sideways.jpg");
        QImage img(1600, 1200, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                img.setPixel(x, y, qRgb(255, 0, 0)); // the stored top-left corner
        QVERIFY(img.save(path, "JPEG", 92));
        QVERIFY(testtools::run("exiftool", { "-q", "-overwrite_original", "-Orientation#=6", path }).ok());

        QSize full;
        const PicturePtr decoded = OpenIntactPictureForSize(path, 400, &full);
        QVERIFY(decoded);
        QCOMPARE(full, QSize(1600, 1200));
        QCOMPARE(decoded->image.size(), QSize(400, 300));

        const FramePicture p = PrepareFramePicture(FolderItem(path), { 400, 300, Qt::black });
        QCOMPARE(int(p.status), int(FramePicture::Status::Ready));
        QCOMPARE(p.scaled->image.size(), QSize(300, 400));
        QCOMPARE(p.fitted, FitIntoFrame(400, 300, 1200, 1600));
        QCOMPARE(p.canvas->image.size(), QSize(400, 300));
        // Turned a quarter clockwise: the stored top-left is now the top-right.
        const QColor corner = p.scaled->image.pixelColor(280, 20);
        QVERIFY2(corner.red() > 200 && corner.green() < 60, qPrintable(corner.name()));
        const QColor other = p.scaled->image.pixelColor(20, 20);
        QVERIFY2(other.green() > 200, qPrintable(other.name()));
    }

    // However a whole JPEG is cut off, what is left is not whole.
    void cutAtEveryLength_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("progressive with an EXIF thumbnail") << "thumbnail";
        QTest::newRow("restart markers") << "restart";
    }
    void cutAtEveryLength()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        if (kind == "thumbnail") {
            const QString thumb = dir.filePath("thumb.jpg");
            QVERIFY(testtools::run("convert", { "-size", "40x30", "-seed", "5", "plasma:", thumb }).ok());
            QVERIFY(testtools::run(
                "convert", { "-size", "160x120", "-seed", "5", "plasma:", "-interlace", "Plane", path })
                        .ok());
            QVERIFY(
                testtools::run("exiftool", { "-q", "-overwrite_original", "-ThumbnailImage<=" + thumb, path })
                    .ok());
        } else {
            QVERIFY(testtools::run("ffmpeg",
                { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1", "-c:v",
                    "mjpeg", "-pix_fmt", "yuvj420p", "-slices", "4", path })
                        .ok());
        }
        QVERIFY(JpegPictureComplete(path));
        const qint64 size = QFileInfo(path).size();
        for (qint64 n = size - 1; n >= 0; --n) {
            QVERIFY(QFile::resize(path, n));
            if (JpegPictureComplete(path))
                QFAIL(qPrintable(QStringLiteral("whole when cut to %1 of %2 bytes").arg(n).arg(size)));
        }
    }
};

QTEST_MAIN(TestFrameMaker)
#include "test_framemaker.moc"
