#include "app/core/App.h"

// Placeholder until the watermark design exists.
void AppObject::PrefsLoadAllXML1(const QString &) {}
