// The transition effects, rendered on small pictures without the encoder, and the
// reuse of rendered and converted frame buffers.

#include "platform/media/EffectRender.h"
#include "platform/media/EncoderMovie.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QtTest>

using media::FourCC;
using media::RenderEffect;

namespace {

// A: dark-to-bright horizontal ramp with a bright square; B: a blue/yellow
// checkerboard. Different enough everywhere that every effect shows its shape.
QImage PictureA()
{
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int v = x * 255 / 63;
            img.setPixel(x, y, qRgb(v, (v + y * 3) % 256, 40));
        }
    for (int y = 20; y < 30; ++y)
        for (int x = 10; x < 20; ++x)
            img.setPixel(x, y, qRgb(250, 250, 250));
    return img;
}

QImage PictureB()
{
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(20, 30 + x, 220) : qRgb(230, 220 - x, 10));
    return img;
}

const char *const kCodes[] = {"dslv", "smpt", "smp2", "smp3", "smp4", "push", "slid",
                              "zoom", "mplo", "xplo", "blnd", "chan", "ckey", "matt"};

quint32 Code(const QByteArray &c)
{
    return (quint32(quint8(c[0])) << 24) | (quint32(quint8(c[1])) << 16) | (quint32(quint8(c[2])) << 8) |
           quint32(quint8(c[3]));
}

} // namespace

class TestEffects : public QObject {
    Q_OBJECT
private slots:
    void endsAndSteps_data()
    {
        QTest::addColumn<QByteArray>("code");
        for (const char *c : kCodes)
            QTest::newRow(c) << QByteArray(c);
    }

    // p = 0 is A, p = 1 is B; 0.25, 0.5 and 0.75 are three different pictures,
    // none of them A or B, and the same on every call.
    void endsAndSteps()
    {
        QFETCH(QByteArray, code);
        const quint32 c = Code(code);
        QVERIFY(media::IsKnownEffect(c));
        const QImage a = PictureA(), b = PictureB();
        QCOMPARE(RenderEffect(c, a, b, 0.0), a);
        QCOMPARE(RenderEffect(c, a, b, 1.0), b);
        QImage frames[3];
        const double ps[3] = {0.25, 0.5, 0.75};
        for (int i = 0; i < 3; ++i) {
            frames[i] = RenderEffect(c, a, b, ps[i]);
            QCOMPARE(frames[i].size(), a.size());
            QCOMPARE(frames[i].format(), QImage::Format_RGB32);
            QVERIFY2(frames[i] != a && frames[i] != b, qPrintable(QStringLiteral("p=%1").arg(ps[i])));
            QCOMPARE(RenderEffect(c, a, b, ps[i]), frames[i]);
        }
        QVERIFY(frames[0] != frames[1]);
        QVERIFY(frames[1] != frames[2]);
        QVERIFY(frames[0] != frames[2]);
    }

    // No two effects look the same half-way.
    void effectsDiffer()
    {
        const QImage a = PictureA(), b = PictureB();
        QList<QImage> mids;
        for (const char *c : kCodes)
            mids << RenderEffect(Code(c), a, b, 0.5);
        for (int i = 0; i < mids.size(); ++i)
            for (int j = i + 1; j < mids.size(); ++j)
                QVERIFY2(mids[i] != mids[j], qPrintable(QStringLiteral("%1 == %2").arg(kCodes[i], kCodes[j])));
    }

    // Shapes that say which effect is which, checked at single pixels.
    void shapes()
    {
        const QImage a = PictureA(), b = PictureB();
        // Wipe at 0.5: left half B, right half A.
        QImage w = RenderEffect(FourCC("smpt"), a, b, 0.5);
        QCOMPARE(w.pixel(5, 5), b.pixel(5, 5));
        QCOMPARE(w.pixel(60, 5), a.pixel(60, 5));
        // Iris at 0.3: the centre is B, the corner A.
        QImage iris = RenderEffect(FourCC("smp2"), a, b, 0.3);
        QCOMPARE(iris.pixel(32, 24), b.pixel(32, 24));
        QCOMPARE(iris.pixel(0, 0), a.pixel(0, 0));
        // Radial at 0.25: upper right quadrant B, lower left A.
        QImage rad = RenderEffect(FourCC("smp3"), a, b, 0.26);
        QCOMPARE(rad.pixel(50, 5), b.pixel(50, 5));
        QCOMPARE(rad.pixel(10, 40), a.pixel(10, 40));
        // Push at 0.5: A's right half moved to the left, B's left half on the right.
        QImage push = RenderEffect(FourCC("push"), a, b, 0.5);
        QCOMPARE(push.pixel(0, 7), a.pixel(32, 7));
        QCOMPARE(push.pixel(40, 7), b.pixel(8, 7));
        // Slide at 0.5: A stays, B's left half on the right.
        QImage slide = RenderEffect(FourCC("slid"), a, b, 0.5);
        QCOMPARE(slide.pixel(0, 7), a.pixel(0, 7));
        QCOMPARE(slide.pixel(40, 7), b.pixel(8, 7));
        // Channel composite at 0.5: red from B, blue from A.
        QImage chan = RenderEffect(FourCC("chan"), a, b, 0.5);
        QCOMPARE(qRed(chan.pixel(3, 3)), qRed(b.pixel(3, 3)));
        QCOMPARE(qBlue(chan.pixel(3, 3)), qBlue(a.pixel(3, 3)));
        // Luminance key at 0.5: the dark left edge of A shows B, the bright square stays A.
        QImage key = RenderEffect(FourCC("ckey"), a, b, 0.5);
        QCOMPARE(key.pixel(0, 0), b.pixel(0, 0));
        QCOMPARE(key.pixel(15, 25), a.pixel(15, 25));
        // Zoom at 0.5: the corner stays A; implode at 0.5: the corner is B.
        QCOMPARE(RenderEffect(FourCC("zoom"), a, b, 0.5).pixel(1, 1), a.pixel(1, 1));
        QCOMPARE(RenderEffect(FourCC("mplo"), a, b, 0.5).pixel(1, 1), b.pixel(1, 1));
        // Gradient wipe at 0.5: top left B, bottom right A.
        QImage matt = RenderEffect(FourCC("matt"), a, b, 0.5);
        QCOMPARE(matt.pixel(0, 0), b.pixel(0, 0));
        QCOMPARE(matt.pixel(63, 47), a.pixel(63, 47));
    }

