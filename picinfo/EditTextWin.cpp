/*
 * Builds the tag editor's controls at fixed positions and loads Prefs.tmpEditText into the line
 * when the window opens. It inserts the tag of the chosen pop-up row at the caret and writes the
 * line back only through Save & Close. current is the pointer handed to singleWindow; being a
 * QPointer, it turns null once the window is destroyed.
 */
#include "picinfo/EditTextWin.h"

#include "app/core/Prefs.h"
#include "picinfo/TextTags.h"
#include "platform/ui/ControlPlacer.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

QPointer<EditTextWin> EditTextWin::current;

namespace {
constexpr int kWidth = 571;
constexpr int kHeight = 124;
}

EditTextWin *EditTextWin::instance()
{
    return singleWindow(current);
}

// CustomizeWindowHint with only the title and minimize hints leaves no close button in the title
// bar, and Escape is swallowed in keyPressEvent.
EditTextWin::EditTextWin()
    : QDialog(
        nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Edit Text Window"));
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // The controls must exist before Event_Open, which enables, shows and fills them.
    CreateControls();
    Event_Open();
}

void EditTextWin::CreateControls()
{
    const ControlPlacer place(this, 12);

    // "&&" shows a single "&"; one "&" alone would mark a mnemonic.
    PushButton1 = new QPushButton(QStringLiteral("Save && Close"), this);
    place(PushButton1, "PushButton1", 448, 76, 102, 20);
    PushButton2 = new QPushButton(QStringLiteral("Close"), this);
    place(PushButton2, "PushButton2", 16, 77, 69, 20);
    PopupMenu1 = new QComboBox(this);
    // The row order must match tagForRow. Row 2 shows "Image Height " with a trailing blank, but
    // what is inserted comes from tagForRow, not from this text.
    PopupMenu1->addItems(
        { QStringLiteral("File Name"), QStringLiteral("File Size"), QStringLiteral("Image Height "),
            QStringLiteral("Image Width"), QStringLiteral("File Type"), QStringLiteral("Creation Date") });
    PopupMenu1->setCurrentIndex(0);
    place(PopupMenu1, "PopupMenu1", 342, 4, 128, 20);
    InsertButton = new QPushButton(QStringLiteral("Insert"), this);
    place(InsertButton, "InsertButton", 482, 4, 69, 20);
    exifpop = new QComboBox(this);
    place(exifpop, "exifpop", 108, 4, 128, 20);
    exifpop->hide();
    EXIFinsertButton = new QPushButton(QStringLiteral("Insert"), this);
    place(EXIFinsertButton, "EXIFinsertButton", 248, 4, 69, 20);
    exifText = new QLabel(QStringLiteral("Exif / IPTC"), this);
    place(exifText, "exifText", 20, 4, 76, 20);
    exifText->hide();
    EditField1 = new QLineEdit(this);
    place(EditField1, "EditField1", 16, 36, 534, 28);
    StaticText1 = new QLabel(
        QStringLiteral("Exif/IPTC will only be available in interactive mode with an image being "
                       "previewed in the interactive window (since exif is unique to each image)."),
        this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(StaticText1, "StaticText1", 108, 76, 328, 47);

    // Creation order is tab order.
    for (QPushButton *b : { PushButton1, PushButton2, InsertButton, EXIFinsertButton }) {
        // With no auto-default or default button, Enter in the text line clicks nothing, so it can
        // neither save nor close the window.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PopupMenu1);
    setTabOrder(PopupMenu1, InsertButton);
    setTabOrder(InsertButton, exifpop);
    setTabOrder(exifpop, EXIFinsertButton);
    setTabOrder(EXIFinsertButton, EditField1);

    connect(PushButton1, &QPushButton::clicked, this, &EditTextWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &EditTextWin::PushButton2_Action);
    connect(InsertButton, &QPushButton::clicked, this, &EditTextWin::InsertButton_Action);
    connect(EXIFinsertButton, &QPushButton::clicked, this, &EditTextWin::EXIFinsertButton_Action);
}

void EditTextWin::Event_Open()
{
    try {
        // The metadata controls, hidden when built, are shown here but stay disabled.
        exifText->setEnabled(false);
        exifpop->setEnabled(false);
        EXIFinsertButton->setEnabled(false);
        EXIFinsertButton->show();
        exifText->show();
        exifpop->show();
        EditField1->setText(Prefs.tmpEditText);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in EditTextWin.open"));
    }
}

void EditTextWin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The pop-ups and Insert buttons keep their distance to the right edge.
    const int dx = event->size().width() - kWidth;
    // Widening the window from 571 to 671 gives dx 100 and moves PopupMenu1 to x 442. The text
    // line, the two lower buttons and the note keep their places and sizes.
    PopupMenu1->move(342 + dx, 4);
    InsertButton->move(482 + dx, 4);
    exifpop->move(108 + dx, 4);
    EXIFinsertButton->move(248 + dx, 4);
}

void EditTextWin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting and returning keeps QDialog::keyPressEvent from seeing Escape, so reject() is
        // not called.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditTextWin::ShowModal()
{
    // exec() runs its own event loop until the dialog closes; close() from either button ends it.
    exec();
}

QString EditTextWin::tagForRow(int row)
{
    switch (row) {
    case 0:
        return texttags::kFileName;
    case 1:
        return texttags::kFileSize;
    case 2:
        return texttags::kImgHeight;
    case 3:
        return texttags::kImgWidth;
    case 4:
        return texttags::kFileType;
    case 5:
        return texttags::kCreationDate;
    default:
        return QString();
    }
}

void EditTextWin::InsertButton_Action()
{
    // Take text "abcdef" with "cd" selected: the caret is 2. Moving the caret there drops the
    // selection, so the tag goes in before "cd" instead of replacing it.
    const int caret
        = EditField1->hasSelectedText() ? EditField1->selectionStart() : EditField1->cursorPosition();
    const QString tag = tagForRow(PopupMenu1->currentIndex());
    // Inserted as a paste at the caret is, so that a limit the field is given
    // holds for a tag as for typing: what does not fit stays out, and the text
    // after the caret stays.
    EditField1->setCursorPosition(caret);
    EditField1->insert(tag);
}

void EditTextWin::PushButton1_Action()
{
    // The only write to Prefs.tmpEditText; Close leaves the caller's text as it was.
    Prefs.tmpEditText = EditField1->text();
    close();
}

void EditTextWin::PushButton2_Action()
{
    close();
}
