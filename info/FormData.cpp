#include "info/FormData.h"

namespace info {

namespace {

QByteArray encodeComponent(const QString &text)
{
    // A blank first becomes "%20" and then "+": the form encoding's way of writing it.
    return text.toUtf8().toPercentEncoding().replace("%20", "+");
}

} // namespace

QByteArray EncodeForm(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += encodeComponent(name) + '=' + encodeComponent(value);
    }
    return body;
}

} // namespace info
