/*
 * Builds the single feedback window and sends its contents. The constructor creates the fields in
 * focus order, fills the type pop-up, and connects Close, Submit and the FormPost's finished
 * signal. Submit checks, in order, the e-mail address, the server settings file and its key; the
 * first that fails shows its message and sends nothing. Otherwise Submit is disabled and the
 * encoded fields are posted to the feedback path on the configured server. HTTPSocket1_Finished
 * enables Submit again. It closes the form only on a 2xx status from a completed connection; any
 * other result shows a message and keeps the text.
 */
#include "info/FeedbackWin.h"

#include "app/core/App.h"
#include "info/ServerSettings.h"
#include "info/WindowTools.h"
#include "platform/media/EncoderMovie.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace info;

namespace {

// Captions use an 11-pixel font, a size smaller than the window's 12.
QLabel *caption(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    QLabel *label = place(parent, staticText(text), name, rect);
    setPixelFont(label, 11);
    return label;
}

} // namespace

FeedbackWin *FeedbackWin::instance()
{
    static QPointer<FeedbackWin> window;
    return singleWindow(window);
}

FeedbackWin::FeedbackWin()
    : HTTPSocket1(new FormPost(this))
{
    setWindowTitle(QStringLiteral("User Feedback"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint);
    setFixedSize(618, 518);
    setPixelFont(this, 12);

    // Created in the order of keyboard focus.
    caption(this, "StaticText1", QStringLiteral("Name"), QRect(15, 48, 100, 20));
    nameField = place(this, new QLineEdit, "nameField", QRect(127, 48, 300, 22));
    caption(this, "StaticText2", QStringLiteral("Email   *required"), QRect(15, 85, 108, 20));
    EmailField = place(this, new QLineEdit, "EmailField", QRect(127, 85, 300, 22));
    caption(this, "StaticText3", QStringLiteral("Country"), QRect(15, 117, 100, 20));
    Countryfield = place(this, new QLineEdit, "Countryfield", QRect(127, 117, 300, 22));
    caption(this, "StaticText6", QStringLiteral("Type"), QRect(15, 149, 100, 20));
    caption(this, "StaticText7", QStringLiteral("Comment"), QRect(15, 182, 100, 20));
    CommentField = place(this, new QPlainTextEdit, "CommentField", QRect(127, 182, 471, 279));
    // Tab moves the focus instead of typing a tab character into the comment.
    CommentField->setTabChangesFocus(true);
    CommentField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PushButton1
        = place(this, new QPushButton(QStringLiteral("Close")), "PushButton1", QRect(20, 473, 69, 24));
    PushButton2
        = place(this, new QPushButton(QStringLiteral("Submit")), "PushButton2", QRect(529, 473, 69, 24));
    TypePop = place(this, new QComboBox, "TypePop", QRect(127, 149, 217, 24));
    TypePop->addItems({ QStringLiteral("Feature Request"), QStringLiteral("Bug Report"),
        QStringLiteral("Comment"), QStringLiteral("other") });
    // Row 0 matches SupportType's "Feature Request", so an untouched form sends that type.
    TypePop->setCurrentIndex(0);
    StaticText4 = caption(this, "StaticText4",
        QStringLiteral(
            "Please send us feedback on what you think. Please specify if this is a bug report or a "
            "feature report."),
        QRect(15, 6, 583, 34));
    // Lets the prompt take two lines within its 34-pixel height.
    StaticText4->setWordWrap(true);
    // The pop-up comes after the country in the focus order, before the comment.
    setTabOrder(Countryfield, TypePop);
    setTabOrder(TypePop, CommentField);

    connect(PushButton1, &QPushButton::clicked, this, &FeedbackWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &FeedbackWin::PushButton2_Action);
    connect(HTTPSocket1, &FormPost::finished, this, &FeedbackWin::HTTPSocket1_Finished);
    // Escape would throw away a long comment by accident: only the close shortcut closes.
    addCloseKeys(
        this, [this] { close(); }, false);
}

FeedbackEntry FeedbackWin::entry() const
{
    return { nameField->text(), EmailField->text(), Countryfield->text(), TypePop->currentIndex(),
        CommentField->toPlainText() };
}

void FeedbackWin::PushButton1_Action()
{
    close();
}

void FeedbackWin::PushButton2_Action()
{
    const FeedbackEntry typed = entry();
    if (!HasEmail(typed)) {
        ui::Ui().showMessage(kEmailMissing);
        return;
    }
    // No settings means the file is missing or cannot be used; ServerSettingsProblemMessage gives
    // the reason, and Submit stays enabled.
    const std::optional<ServerSettings> server = ReadServerSettings(ui::Ui().applicationFolder());
    if (!server) {
        ui::Ui().showMessage(ServerSettingsProblemMessage());
        return;
    }
    if (server->aut.isEmpty()) {
        ui::Ui().showMessage(kFeedbackNoKey);
        return;
    }
    // One submission at a time: Submit comes back when the answer (or the failure) is in.
    PushButton2->setEnabled(false);
    // ServerAddress joins the server's base with kFeedbackPath. The running version and the key go
    // into the App_version and Aut fields.
    HTTPSocket1->post(ServerAddress(server->base, kFeedbackPath),
        FeedbackFields(typed, media::EncodersAvailable(), server->aut, App().CurrentVersionTesk));
}

void FeedbackWin::HTTPSocket1_Finished(const PostResult &result)
{
    // Enabled again before any branch, so after every outcome the form can be sent again.
    PushButton2->setEnabled(true);
    // The answer's body is not needed: a 2xx status alone says the feedback arrived.
    const bool received
        = result.kind != PostResult::ConnectionFailed && result.status >= 200 && result.status < 300;
    if (received) {
        ui::Ui().showMessage(kFeedbackReceived);
        close();
        return;
    }
    // A completed exchange with a non-2xx status shows that status; a failed connection shows the
    // no-connection text.
    if (result.kind != PostResult::ConnectionFailed)
        ui::Ui().showMessage(FeedbackServerErrorMessage(result.status));
    else
        ui::Ui().showMessage(kFeedbackNoConnection);
}
