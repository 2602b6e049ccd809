/*
 * Builds the update window with two tabs, release and beta, each showing a version, change notes,
 * a website button and a Download button. A hidden button's action reads the server settings and
 * sends the update query through the FormPost TCPSocket1. Its finished signal reaches
 * TCPSocket1_Finished, which turns connection failures, oversized replies and non-2xx statuses
 * into messages and passes a 2xx body to ParseUpdateData. That function parses the body into
 * `offer`, which the four link buttons read when clicked, fills both tabs within the
 * ReadableVersion and ReadableNotes limits, and enables Download where a version is newer.
 */
#include "info/UpdateProjectWin.h"

#include "app/core/App.h"
#include "app/core/MenuItems.h"
#include "info/ReplyDisplay.h"
#include "info/ServerSettings.h"
#include "info/WebLinks.h"
#include "info/WindowTools.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace info;

namespace {

// Places on a tab page: the window's layout moved into the page's coordinates.
constexpr QPoint kPageOrigin(22, 66);
// For example, onPage(274, 238, 112, 22) gives QRect(252, 172, 112, 22) within the page.
QRect onPage(int left, int top, int width, int height)
{
    return QRect(QPoint(left, top) - kPageOrigin, QSize(width, height));
}

} // namespace

UpdateProjectWin *UpdateProjectWin::instance()
{
    static QPointer<UpdateProjectWin> window;
    return singleWindow(window);
}

