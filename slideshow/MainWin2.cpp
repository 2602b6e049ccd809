// The main window: its accessor, its start-up, its option handlers, the
// switching of tabs and side pages, the toolbar, and the lock while a movie is made.

#include "slideshow/MainWin2.h"
#include "app/core/App.h"
#include "app/core/FileTypes.h"
#include "app/core/MenuItems.h"
#include "designer/watermark.h"
#include "info/InfoWindows.h"
#include "platform/events/EventTurn.h"
#include "platform/ui/UiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/MovieOptions.h"
#include "slideshow/TabPanel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

namespace {
QPointer<MainWin2> theWindow;

// Runs a handler; any failure ends it with its fixed message.
template <class F> void guarded(const char *message, F &&f)
{
    try {
        f();
    } catch (...) {
        ui::Ui().showMessage(QString::fromLatin1(message));
    }
}
} // namespace

MainWin2 *MainWin2::instance()
{
    if (!theWindow) {
        theWindow = new MainWin2();
        theWindow->setAttribute(Qt::WA_DeleteOnClose);
        theWindow->show();
        theWindow->Event_Open();
    }
    return theWindow.data();
}

MainWin2 *MainWin2::existing()
{
    return theWindow.data();
}

MainWin2::MainWin2()
{
    buildControls();
    loadProjectPictures();
    attachHandlers();
    installHints();
    attachListHandlers();
}

MainWin2::~MainWin2()
{
    // Hiding moves the keyboard focus, and the text fields' focus-out handlers
    // call into this window: let them run while it is still whole, not from
    // the base class's destructor.
    hide();
}

void MainWin2::attachHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &MainWin2::Timer1_Action);
    TabPanel1->onChange = [this] { TabPanel1_Change(); };
    for (int i = 0; i < 2; ++i) {
        connect(LogPreviewBevel[i], &QToolButton::clicked, this, [this, i] {
            // The switch buttons stay down when clicked.
            LogPreviewBevel[i]->setChecked(true);
            LogPreviewBevel_Action(i);
        });
    }
    connect(sizeGroup, &QButtonGroup::idClicked, this, &MainWin2::SizeRadio_Action);
    connect(cwidthText, &QLineEdit::textChanged, this, &MainWin2::cwidthText_TextChange);
    connect(cHeightText, &QLineEdit::textChanged, this, &MainWin2::cHeightText_TextChange);
    connect(BackGroundButtonButton, &QPushButton::clicked, this, &MainWin2::BackGroundButtonButton_Action);
    connect(NewButton, &QToolButton::clicked, this, &MainWin2::NewButton_Action);
    connect(SaveButton, &QToolButton::clicked, this, &MainWin2::SaveButton_Action);
    connect(LoadButton, &QToolButton::clicked, this, &MainWin2::LoadButton_Action);
    connect(MainBevel[3], &QToolButton::clicked, this, [this] { MainBevel_Action(3); });
    connect(MainBevel1, &QToolButton::clicked, this, &MainWin2::MainBevel1_Action);
    connect(BevelButton1, &QToolButton::clicked, this, &MainWin2::BevelButton1_Action);
    connect(CreateButton, &QPushButton::clicked, this, &MainWin2::CreateButton_Action);
}

void MainWin2::Event_Open()
{
    guarded("Error in Main.open", [this] {
        LocalEffects = movieoptions::effectCodes();
        CreateCheckerbox();
        LogPreviewPagePanel1->setValue(3);
        acceptedDropTypes = QStringList { QStringLiteral("special/folder"), QStringLiteral("image/jpeg"),
            QStringLiteral("image/gif"), QStringLiteral("image/png"), QStringLiteral("image/tiff") };
        setAcceptDrops(true);
        VersionText->setText(QStringLiteral("Version ") + App().CurrentVersionTesk);
        // Only the size chosen at start is in use: the custom fields wait for Custom.
        for (QWidget *w : std::initializer_list<QWidget *> { ctext1, ctext2, cwidthText, cHeightText })
            w->setEnabled(SizeRadio[movieoptions::kCustomSize]->isChecked());
        Timer1->start();
    });
}

void MainWin2::Timer1_Action()
{
    Timer1->stop();
    guarded("error in Timer1", [] {
        const QString path = QDir(ui::Ui().applicationFolder()).filePath(QStringLiteral("AutoUpdate"));
        QString line;
        if (QFileInfo::exists(path)) {
            const std::optional<QString> first = movieoptions::readFirstLine(path);
            if (!first)
                throw std::runtime_error("AutoUpdate unreadable");
            line = *first;
        }
        if (movieoptions::updatePromptWanted(line))
            CheckUpdateWin::instance()->show();
    });
}

void MainWin2::TabPanel1_Change()
{
    guarded("error in TabPanel1", [this] {
        switch (TabPanel1->Value()) {
        case 1:
            LogPreviewPagePanel1->setValue(0);
            MoviePlayer1->setVisible(true);
            break;
        case 2:
            MoviePlayer1->setVisible(false);
            LogPreviewPagePanel1->setValue(1);
            break;
        default:
            MoviePlayer1->setVisible(false);
            LogPreviewPagePanel1->setValue(3);
            break;
        }
    });
}

void MainWin2::LogPreviewBevel_Action(int index)
{
    guarded("error in LogPreviewBevel", [this, index] {
        if (index == 0 && LogPreviewBevel[0]->isChecked()) {
            LogPreviewBevel[0]->setChecked(true);
            LogPreviewBevel[1]->setChecked(false);
            LogPreviewPagePanel1->setValue(TabPanel1->Value() == 1 ? 0 : 1);
        } else if (index == 1 && LogPreviewBevel[1]->isChecked()) {
            LogPreviewBevel[0]->setChecked(false);
            LogPreviewBevel[1]->setChecked(true);
            LogPreviewPagePanel1->setValue(2);
        }
    });
}

