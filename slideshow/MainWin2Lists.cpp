// The main window's lists: wiring their handlers, the pending-edit marks, what
// is dropped on the window, and the movie-settings file (File New, Save and Load).

#include "app/core/FileTypes.h"
#include "platform/events/EventTurn.h"
#include "platform/ui/UiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/HandlerGuard.h"
#include "slideshow/ListRows.h"
#include "slideshow/MainWin2.h"
#include "slideshow/MovieSettingsFile.h"
#include "slideshow/WatermarkList.h"
#include "wmengine/SavedSetupsNotifier.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Calls a function when a widget has lost the keyboard focus. The call waits
// until the event that moved the focus has been handled: a mouse press that
// takes the focus reaches its button first, so a handler that hands time to the
// event loop cannot let the release overtake the press and lose the click.
class FocusOutNotifier : public QObject {
public:
    FocusOutNotifier(QWidget *w, std::function<void()> f)
        : QObject(w)
        , onFocusOut(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] { onFocusOut(); });
        return false;
    }

private:
    std::function<void()> onFocusOut;
};

QList<moviesettings::Row> rowsOf(const ListBox &list)
{
    QList<moviesettings::Row> rows;
    for (int r = 0; r < list.ListCount(); ++r) {
        moviesettings::Row row;
        // The stored path as it stands: a file that has gone keeps its row.
        row.path = list.CellTag(r, 0).value<FolderItem>().AbsolutePath();
        for (int c = 0; c < list.columnCount(); ++c)
            row.cells.append(list.Cell(r, c));
        rows.append(row);
    }
    return rows;
}

// The rows the movie-settings file cannot hold, one line each: list, row
// number (from 1) and path. Empty when every row fits.
QStringList rowsThatDoNotFit(const QList<moviesettings::Row> &rows, const QString &listName)
{
    QStringList out;
    for (int r = 0; r < rows.size(); ++r) {
        if (!moviesettings::RowFitsFile(rows[r]))
            out << QStringLiteral("%1 row %2: %3").arg(listName).arg(r + 1).arg(rows[r].path);
    }
    return out;
}

void fill(ListBox &list, const QList<moviesettings::Row> &rows)
{
    list.DeleteAllRows();
    for (const moviesettings::Row &row : rows) {
        const int r = list.AddRow(QString());
        // Any absolute path gives a file object, whether or not it is there
        // now (a disk that is not mounted keeps its rows and their paths).
        list.SetCellTag(r, 0,
            QVariant::fromValue(row.path.startsWith(QLatin1Char('/')) ? FolderItem(row.path) : FolderItem()));
        for (int c = 0; c < row.cells.size() && c < list.columnCount(); ++c)
            list.SetCell(r, c, row.cells[c]);
    }
}

} // namespace

void MainWin2::attachListHandlers()
{
    FileTypes::Initialize();
    // The document-modified mark shows in the title.
    setWindowTitle(windowTitle() + QStringLiteral("[*]"));

    // Pictures
    new RowClickGate(*ImageBox, [this](int row, int column) { return ImageBox_CellClick(row, column); });
    new RowDragReorder(*ImageBox);
    connect(ImgIndividualButton, &QToolButton::clicked, this, &MainWin2::ImgIndividualButton_Action);
    connect(ImgFolderButton, &QToolButton::clicked, this, &MainWin2::ImgFolderButton_Action);
    connect(ImgDuplicateButton, &QToolButton::clicked, this, &MainWin2::ImgDuplicateButton_Action);
    connect(ImgRemoveButton, &QToolButton::clicked, this, &MainWin2::ImgRemoveButton_Action);
    connect(ImageBlankButton, &QToolButton::clicked, this, &MainWin2::ImageBlankButton_Action);
    connect(fImageDesc1, &QLineEdit::textChanged, this, &MainWin2::fImageDesc1_TextChange);
    connect(fImageDesc2, &QLineEdit::textChanged, this, &MainWin2::fImageDesc2_TextChange);
    connect(fImageWMsettings, &QPlainTextEdit::textChanged, this, &MainWin2::fImageWMsettings_TextChange);
    new FocusOutNotifier(fImageDesc1, [this] { fImageDesc1_LostFocus(); });
    new FocusOutNotifier(fImageDesc2, [this] { fImageDesc2_LostFocus(); });
    connect(PreviewIMGSaveButton, &QPushButton::clicked, this, &MainWin2::PreviewIMGSaveButton_Action);
    connect(PreviewImgCancelButton, &QPushButton::clicked, this, &MainWin2::PreviewImgCancelButton_Action);

    // Watermarks
    WatermarkBox->setItemDelegate(new watermarklist::RowDelegate(
        [this](QPainter &g, const QRect &cell, int row) { WatermarkBox_CellTextPaint(g, cell, row); },
        WatermarkBox));
    WatermarkBox->setDragEnabled(false);
    // Clicks and keyboard moves alike go through the click handler.
    new RowClickGate(
        *WatermarkBox, [this](int row, int column) { return WatermarkBox_CellClick(row, column); });

    // Audio
    new RowClickGate(*AudioBox, [this](int row, int column) { return AudioBox_CellClick(row, column); });
    new RowDragReorder(*AudioBox);
    connect(AudioIndividualButton, &QToolButton::clicked, this, &MainWin2::AudioIndividualButton_Action);
    connect(AudioFolderButton, &QToolButton::clicked, this, &MainWin2::AudioFolderButton_Action);
    connect(AudioDuplicateButton, &QToolButton::clicked, this, &MainWin2::AudioDuplicateButton_Action);
    connect(audioRemoveButton, &QToolButton::clicked, this, &MainWin2::audioRemoveButton_Action);
    connect(fAudioDuration, &QLineEdit::textChanged, this, &MainWin2::fAudioDuration_TextChange);
    connect(fAudioStart, &QLineEdit::textChanged, this, &MainWin2::fAudioStart_TextChange);
    connect(PreviewAudioDurationButton, &QPushButton::clicked, this,
        &MainWin2::PreviewAudioDurationButton_Action);
    connect(PreviewAudioStartButton, &QPushButton::clicked, this, &MainWin2::PreviewAudioStartButton_Action);
    connect(PreviewAudioSaveButton, &QPushButton::clicked, this, &MainWin2::PreviewAudioSaveButton_Action);
    connect(
        PreviewAudioCancelButton, &QPushButton::clicked, this, &MainWin2::PreviewAudioCancelButton_Action);
    player = NewAudioPlayer(MoviePlayer1);

    WatermarkBox_Open();
    // A setup saved or deleted elsewhere (in the designer) is listed at once;
    // the refill runs after the handler that changed the folder has finished.
    connect(
        &SavedSetupsNotifier::instance(), &SavedSetupsNotifier::changed, this,
        [this] { WatermarkBox_Open(); }, Qt::QueuedConnection);
}

