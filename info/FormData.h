#pragma once
// The fields of an HTTP form post, in the order they were set, and their
// "application/x-www-form-urlencoded" body.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace info {

using FormFields = QList<QPair<QString, QString>>;

// name=value pairs joined by "&": UTF-8, every byte other than letters, digits and
// "-._~" percent-encoded, blanks as "+" (so "+", "&" and "=" in a value survive).
QByteArray EncodeForm(const FormFields &fields);

} // namespace info
