// Making the movie from the main window: the Create button, the run, the frames
// and the sound track.

#include "picinfo/Orientation.h"
#include "platform/events/EventTurn.h"
#include "platform/picture/Graphics.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/StopAtExit.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/FrameGeometry.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/MainWin2.h"
#include "slideshow/MovieOptions.h"
#include "slideshow/MovieRun.h"
#include "slideshow/TabPanel.h"
#include "wmengine/WaterVars.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

namespace {

// The window as a movie run sees it.
class WindowRunHost : public MovieRunHost {
public:
    // Holds references only: the host must not outlive the window or the cancel flag, which is why
    // run keeps it on its own stack frame.
    explicit WindowRunHost(MainWin2 &w, const std::atomic<bool> &cancel)
        : w(w)
        , cancel(cancel)
    {
    }
    void log(const QString &message) override { w.AddToQue(message); }
    void message(const QString &text) override { ui::Ui().showMessage(text); }
    void setProgress(int value, int maximum) override
    {
        w.bar->SetMaximum(maximum);
        w.bar->SetValue(value);
    }
    void stepProgress() override
    {
        // Steps the bar by one and paints it at once.
        w.bar->SetValue(w.bar->Value() + 1);
        w.bar->repaint();
    }
    // The run has locked everything input could change, and Close must reach
    // it: its turns take user input too.
    void handTime() override { eventturn::HandTimeWithInput(); }
    // Read each time the run asks; the flag is set by Close or by the end of the process.
    bool cancelRequested() override { return cancel; }
    FrameSettings frameSettings() override { return w.frameSettings(); }
    bool addAudio(const FolderItem &movie) override { return w.AddAudio(movie); }
    // Goes to MainWin2::existing(), not to w, and nothing happens when existing() gives null.
    void nextFile(int index, int count) override
    {
        // The assembler's progress goes to the one main window.
        if (MainWin2 *main = MainWin2::existing())
            main->assemblerNextFile(index, count);
    }

private:
    MainWin2 &w;
    const std::atomic<bool> &cancel;
};

} // namespace

