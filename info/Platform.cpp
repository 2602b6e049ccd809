/*
 * Defines the two spellings of this platform's name sent to the server.
 */
#include "info/Platform.h"

namespace info {

const QString kUpdateSystemName = QStringLiteral("linux");
const QString kFeedbackSystemName = QStringLiteral("Linux");

} // namespace info
