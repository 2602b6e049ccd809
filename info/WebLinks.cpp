/*
 * Checks that a text is an http or https address and opens it, or a mailto address, through
 * ui::Ui(), showing one of this file's messages when that fails.
 */
#include "info/WebLinks.h"

#include "platform/ui/UiServices.h"

#include <QUrl>

namespace info {

const QString kNotAWebAddress
    = QStringLiteral("This address cannot be opened: only web addresses (http or https) are opened.");
const QString kNoBrowser = QStringLiteral("Unable to open the web page: no web browser could be started.");

QString NoMailProgramMessage(const QString &emailAddress)
{
    return QStringLiteral("Unable to start your mail program. Please write to %1.").arg(emailAddress);
}

bool IsWebAddress(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool OpenWebPage(const QString &address)
{
    if (address.isEmpty())
        return false;
    if (!IsWebAddress(address)) {
        ui::Ui().showMessage(kNotAWebAddress);
        return false;
    }
    if (!ui::Ui().openUrl(address)) {
        ui::Ui().showMessage(kNoBrowser);
        return false;
    }
    return true;
}

bool OpenMailTo(const QString &emailAddress)
{
    if (ui::Ui().openUrl(QStringLiteral("mailto:") + emailAddress))
        return true;
    ui::Ui().showMessage(NoMailProgramMessage(emailAddress));
    return false;
}

} // namespace info