// Checks run in this order: a run in progress, an empty picture list, no assembler, a refused
// size; each returns before the run is marked as going, so none of them needs
// setMovieRunning(false).
void MainWin2::CreateButton_Action()
{
    if (running)
        return; // one movie at a time
    try {
        if (ImageBox->ListCount() < 1) {
            AddToQue(QStringLiteral("No images loaded"));
            return;
        }
        // Without the movie assembler no movie can be made: say so, in start-up's
        // words, before asking for a destination or making any frame.
        const QString off = MovieServices::current().unavailable();
        if (!off.isEmpty()) {
            AddToQue(off);
            ui::Ui().showMessage(off);
            return;
        }
        // A size no H.264 stream can carry is refused once, before a destination
        // is asked for or a frame is made.
        const FrameSettings size = frameSettings();
        const QString refused = movieoptions::movieSizeRefusal(whole(size.width), whole(size.height));
        if (!refused.isEmpty()) {
            AddToQue(refused);
            ui::Ui().showMessage(refused);
            return;
        }
        setMovieRunning(true);
        // The end of the process stops the run as Close does.
        const ui::StopAtExit stopAtExit([this] { cancelRequested = true; }, {});
        ChasingArrows1->show();
        AddToQue(QStringLiteral("Started"));
        LogPreviewBevel[0]->setChecked(false);
        LogPreviewBevel[1]->setChecked(true);
        LogPreviewPagePanel1->setValue(2);
        run();
        AddToQue(QStringLiteral("finished"));
        ChasingArrows1->hide();
        MsgText->setText(QString());
    } catch (...) {
        ChasingArrows1->hide();
        MsgText->setText(QString());
        ui::Ui().showMessage(QStringLiteral("error in CreateButton"));
    }
    // Reached after a normal end and after a caught exception alike, so the lock is always lifted.
    setMovieRunning(false);
    if (closeAfterRun) {
        closeAfterRun = false;
        // A close asked for during the run is queued with a zero timer, so it happens after this
        // handler has returned and the run is marked as ended.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Asks for the destination, builds the options and rows from the window, and hands them to
// MovieRun; the parent folder opens only when make succeeds. Any exception becomes one message,
// and the bar is hidden on every path.
void MainWin2::run()
{
    try {
        bar->show();
        bar->SetValue(-1);
        const QString chosen
            = ui::Ui().saveFile(QStringLiteral("Save the movie as"), QStringLiteral("my Trelvane.mov"),
                { { QStringLiteral("QuickTime movie"), { QStringLiteral("*.mov") } } });
        if (chosen.isEmpty()) {
            AddToQue(QStringLiteral("Cancelled"));
            bar->hide();
            return;
        }
        const FolderItem destination(chosen);

        MovieRunOptions options;
        const int effect = EffectPopup->currentIndex();
        // An empty popup gives index -1, so this throws, and the catch below turns it into "Error
        // in main run".
        if (effect < 0 || effect >= LocalEffects.size())
            throw std::out_of_range("no effect code for the chosen transition");
        options.effectCode = LocalEffects.at(effect);
        options.showTime = ShowDurationText->text();
        options.fadeTime = FadeDurtationText->text();
        QList<PictureRow> rows;
        for (int r = 0; r < ImageBox->ListCount(); ++r) {
            const QVariant tag = ImageBox->CellTag(r, 0);
            // An empty tag is let through and gives a null FolderItem; only a tag of another type
            // stops the run.
            if (tag.isValid() && !tag.canConvert<FolderItem>())
                throw std::runtime_error("cell tag is not a file");
            // The text fields are taken from columns 3, 1 and 2, in that order.
            rows.append({ tag.value<FolderItem>(), ImageBox->Cell(r, 3), ImageBox->Cell(r, 1),
                ImageBox->Cell(r, 2) });
        }

        // Host and run live on this frame, so the references they hold to the window and the
        // cancel flag stay valid for the whole run.
        WindowRunHost host(*this, cancelRequested);
        MovieRun movie(host, MovieServices::current());
        if (movie.make(destination, options, rows)) {
            const FolderItem folder = destination.Parent();
            if (!folder.isNull())
                ui::Ui().openFolder(folder.AbsolutePath());
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in main run"));
    }
    bar->hide();
}

void MainWin2::assemblerNextFile(int index, int count)
{
    // Value is set before maximum, and the whole window is repainted.
    bar->SetValue(index);
    bar->SetMaximum(count);
    repaint();
}

FrameSettings MainWin2::frameSettings() const
{
    // Read afresh from the fields on each call.
    return { Val(widthfield->text()), Val(heightfield->text()), BackgroundColorBox->FillColor() };
}

// Prepares the picture, logs and shows its messages, and applies the row's design when the picture
// got as far as design; only a Ready picture is written as a frame. Returns a null item when the
// picture or the write fails.
FolderItem MainWin2::MakeCopy(const FolderItem &pictureFile, const QString &setupText,
    const QString &description1, const QString &description2)
{
    FramePicture picture = PrepareFramePicture(pictureFile, frameSettings());
    if (!picture.logLine.isEmpty())
        AddToQue(picture.logLine);
    const bool designed
        = picture.status == FramePicture::Status::Ready || picture.status == FramePicture::Status::FailedAfterDesign;
    if (designed)
        ApplyRowDesign(setupText, description1, description2);
    for (const QString &m : picture.messages)
        ui::Ui().showMessage(m);
    if (picture.status != FramePicture::Status::Ready)
        return {};
    const FrameFile frame = WriteFrameFile(picture, WaterVars, FrameVars, pictureFile, NewFramePath());
    // The positions go into WaterVars before the written flag is checked, so they are applied even
    // when the frame was not written.
    frame.positions.applyTo(WaterVars);
    for (const QString &m : frame.messages)
        ui::Ui().showMessage(m);
    return frame.written ? FolderItem(frame.path) : FolderItem();
}

// Scales to fit within n by n, keeping the proportions; the result has the fitted size, not a
// square one. Null in gives null out, and any failure gives a message and null.
PicturePtr MainWin2::ScalePicture(const PicturePtr &picture, int n)
{
    if (!picture)
        return nullptr;
    try {
        if (!movieoptions::movieSideInRange(n))
            throw std::runtime_error("size out of range");
        const QSize s = FitIntoSquare(picture->Width(), picture->Height(), n);
        PicturePtr result = NewPicture(s.width(), s.height());
        Graphics g(*result);
        g.DrawPicture(
            *picture, QRect(0, 0, s.width(), s.height()), QRect(0, 0, picture->Width(), picture->Height()));
        return result;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in scalepicture"));
        return nullptr;
    }
}

// Unlike ScalePicture, always makes an n by n picture filled with the background colour, and draws
// the fitted picture into the rectangle that FitIntoSquareCentred gives.
PicturePtr MainWin2::ScalePictureWithBox(const PicturePtr &picture, int n)
{
    if (!picture)
        return nullptr;
    try {
        if (!movieoptions::movieSideInRange(n))
            throw std::runtime_error("size out of range");
        const QRect r = FitIntoSquareCentred(picture->Width(), picture->Height(), n);
        PicturePtr result = NewPicture(n, n, BackgroundColorBox->FillColor());
        Graphics g(*result);
        g.DrawPicture(*picture, r, QRect(0, 0, picture->Width(), picture->Height()));
        return result;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in scalepicturewithbox"));
        return nullptr;
    }
}
