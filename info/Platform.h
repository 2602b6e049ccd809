#pragma once
// How this platform names itself to the maker's server.

#include <QString>

namespace info {

extern const QString kUpdateSystemName; // the update query's system field
extern const QString kFeedbackSystemName; // the feedback's "User_OS"

} // namespace info
