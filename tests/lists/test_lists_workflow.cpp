// A photographer's whole session, offscreen: a folder of pictures, a saved
// watermark and texts on two rows, an audio file with a start and a duration,
// the project saved, loaded into a fresh window, and the movie made with the
// real plug-in, media engine and renderer.

#include "ListsFixtures.h"
#include "tests/support/TestTools.h"

#include "platform/pluginhost/Binding.h"
#include "slideshow/RowEditing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using fixtures::WindowFixture;

class TestListsWorkflow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeSession();
};

void TestListsWorkflow::initTestCase()
{
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    const pluginhost::BindResult bound = pluginhost::LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
    QVERIFY2(bound.ok, qPrintable(bound.message()));
}

namespace {
bool nearColour(const QColor &c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
        && std::abs(c.blue() - b) <= tolerance;
}
} // namespace

void TestListsWorkflow::wholeSession()
{
    WindowFixture fx;
    auto &ui = *fx.ui;
    const QDir shoot(QDir(fx.tempFolder()).filePath("shoot"));
    QDir().mkpath(shoot.path());
    QVERIFY(fixtures::writeImage(shoot.filePath("1 red.jpg"), 640, 480, QColor(200, 0, 0), "JPEG"));
    QVERIFY(fixtures::writeImage(shoot.filePath("2 green.jpg"), 640, 480, QColor(0, 200, 0), "JPEG"));
    QVERIFY(fixtures::writeImage(shoot.filePath("3 blue.jpg"), 480, 640, QColor(0, 0, 200), "JPEG"));
    const QString song = QDir(fx.tempFolder()).filePath("song.wav");
    QVERIFY(fixtures::writeWav(song, 6.0, 44100));

    // A saved watermark: a big white text line in the middle.
    CreateLoadSettingXMLonOpen();
    WaterVars.W1Text = QStringLiteral("Studio");
    WaterVars.W1Color = Qt::white;
    WaterVars.W1Transparency = 255;
    WaterVars.W1Scale = true;
    WaterVars.W1ScalePop = 5;
    WaterVars.W1Position = 4;
    WaterVars.W2Text = QStringLiteral(" ");
    QVERIFY(WaterVars.SavedSetupsSave("Studio"));
    CreateLoadSettingXMLonOpen();
    WaterVars.W1Text.clear();
    WaterVars.W2Text.clear();

    MainWin2 *w = fx.open();
    w->WatermarkBox->clearSelection(); // pictures come in without a watermark
    w->TabPanel1->setValue(2);
    ui.folderAnswers.enqueue(shoot.path());
    w->ImgFolderButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 3);

    // Row 0: the saved watermark and a first text; row 1: both texts, saved
    // through the prompt when the next row is clicked.
    WindowFixture::clickRow(w->ImageBox, 0);
    WindowFixture::clickRow(w->WatermarkBox, 0);
    w->fImageDesc1->setText("Ana & Ben");
    w->PreviewIMGSaveButton->click();
    WindowFixture::clickRow(w->ImageBox, 1);
    WindowFixture::clickRow(w->WatermarkBox, 0);
    w->fImageDesc1->setText("Second");
    w->fImageDesc2->setText("2026");
    ui.promptAnswers.enqueue(ui::PromptAnswer::Action);
    WindowFixture::clickRow(w->ImageBox, 2);
    const QString setup = WaterVars.SavedSetupListText.value(0);
    QCOMPARE(w->ImageBox->Cell(0, 3), setup);
    QCOMPARE(w->ImageBox->Cell(1, 3), setup);
    QCOMPARE(w->ImageBox->Cell(1, 2), QStringLiteral("2026"));
    QCOMPARE(w->ImageBox->Cell(2, 3), QString());

    // The song from 1 second on, for 3 seconds.
    w->TabPanel1->setValue(1);
    ui.openFileAnswers.enqueue(song);
    w->AudioIndividualButton->click();
    WindowFixture::clickRow(w->AudioBox, 0);
    QCOMPARE(w->fAudioTotalLendth->text(), QStringLiteral("6"));
    w->fAudioStart->setText("1");
    w->fAudioDuration->setText("3");
    w->PreviewAudioSaveButton->click();

    const QString project = QDir(fx.tempFolder()).filePath("MyMovie_settings.txt");
    ui.saveFileAnswers.enqueue(project);
    w->SaveButton->click();

    // A fresh window, the project loaded, the movie made.
    delete MainWin2::existing();
    w = fx.open();
    ui.openFileAnswers.enqueue(project);
    w->LoadButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 3);
    QCOMPARE(w->ImageBox->Cell(0, 1), QStringLiteral("Ana & Ben"));
    QCOMPARE(w->ImageBox->Cell(1, 3), setup);
    QCOMPARE(w->AudioBox->Cell(0, 2), QStringLiteral("1"));
    w->SizeRadio[2]->click(); // 320 x 240
    w->ShowDurationText->setText("2");
    w->FadeDurtationText->setText("0.5");
    const QString movie = QDir(fx.tempFolder()).filePath("my Trelvane.mov");
    ui.saveFileAnswers.enqueue(movie);
    w->CreateButton->click();
    QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.join('|')));
    QVERIFY(fx.logMessages().contains("Finished Cleanup"));

    // 3 x 2 s of pictures and 2 x 0.5 s of transitions; 3 s of sound.
    const testtools::ToolResult probe = testtools::run("ffprobe",
        { "-v", "error", "-show_entries", "stream=codec_type,width,height,duration", "-of", "json", movie });
    QVERIFY2(probe.ok(), probe.err.constData());
    QMap<QString, QJsonObject> streams;
    for (const QJsonValue &s : QJsonDocument::fromJson(probe.out).object()["streams"].toArray())
        streams[s.toObject()["codec_type"].toString()] = s.toObject();
    QCOMPARE(streams["video"]["width"].toInt(), 320);
    QCOMPARE(streams["video"]["height"].toInt(), 240);
    QVERIFY2(
        std::abs(streams["video"]["duration"].toString().toDouble() - 7.0) < 0.05, probe.out.constData());
    QVERIFY(streams.contains("audio"));
    // Sound in the first 3 seconds, silence after them.
    const testtools::ToolResult pcm = testtools::run(
        "ffmpeg", { "-v", "error", "-i", movie, "-f", "s16le", "-ac", "1", "-ar", "8000", "-" });
    QVERIFY(pcm.ok());
    auto loudness = [&](double from, double to) {
        const auto *samples = reinterpret_cast<const qint16 *>(pcm.out.constData());
        const qsizetype count = pcm.out.size() / 2;
        double sum = 0;
        int n = 0;
        for (qsizetype i = qsizetype(from * 8000); i < qsizetype(to * 8000) && i < count; ++i, ++n)
            sum += double(samples[i]) * samples[i];
        return n ? std::sqrt(sum / n) : 0.0;
    };
    QVERIFY2(loudness(0.2, 2.8) > 2000, qPrintable(QString::number(loudness(0.2, 2.8))));
    QVERIFY2(loudness(3.3, 6.8) < 100, qPrintable(QString::number(loudness(3.3, 6.8))));

    // The first picture carries the watermark (white letters on red); the
    // third, a portrait, stands between bars of the background colour (with
    // no setup of its own it is drawn with the design the row before left).
    // The first frame shown from a time on (a still is one frame that lasts).
    auto frameFrom = [&](const QString &seconds) {
        const QString png = QDir(fx.tempFolder()).filePath("frame.png");
        testtools::run("ffmpeg",
            { "-v", "error", "-y", "-i", movie, "-vf", "select=gte(t\\," + seconds + ")", "-vsync",
                "passthrough", "-frames:v", "1", png });
        QImage img(png);
        QFile::remove(png);
        return img;
    };
    const QImage first = frameFrom("0");
    QCOMPARE(first.size(), QSize(320, 240));
    QVERIFY(nearColour(first.pixelColor(5, 5), 200, 0, 0));
    int white = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            white += nearColour(first.pixelColor(x, y), 255, 255, 255, 40) ? 1 : 0;
    QVERIFY2(white > 200, qPrintable(QString::number(white)));
    const QImage third = frameFrom("5");
    QVERIFY(nearColour(third.pixelColor(160, 230), 0, 0, 200));
    QVERIFY(nearColour(third.pixelColor(3, 120), 0, 0, 0));
}

QTEST_MAIN(TestListsWorkflow)
#include "test_lists_workflow.moc"