    // Cross-fade half-way is the average; an unknown code renders the same.
    void crossFadeAndUnknown()
    {
        const QImage a = PictureA(), b = PictureB();
        const QImage mid = RenderEffect(FourCC("dslv"), a, b, 0.5);
        const QRgb pa = a.pixel(7, 9), pb = b.pixel(7, 9), pm = mid.pixel(7, 9);
        QVERIFY(qAbs(qRed(pm) - (qRed(pa) + qRed(pb)) / 2) <= 1);
        QVERIFY(qAbs(qGreen(pm) - (qGreen(pa) + qGreen(pb)) / 2) <= 1);
        QVERIFY(qAbs(qBlue(pm) - (qBlue(pa) + qBlue(pb)) / 2) <= 1);
        QVERIFY(!media::IsKnownEffect(FourCC("zzzz")));
        QCOMPARE(RenderEffect(FourCC("zzzz"), a, b, 0.3), RenderEffect(FourCC("dslv"), a, b, 0.3));
        QCOMPARE(RenderEffect(0, a, b, 0.7), RenderEffect(FourCC("dslv"), a, b, 0.7));
    }

    // Pictures of another format or size are brought to A's.
    void mixedInputs()
    {
        const QImage a = PictureA();
        const QImage b = PictureB().scaled(32, 24).convertToFormat(QImage::Format_ARGB32);
        const QImage out = RenderEffect(FourCC("smpt"), a, b, 0.5);
        QCOMPARE(out.size(), a.size());
        QCOMPARE(out.format(), QImage::Format_RGB32);
        QCOMPARE(RenderEffect(FourCC("push"), a, b, 1.0).size(), a.size());
    }

    // A scratch picture is drawn into again only once the previous result is let
    // go; a result still held is never overwritten.
    void scratchReuse()
    {
        const QImage a = PictureA(), b = PictureB();
        QImage scratch;
        QImage first = RenderEffect(FourCC("dslv"), a, b, 0.25, &scratch);
        const QImage firstCopy = first.copy();
        const QImage second = RenderEffect(FourCC("smpt"), a, b, 0.5, &scratch);
        QCOMPARE(first, firstCopy);
        QCOMPARE(second, RenderEffect(FourCC("smpt"), a, b, 0.5));
        const uchar *bits = second.constBits();
        QImage third = RenderEffect(FourCC("blnd"), a, b, 0.5, &scratch);
        QVERIFY(third.constBits() != bits); // 'second' is still held: a new picture
        QCOMPARE(second, RenderEffect(FourCC("smpt"), a, b, 0.5));
        const uchar *thirdBits = third.constBits();
        third = QImage();
        const QImage fourth = RenderEffect(FourCC("chan"), a, b, 0.5, &scratch);
        QCOMPARE(fourth.constBits(), thirdBits); // released: drawn into the same picture
        QCOMPARE(fourth, RenderEffect(FourCC("chan"), a, b, 0.5));
    }

    // Pooled frames hold the same picture as unpooled ones, and a released
    // frame's buffer serves the next frame.
    void pooledFrames()
    {
        media::EncoderFramePool pool;
        const QImage a = PictureA();
        const media::EncoderFramePtr plain = media::ConvertForEncoder(a);
        media::EncoderFramePtr pooled = media::ConvertForEncoder(a, &pool);
        QVERIFY(plain && pooled);
        QCOMPARE(pooled->width, a.width());
        QCOMPARE(pooled->height, a.height());
        for (int p = 0; p < 3; ++p) {
            const int w = p ? a.width() / 2 : a.width(), h = p ? a.height() / 2 : a.height();
            for (int y = 0; y < h; ++y)
                QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char *>(pooled->data[p]) + y * pooled->linesize[p], w),
                         QByteArray::fromRawData(reinterpret_cast<const char *>(plain->data[p]) + y * plain->linesize[p], w));
        }
        const media::EncoderFramePtr other = media::ConvertForEncoder(PictureB(), &pool);
        QVERIFY(other->data[0] != pooled->data[0]);
        const uint8_t *buffer = pooled->data[0];
        pooled.reset();
        QCOMPARE(media::ConvertForEncoder(PictureB(), &pool)->data[0], buffer);
        // Another size than the pool's still converts.
        const media::EncoderFramePtr odd = media::ConvertForEncoder(a.copy(0, 0, 33, 17), &pool);
        QVERIFY(odd);
        QCOMPARE(odd->width, 34);
        QCOMPARE(odd->height, 18);
    }
};

QTEST_GUILESS_MAIN(TestEffects)
#include "test_effects.moc"