void MainWin2::SizeRadio_Action(int index)
{
    guarded("error in SizeRadio", [this, index] {
        const bool custom = index == movieoptions::kCustomSize;
        for (QWidget *w : std::initializer_list<QWidget *> { ctext1, ctext2, cwidthText, cHeightText })
            w->setEnabled(custom);
        if (custom) {
            heightfield->setText(cHeightText->text());
            widthfield->setText(cwidthText->text());
        } else {
            const movieoptions::SizeChoice &s = movieoptions::sizeChoice(index);
            widthfield->setText(QString::fromLatin1(s.width));
            heightfield->setText(QString::fromLatin1(s.height));
        }
    });
}

void MainWin2::cwidthText_TextChange()
{
    widthfield->setText(cwidthText->text());
}

void MainWin2::cHeightText_TextChange()
{
    heightfield->setText(cHeightText->text());
}

void MainWin2::BackGroundButtonButton_Action()
{
    guarded("error in BackGroundButtonButton", [this] {
        // The picker starts from the background colour in use.
        const std::optional<QColor> chosen
            = ui::Ui().selectColor(BackgroundColorBox->FillColor(), QStringLiteral("Select a Color"));
        if (!chosen || !chosen->isValid())
            return; // cancelled: the background stays as it was
        ChasingArrows1->show();
        BackgroundColorBox->setFillColor(*chosen);
        CreatePreview();
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

void MainWin2::NewButton_Action()
{
    FileNewMenu();
}

void MainWin2::SaveButton_Action()
{
    FileSaveMenu();
}

void MainWin2::LoadButton_Action()
{
    FileLoadMenu();
}

void MainWin2::MainBevel_Action(int)
{
    TabPanel1->setValue(3);
}

void MainWin2::MainBevel1_Action()
{
    watermark *w = watermark::instance();
    w->show();
    w->raise();
}

void MainWin2::BevelButton1_Action()
{
    HelpWin *w = HelpWin::instance();
    w->show();
    w->raise();
}

int MainWin2::LookupEffectReturnIndex(const QString &name)
{
    int result = 0;
    guarded("Error in LookupEffectReturnIndex", [&] { result = movieoptions::lookupEffectIndex(name); });
    return result;
}

QString MainWin2::LookupEffectReturnDesc(int index)
{
    QString result;
    guarded(
        "Error in lookupEffectReturnDesc", [&] { result = movieoptions::lookupEffectDescription(index); });
    return result;
}

void MainWin2::setMovieRunning(bool on)
{
    if (on == running)
        return;
    running = on;
    if (on) {
        cancelRequested = false;
        // Everything that could change the rows, the options or the current
        // design waits until the movie is made.
        lockedWidgets.clear();
        QList<QWidget *> lock { CreateButton, NewButton, SaveButton, LoadButton, MainBevel1,
            LogPreviewPagePanel1->page(0), LogPreviewPagePanel1->page(1) };
        for (int i = 1; i < TabPanel1->pageCount(); ++i)
            lock << TabPanel1->page(i);
        for (QWidget *w : lock) {
            lockedWidgets.append({ w, w->isEnabled() });
            w->setEnabled(false);
        }
        setAcceptDrops(false);
        for (QAction *item : { FileNew(), FileSave(), FileLoad() })
            if (item)
                item->setEnabled(false);
    } else {
        cancelRequested = false;
        for (const auto &[w, wasEnabled] : lockedWidgets)
            if (w)
                w->setEnabled(wasEnabled);
        lockedWidgets.clear();
        setAcceptDrops(true);
        for (QAction *item : { FileNew(), FileSave(), FileLoad() })
            if (item)
                item->setEnabled(true);
    }
    emit movieRunningChanged(on);
}

void MainWin2::closeEvent(QCloseEvent *event)
{
    if (running) {
        // Closing stops the run at its next step; the window closes once the
        // run has cleaned up its files.
        cancelRequested = true;
        closeAfterRun = true;
        event->ignore();
        return;
    }
    if (eventturn::InsideTurn()) {
        // A handler has handed time to the event loop and goes on using the
        // window when the turn ends: the window closes once it has returned.
        // (Qt keeps the window system's close queued during such a turn, as it
        // keeps input; this is a close the program itself asked for then.)
        QTimer::singleShot(0, this, &QWidget::close);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWin2::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && CreateButton->isEnabled()
        && CreateButton->isVisible()) {
        CreateButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

QList<FolderItem> MainWin2::acceptedDrops(const QMimeData *data) const
{
    QList<FolderItem> items;
    // Nothing is dropped while a movie is made, nor while a handler waits on a
    // turn of the event loop (adding a folder or an earlier drop): its rows
    // would land in the middle of the rows being added.
    if (running || eventturn::InsideTurn() || !data || !data->hasUrls())
        return items;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const FolderItem item(QFileInfo(url.toLocalFile()).absoluteFilePath());
        for (const QString &type : acceptedDropTypes) {
            if (FileTypes::Matches(type, item)) {
                items.append(item);
                break;
            }
        }
    }
    return items;
}

void MainWin2::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptedDrops(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWin2::dropEvent(QDropEvent *event)
{
    const QList<FolderItem> items = acceptedDrops(event->mimeData());
    if (items.isEmpty())
        return;
    event->acceptProposedAction();
    Event_DropObject(items);
}
