// The log and the hint line of the main window.

#include "platform/ui/UiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/LogLine.h"
#include "slideshow/MainWin2.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

// Shows the message in the status line, then adds it with the time from the UI services to the log
// and scrolls to the end; any exception on the way ends in a message box instead of reaching the
// caller.
void MainWin2::AddToQue(const QString &message)
{
    try {
        const QDateTime now = ui::Ui().now();
        MsgText->setText(message);
        // repaint paints the label at once instead of waiting for the event loop, so the message
        // is seen even while a long step holds the loop.
        MsgText->repaint();
        QueField->appendPlainText(FormatLogLine(now, message));
        // Moving the scroll bar to its maximum keeps the newest log line in view.
        QueField->verticalScrollBar()->setValue(QueField->verticalScrollBar()->maximum());
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in addtoQue"));
    }
}

namespace {

// Shows a control's hint in the status line while the pointer is over it and
// empties the line when the pointer leaves.
class HintFilter : public QObject {
public:
    // The filter belongs to the parent; the status label is only pointed at, not owned.
    HintFilter(QLabel *line, QObject *parent)
        : QObject(parent)
        , status(line)
    {
    }
    void add(QWidget *w, const QString &text, bool redrawNow = false)
    {
        // QHash::insert replaces the hint of a widget that was added before.
        hints.insert(w, { text, redrawNow });
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Enter and Leave from a watched widget change the status line; every other event only
        // passes through.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            const auto it = hints.constFind(watched);
            if (it != hints.constEnd()) {
                if (event->type() == QEvent::Enter) {
                    status->setText(it->text);
                    // redrawNow paints the label at once instead of waiting for the next paint.
                    if (it->redrawNow)
                        status->repaint();
                } else {
                    // Leave empties the line whatever text it shows at that moment.
                    status->setText(QString());
                }
            }
        }
        // The base filter returns false, so the widget still gets every event, Enter and Leave
        // included.
        return QObject::eventFilter(watched, event);
    }

private:
    struct Hint {
        QString text;
        bool redrawNow;
    };
    QLabel *status;
    // Keyed by the watched object, which is what eventFilter receives.
    QHash<QObject *, Hint> hints;
};

} // namespace

void MainWin2::installHints()
{
    // One filter, owned by the window, serves every control below.
    auto *f = new HintFilter(MsgText, this);
    f->add(NewButton, QStringLiteral("Create a new Movie"));
    f->add(SaveButton, QStringLiteral("Save your movie settings"));
    f->add(LoadButton, QStringLiteral("Load your movie settings"));
    f->add(MainBevel[3], QStringLiteral("Configure options"));
    // These two hints are painted at once.
    f->add(MainBevel1, QStringLiteral("Configure your watermark"), true);
    f->add(BevelButton1, QStringLiteral("Open the help window"), true);
    f->add(ImageBox, QStringLiteral("Your list of images that will be in your movie"));
    f->add(WatermarkBox, QStringLiteral("Select the watermark to use"));
    f->add(ImgRemoveButton, QStringLiteral("Remove the link to the selected image"));
    f->add(ImgDuplicateButton, QStringLiteral("Duplicate the current selected image"));
    f->add(ImgIndividualButton, QStringLiteral("Add an individual image"));
    f->add(ImgFolderButton, QStringLiteral("Add a folder of images"));
    f->add(audioRemoveButton, QStringLiteral("Remove the link to the selected audio file"));
    f->add(AudioDuplicateButton, QStringLiteral("Duplicate audio"));
    f->add(AudioIndividualButton, QStringLiteral("Add audio files"));
    f->add(AudioFolderButton, QStringLiteral("Add a folder of audio files"));
    f->add(FadeDurtationText,
        QStringLiteral("Enter the amount of time for the fade to take place between frames"));
    f->add(EffectPopup, QStringLiteral("Select the effect to use between frames"));
    f->add(BackgroundColorBox, QStringLiteral("The background color for the sides of images"));
    f->add(BackGroundButtonButton, QStringLiteral("Select a background color"));
    f->add(CreateButton, QStringLiteral("Create your movie"));
}
