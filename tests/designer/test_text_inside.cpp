// A text line that fits the picture is drawn wholly inside it, at every
// placement code, scale choice and turn, on a small and a large picture, short
// lines and long ones: in the designer's preview, in the main window's preview
// and in a movie frame. Checked by the drawn pixels: the ink of the placed line
// must not reach the picture's edge and must be as large as the ink of the same
// line drawn in the middle of the same picture.

#include "DesignerFixture.h"
#include "designer/FormControls.h"
#include "slideshow/Controls.h"
#include "slideshow/FrameGeometry.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/MainWin2.h"
#include "slideshow/PicturePreview.h"
#include "slideshow/RowEditing.h"

#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kText = QStringLiteral("jazzy Trelvane 2026");
// Fitted at the largest scale choice it reaches across 85 % of the picture, and
// its wrapped first height puts the top and bottom rows far from the edges.
const QString kLongLine = QStringLiteral("LONG LINE ").repeated(15);
const QColor kBackground(147, 147, 147); // the preview's canvas colour

// What one table row asks for.
struct Line {
    int line = 1;
    int code = 0;
    int scalePop = 0;
    int size = 0;
    int rotation = 0;
    QSize picture;
    QString text = kText;
};

// The design of a row: only the one line, black, at its code or at custom
// coordinates.
void applyLine(const Line &l, const std::optional<QPoint> &custom)
{
    startUpDesign();
    WaterVars.W1Text.clear();
    WaterVars.W2Text.clear();
    WaterVars.W1Type = false;
    const bool one = l.line == 1;
    (one ? WaterVars.W1Text : WaterVars.W2Text) = l.text;
    (one ? WaterVars.W1FontName : WaterVars.W2FontName) = QStringLiteral("DejaVu Sans");
    (one ? WaterVars.W1Size : WaterVars.W2Size) = l.size;
    (one ? WaterVars.W1Color : WaterVars.W2Color) = Qt::black;
    (one ? WaterVars.W1Transparency : WaterVars.W2Transparency) = 255;
    (one ? WaterVars.W1Rotation : WaterVars.W2Rotation) = l.rotation;
    (one ? WaterVars.W1ScalePop : WaterVars.W2ScalePop) = l.scalePop;
    (one ? WaterVars.W1Scale : WaterVars.W2Scale) = l.scalePop > 0;
    (one ? WaterVars.W1Position : WaterVars.W2Position) = l.code;
    (one ? WaterVars.W1Custom : WaterVars.W2Custom) = custom.has_value();
    if (custom) {
        (one ? WaterVars.W1PicX : WaterVars.W2PicX) = QString::number(custom->x());
        (one ? WaterVars.W1PicY : WaterVars.W2PicY) = QString::number(custom->y());
    }
}

// Bounding box of the pixels that differ clearly from the background: by more
// than a movie frame's JPEG noise by default.
QRect inkBox(const QImage &image, int threshold = 60)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb bg = kBackground.rgb();
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - qRed(bg)) > threshold || std::abs(qGreen(p) - qGreen(bg)) > threshold
                || std::abs(qBlue(p) - qBlue(bg)) > threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(Line)

class TestTextInside : public QObject {
    Q_OBJECT
    ui::ScopedScriptedUi scripted;
    QTemporaryDir dir;
    // Ink of each line drawn in the middle of its picture, by path: the same for
    // every placement code of the line.
    QHash<QString, QRect> wholeLines;
    // The anchor of the line that the designer's position fields show after
    // its last preview.
    QPoint shownAnchor;

    // The designer's preview of the row's line on a canvas of the picture's size.
    QImage preview(const Line &l, const std::optional<QPoint> &custom)
    {
        applyLine(l, custom);
        watermark *w = watermark::instance();
        w->LoadControls(); // the canvas is 400 x 200 after a load
        if (l.picture != QSize(400, 200)) {
            // The canvas follows the window, 200 narrower and 280 lower.
            w->resize(l.picture.width() + 200, l.picture.height() + 280);
            w->Event_Resized();
        }
        const bool one = l.line == 1;
        shownAnchor = QPoint(
            (one ? w->Text1X : w->Text2X)->text().toInt(), (one ? w->Text1Y : w->Text2Y)->text().toInt());
        return w->TempPic ? w->TempPic->image : QImage();
    }

