#include "app/core/Prefs.h"

// Placeholder until text-tag expansion exists: the text comes back as typed.
QString PrefsModule::CreateNewDesc(const FolderItem &, const QString &text)
{
    return text;
}