UpdateProjectWin::UpdateProjectWin()
    : TCPSocket1(new FormPost(this))
{
    setWindowTitle(QStringLiteral("Check for updates"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint);
    setFixedSize(554, 295);
    setPixelFont(this, 12);

    StaticText4 = place(this,
        staticText(
            QStringLiteral("The first step is to click the check for updates button. Then if there is an "
                           "update you can download it."),
            true),
        "StaticText4", QRect(20, 5, 526, 31));
    TabPanel1 = place(this, new QTabWidget, "TabPanel1", QRect(20, 39, 511, 237));
    auto *release = new QWidget;
    auto *beta = new QWidget;
    TabPanel1->addTab(release, QStringLiteral("Release Version"));
    TabPanel1->addTab(beta, QStringLiteral("Beta Version"));
    // Both pages must be built before the connect calls below, because buildTab sets the button
    // pointers those calls use.
    buildTab(release, false);
    buildTab(beta, true);

    // The openers push this button by code; it is never shown.
    PushButton1 = place(release, new QPushButton(QStringLiteral("Check for updates")), "PushButton1",
        onPage(274, 238, 112, 22));
    PushButton1->hide();

    connect(PushButton1, &QPushButton::clicked, this, &UpdateProjectWin::PushButton1_Action);
    // The lambdas read `offer` when clicked, so they always open the addresses from the most
    // recently parsed reply.
    connect(GoButton, &QPushButton::clicked, this, [this] { OpenWebPage(offer.httpURL); });
    connect(DownloadButton, &QPushButton::clicked, this, [this] { OpenWebPage(offer.DownloadURL); });
    connect(bGoButton, &QPushButton::clicked, this, [this] { OpenWebPage(offer.bhttpURL); });
    connect(bDownloadButton, &QPushButton::clicked, this, [this] { OpenWebPage(offer.bDownloadURL); });
    connect(TCPSocket1, &FormPost::finished, this, &UpdateProjectWin::TCPSocket1_Finished);
    addCloseKeys(this, [this] { close(); });
    InstallMenuBar(this);
}

void UpdateProjectWin::buildTab(QWidget *page, bool beta)
{
    place(page, staticText(QStringLiteral("Current Downloadable Version:")),
        beta ? "StaticText2" : "StaticText1", onPage(25, 84, 210, 20));
    QLabel *version = place(page, staticText(QStringLiteral("NA")), beta ? "bVersionText" : "VersionText",
        onPage(236, 84, 270, 20));
    place(page, staticText(QStringLiteral("Changes:")), beta ? "StaticText6" : "StaticText3",
        onPage(25, 110, 100, 20));
    auto *changes
        = place(page, new QPlainTextEdit, beta ? "bChangeField" : "ChangeField", onPage(30, 138, 481, 90));
    changes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setPixelFont(changes, 11);
    auto *go = place(page, new QPushButton(QStringLiteral("Go to website")), beta ? "bGoButton" : "GoButton",
        onPage(30, 236, 126, 24));
    auto *download = place(page, new QPushButton(QStringLiteral("Download")),
        beta ? "bDownloadButton" : "DownloadButton", onPage(430, 236, 81, 24));
    // Only ParseUpdateData enables Download, and only for a version judged newer. "Go to website"
    // stays enabled from the start.
    download->setEnabled(false);
    (beta ? bVersionText : VersionText) = version;
    (beta ? bChangeField : ChangeField) = changes;
    (beta ? bGoButton : GoButton) = go;
    (beta ? bDownloadButton : DownloadButton) = download;
}

void UpdateProjectWin::PushButton1_Action()
{
    // The settings are read on every check, so a changed file is used without a restart.
    const std::optional<ServerSettings> server = ReadServerSettings(ui::Ui().applicationFolder());
    if (!server) {
        ui::Ui().showMessage(ServerSettingsProblemMessage());
        return;
    }
    // FormPost::post abandons a post still running without reporting it, so a second push yields
    // only one finished signal.
    TCPSocket1->post(ServerAddress(server->base, kUpdatePath),
        UpdateQueryFields(App().CurrentVersionTesk, ui::Ui().now()));
}

void UpdateProjectWin::TCPSocket1_Finished(const PostResult &result)
{
    switch (result.kind) {
    case PostResult::ConnectionFailed:
        ui::Ui().showMessage(kNoConnection);
        return;
    case PostResult::TooLarge:
        ui::Ui().showMessage(kReplyTooLarge);
        return;
    case PostResult::Reply:
        break;
    }
    // succeeded() needs a Reply with a status from 200 to 299. For example, a 404 page leads to
    // UpdateServerErrorMessage(404).
    if (!result.succeeded()) {
        // An error page is not an update notice: the window keeps what it showed.
        ui::Ui().showMessage(UpdateServerErrorMessage(result.status));
        return;
    }
    // FormPost has already bounded the body to kMaxReplyBytes.
    UpdateData = QString::fromUtf8(result.body);
    ParseUpdateData();
}

void UpdateProjectWin::ParseUpdateData()
{
    offer = ParseUpdateReply(UpdateData);
    // A version longer than 100 characters is cut and marked. Notes are broken at 1000 characters
    // per line and cut after 1000 lines or 100000 characters.
    VersionText->setText(ReadableVersion(offer.VersionData));
    ChangeField->setPlainText(ReadableNotes(offer.ChangesData));
    bVersionText->setText(ReadableVersion(offer.bVersionData));
    bChangeField->setPlainText(ReadableNotes(offer.bChangesData));
    const UpdateVerdict verdict = JudgeUpdate(offer, App().CurrentVersionTesk);
    // The tabs are filled before this check, so an unreadable reply still shows its text but
    // changes no button and gives no verdict message.
    if (!verdict.versionReadable) {
        ui::Ui().showMessage(kNoVersionInReply);
        return;
    }
    // Download buttons are only ever enabled: a later reply does not take back an offer.
    if (verdict.releaseNewer)
        DownloadButton->setEnabled(true);
    if (verdict.betaNewer)
        bDownloadButton->setEnabled(true);
    const QString message = UpdateMessage(verdict);
    ui::Ui().showMessage(message);
    // Only the up-to-date message closes the window. Any other verdict leaves it open so that
    // Download can be used.
    if (message == kUpToDate)
        close();
}