    // A plain JPEG file of the row's picture size.
    QString plainPicture(const QSize &size)
    {
        const QString path
            = dir.filePath(QStringLiteral("plain-%1x%2.jpg").arg(size.width()).arg(size.height()));
        if (!QFile::exists(path)) {
            QImage plain(size, QImage::Format_RGB32);
            plain.fill(kBackground);
            if (!plain.save(path, "JPEG", 95))
                return {};
        }
        return path;
    }

    // The size the main window's preview draws a picture of the row's size at.
    static QSize previewPictureSize(const Line &l)
    {
        return FitIntoSquare(l.picture.width(), l.picture.height(), kPreviewSide);
    }

    // The main window's preview of the row's line on a picture of the row's
    // size: the picture is the selected row, the design its page's setup text.
    // Custom coordinates are in the preview's own pixels.
    QImage mainWindowPreview(const Line &l, const std::optional<QPoint> &custom)
    {
        const QString picturePath = plainPicture(l.picture);
        MainWin2 *m = MainWin2::instance();
        m->Timer1->stop();
        if (m->ImageBox->ListCount() == 0 || m->ImageBox->Cell(0, 0) != QFileInfo(picturePath).fileName()) {
            m->ImageBox->DeleteAllRows();
            const int row = m->ImageBox->AddRow(QFileInfo(picturePath).fileName());
            m->ImageBox->SetCellTag(row, 0, QVariant::fromValue(FolderItem(picturePath)));
            m->ImageBox->selectRow(row);
            m->BackgroundColorBox->setFillColor(kBackground);
        }
        Line small = l;
        small.picture = previewPictureSize(l);
        applyLine(small, custom);
        const QString setupText = WaterVars.CreateSaveSettingXML();
        startUpDesign();
        m->fImageDesc1->clear();
        m->fImageDesc2->clear();
        rowediting::SetExactText(m->fImageWMsettings, setupText);
        m->CreatePreview();
        const PicturePtr square = m->fImageCanvas->backdrop();
        if (!square)
            return {};
        const QRect drawn = FitIntoSquareCentred(l.picture.width(), l.picture.height(), kPreviewSide);
        return square->image.copy(drawn);
    }

    // A movie frame of a plain picture of the row's size, the design applied
    // from its setup text as a row of the main window's list applies it.
    QImage movieFrame(const Line &l, const std::optional<QPoint> &custom)
    {
        const QString picturePath = plainPicture(l.picture);
        if (picturePath.isEmpty())
            return {};
        applyLine(l, custom);
        const QString setupText = WaterVars.CreateSaveSettingXML();
        startUpDesign();
        const FolderItem file(picturePath);
        FramePicture picture = PrepareFramePicture(
            file, { double(l.picture.width()), double(l.picture.height()), kBackground });
        if (picture.status != FramePicture::Status::Ready)
            return {};
        ApplyRowDesign(setupText, QString(), QString());
        const QString framePath = dir.filePath(QStringLiteral("frame.jpg"));
        const FrameFile frame = WriteFrameFile(picture, WaterVars, FrameVars, file, framePath);
        if (!frame.written || !frame.messages.isEmpty())
            return {};
        return QImage(framePath);
    }

    // The rows: both lines at every placement code on both pictures (the
    // preview's first canvas and a widened one), at the given scale choices, and
    // turned lines at every placement code, their turns both ways; then a short
    // line turned at half of a large picture of the given size, in the top and
    // bottom rows; then long and wide lines (see below).
    static void table(const QList<int> &scaleChoices, const QSize &reported, const QList<QSize> &longPictures)
    {
        QTest::addColumn<Line>("row");
        const QList<QSize> pictures { QSize(400, 200), QSize(1000, 300) };
        auto add = [](const Line &l) {
            const QString text = l.text == kText ? QString() : l.text == kLongLine ? " long" : " " + l.text;
            QTest::addRow("line %d code %d scale %d size %d rotation %d %dx%d%s", l.line, l.code, l.scalePop,
                l.size, l.rotation, l.picture.width(), l.picture.height(), qPrintable(text))
                << l;
        };
        for (const QSize &picture : pictures)
            for (int line = 1; line <= 2; ++line)
                for (int code = 0; code < 9; ++code) {
                    // Size 0 draws at 12 points, the size the fit measures in,
                    // so every scale choice fits; size 30 fits at a quarter.
                    for (int scalePop : scaleChoices)
                        add({ line, code, scalePop, 0, 0, picture });
                    add({ line, code, 1, 30, 0, picture });
                    // Turned, the line fits at a quarter of either picture;
                    // by these turns at half of the first one too.
                    for (int rotation : { 30, -30, 45, -45, 90, -90, 180 })
                        add({ line, code, 1, 0, rotation, picture });
                    if (picture == pictures.first())
                        for (int rotation : { 30, -30, 45, -45, 180 })
                            add({ line, code, 2, 0, rotation, picture });
                }
        for (int code : { 0, 2, 3, 5, 6, 8 })
            for (int rotation : { 30, -30, 45, -45 })
                add({ 1, code, 2, 0, rotation, reported, QStringLiteral("Wolf Photography") });
        longLines(add, longPictures);
        wideLines(add);
    }