void MainWin2::setPictureEditPending(bool pending)
{
    PreviewIMGISDirty = pending;
    setWindowModified(PreviewIMGISDirty || PreviewAudioISDirty);
}

void MainWin2::setAudioEditPending(bool pending)
{
    PreviewAudioISDirty = pending;
    setWindowModified(PreviewIMGISDirty || PreviewAudioISDirty);
}

// ---- Drops

void MainWin2::Event_DropObject(const QList<FolderItem> &items)
{
    RunGuarded("error in DropObjects", [&] {
        for (const FolderItem &item : items) {
            if (!item.isNull()) {
                if (item.Directory())
                    AddFolderImage(item);
                else
                    AddFileImage(item);
            }
            eventturn::HandTime();
        }
    });
}

// ---- The movie-settings file

void MainWin2::FileNewMenu()
{
    if (running)
        return; // the lists stay as they are while a movie is made
    RunGuarded("error in FileNewMenu", [this] {
        AudioBox->DeleteAllRows();
        ImageBox->DeleteAllRows();
        // The previews showed rows that are gone: nothing of them stays on the
        // pages to be seen or saved.
        fImageFileName->clear();
        setPicturePageUsable(false);
        clearAudioPage();
    });
}

void MainWin2::FileSaveMenu()
{
    if (running)
        return;
    RunGuarded("Error in SaveButton", [this] {
        const QList<moviesettings::Row> pictures = rowsOf(*ImageBox), audio = rowsOf(*AudioBox);
        // A row whose name or text holds the separator or a line end would come
        // back split or shifted: nothing is saved, and the user learns which.
        const QStringList refused = rowsThatDoNotFit(pictures, QStringLiteral("Picture"))
            + rowsThatDoNotFit(audio, QStringLiteral("Audio"));
        if (!refused.isEmpty()) {
            ui::Ui().showMessage(
                QStringLiteral("The movie settings were not saved: a file name or text holds "
                               "\"%1\" or a line break in\n")
                    .arg(QString::fromLatin1(moviesettings::kSeparator))
                + refused.join(QLatin1Char('\n')));
            return;
        }
        ChasingArrows1->show();
        const QString text = moviesettings::BuildText(pictures, audio);
        const QString path = ui::Ui().saveFile(QStringLiteral("Save the movie settings"),
            QString::fromLatin1(moviesettings::kDefaultName),
            FileTypes::DialogFilters(QStringLiteral("text")));
        if (!path.isEmpty() && !moviesettings::WriteFile(path, text)) {
            ChasingArrows1->hide();
            ui::Ui().showMessage(
                QStringLiteral("The movie settings could not be written to ") + path + QLatin1Char('.'));
        }
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

void MainWin2::FileLoadMenu()
{
    if (running)
        return;
    RunGuarded("error in Load Button", [this] {
        const QString path = ui::Ui().openFile(
            QStringLiteral("Load movie settings"), FileTypes::DialogFilters(QStringLiteral("text")));
        if (path.isEmpty())
            return; // cancelled: both lists stay as they are
        const std::optional<QString> text = moviesettings::ReadFile(path);
        if (!text)
            throw std::runtime_error("settings file unreadable");
        ChasingArrows1->show();
        const moviesettings::Content content
            = moviesettings::ParseText(*text, ImageBox->columnCount(), AudioBox->columnCount());
        fill(*ImageBox, content.pictures);
        fill(*AudioBox, content.audio);
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}
