#pragma once
// Small conversions shared by the metadata reader's parts.

#include <QByteArray>
#include <QString>

namespace metatext {

// Bytes from a file as text: UTF-8 when they are valid UTF-8, else Latin-1.
QString decode(const QByteArray &bytes);

// A real number as its shortest decimal text, without a decimal point for whole
// numbers (2.8, 72, -0.6666666666666666).
QString number(double x);

} // namespace metatext