    // A long line at the largest scale choice: the row's first height, which
    // the line is measured by when wrapped at 80 pixels, puts it far from the
    // picture's edge in the top and bottom rows. Both lines at every placement
    // code, upright and turned every way in which they fit the designer's first
    // canvas and an 800 x 600 picture.
    template <typename Add> static void longLines(Add add, const QList<QSize> &pictures)
    {
        for (const QSize &picture : pictures) {
            const QList<int> rotations = picture.height() >= 600 ? QList<int> { 0, 30, -30, 45, -45, 180 }
                                                                 : QList<int> { 0, 30, -30, 180 };
            for (int line = 1; line <= 2; ++line)
                for (int code = 0; code < 9; ++code)
                    for (int rotation : rotations)
                        add({ line, code, 5, 0, rotation, picture, kLongLine });
        }
    }

    // An unfitted line of 38 points, 384 pixels wide, on the designer's first
    // canvas: wider than the left column leaves room for.
    template <typename Add> static void wideLines(Add add)
    {
        for (int line = 1; line <= 2; ++line)
            for (int code = 0; code < 9; ++code)
                for (int rotation : { 0, 180 })
                    add({ line, code, 0, 38, rotation, QSize(400, 200) });
    }

    // The ink of the row's line drawn in the middle of its picture (of size
    // drawnAt), which the line fits: the whole line, to compare the placed one
    // with. An upright line stands on a baseline a little below the middle, a
    // turned one reaches about as far up as down from its anchor.
    template <typename Render>
    QRect wholeLine(
        const QString &path, const Line &l, const QSize &drawnAt, Render render, int threshold = 60)
    {
        Line middle = l;
        middle.code = 0;
        const QString key = path + describe(QRect(QPoint(l.line, l.scalePop), QSize(l.size, l.rotation)))
            + describe(QRect(QPoint(), l.picture)) + l.text;
        if (!wholeLines.contains(key)) {
            const int y = l.rotation % 180 == 0 ? drawnAt.height() * 6 / 10 : drawnAt.height() / 2;
            const QImage img = render(middle, QPoint(drawnAt.width() / 2, y));
            wholeLines.insert(key, img.isNull() ? QRect() : inkBox(img, threshold));
        }
        return wholeLines.value(key);
    }

    // The placed line's ink lies inside the picture, away from its edges, and is
    // as large as the whole line.
    static void checkInside(
        const QImage &placed, const QRect &whole, const QSize &picture, int threshold = 60)
    {
        QVERIFY(!placed.isNull());
        QCOMPARE(placed.size(), picture);
        // The premise of the row: the line fits the picture.
        QVERIFY2(!whole.isEmpty() && whole.left() > 0 && whole.top() > 0
                && whole.right() < picture.width() - 1 && whole.bottom() < picture.height() - 1,
            qPrintable(QStringLiteral("does not fit: %1").arg(describe(whole))));
        const QRect ink = inkBox(placed, threshold);
        const QString seen = QStringLiteral("placed %1, whole line %2").arg(describe(ink), describe(whole));
        QVERIFY2(!ink.isEmpty(), qPrintable(seen));
        QVERIFY2(ink.left() > 0 && ink.top() > 0, qPrintable(seen));
        QVERIFY2(ink.right() < picture.width() - 1 && ink.bottom() < picture.height() - 1, qPrintable(seen));
        QVERIFY2(std::abs(ink.width() - whole.width()) <= 2 && std::abs(ink.height() - whole.height()) <= 2,
            qPrintable(seen));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        App().KCr = QStringLiteral("\r");
    }
    void cleanupTestCase()
    {
        closeDesigner();
        delete MainWin2::existing();
    }
    void init() { scripted->messages.clear(); }
    void cleanup() { QVERIFY2(scripted->messages.isEmpty(), qPrintable(scripted->messages.join('|'))); }

