#pragma once
// The built-in help: the topic titles in list order and the text of each topic.

#include <QString>
#include <QStringList>

namespace info {

// The nine titles, in list order.
QStringList HelpTopicTitles();
// The nine texts; text i belongs to title i.
QStringList HelpTopicTexts();

// The maker's support address shown by the help window and used by its mail link.
extern const QString kSupportEmail;

} // namespace info