    // The canvas is at most 1800 x 1800.
    void insideThePreview_data()
    {
        table({ 0, 1, 2, 3, 4, 5 }, QSize(1600, 900), { QSize(400, 200), QSize(800, 600) });
    }
    void insideThePreview()
    {
        QFETCH(Line, row);
        const QRect whole = wholeLine(
            "preview", row, row.picture, [this](const Line &l, const QPoint &at) { return preview(l, at); });
        const QImage placed = preview(row, std::nullopt);
        checkInside(placed, whole, row.picture);
        // The position fields name the point the line is drawn about, on the line.
        const QRect ink = inkBox(placed).adjusted(-2, -2, 2, 2);
        QVERIFY2(ink.contains(shownAnchor),
            qPrintable(QStringLiteral("fields show (%1, %2), line drawn at %3")
                           .arg(shownAnchor.x())
                           .arg(shownAnchor.y())
                           .arg(describe(ink))));
    }

    // The long line turned 45 degrees reaches a few pixels further than the
    // designer's first canvas is high (its trailing blank included), so no
    // place keeps it whole; it keeps to its row and column and loses no more
    // than those pixels, and the position fields name a point on it.
    void largerThanTheCanvasKeepsToItsSide_data()
    {
        QTest::addColumn<Line>("row");
        for (int code = 0; code < 9; ++code)
            QTest::addRow("code %d", code) << Line { 1, code, 5, 0, 45, QSize(400, 200), kLongLine };
    }
    void largerThanTheCanvasKeepsToItsSide()
    {
        QFETCH(Line, row);
        const QRect whole = wholeLine(
            "preview", row, row.picture, [this](const Line &l, const QPoint &at) { return preview(l, at); });
        const QRect ink = inkBox(preview(row, std::nullopt));
        const QString seen = QStringLiteral("placed %1, whole line %2, fields show (%3, %4)")
                                 .arg(describe(ink), describe(whole))
                                 .arg(shownAnchor.x())
                                 .arg(shownAnchor.y());
        QVERIFY2(whole.height() >= row.picture.height() - 5, qPrintable(seen));
        QVERIFY2(ink.width() >= whole.width() - 5 && ink.height() >= whole.height() - 5, qPrintable(seen));
        QVERIFY2(ink.adjusted(-2, -2, 2, 2).contains(shownAnchor), qPrintable(seen));
        // Its column: the left column keeps its left end inside, the right one its right end.
        if (row.code / 3 == 0)
            QVERIFY2(ink.left() < row.picture.width() / 2 - whole.width() / 2, qPrintable(seen));
        if (row.code / 3 == 2)
            QVERIFY2(ink.right() > row.picture.width() / 2 + whole.width() / 2, qPrintable(seen));
    }

    // The main window's preview draws on the picture made small (150 x 112
    // for 800 x 600): the long lines, which stay large enough there to be seen.
    void insideTheMainWindowsPreview_data()
    {
        QTest::addColumn<Line>("row");
        longLines(
            [](const Line &l) {
                QTest::addRow("line %d code %d rotation %d %dx%d long", l.line, l.code, l.rotation,
                    l.picture.width(), l.picture.height())
                    << l;
            },
            { QSize(800, 600) });
    }
    void insideTheMainWindowsPreview()
    {
        QFETCH(Line, row);
        const QSize small = previewPictureSize(row);
        // The lines are thin here, and the preview has no JPEG noise: fainter ink counts.
        const int faint = 20;
        const QRect whole = wholeLine(
            "main window", row, small,
            [this](const Line &l, const QPoint &at) { return mainWindowPreview(l, at); }, faint);
        checkInside(mainWindowPreview(row, std::nullopt), whole, small, faint);
    }

    // A frame places its lines as the preview does: fewer scale choices, since
    // a frame costs a JPEG file written and read, and long lines on the larger
    // picture only, where the JPEG keeps their thin letters whole.
    void insideAMovieFrame_data() { table({ 0, 2, 5 }, QSize(1920, 1080), { QSize(800, 600) }); }
    void insideAMovieFrame()
    {
        QFETCH(Line, row);
        const QRect whole = wholeLine(
            "movie", row, row.picture, [this](const Line &l, const QPoint &at) { return movieFrame(l, at); });
        checkInside(movieFrame(row, std::nullopt), whole, row.picture);
    }
};

QTEST_MAIN(TestTextInside)
#include "test_text_inside.moc"
