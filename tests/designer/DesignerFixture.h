#pragma once
// Opening and closing the designer in tests: the design and the options are
// put back after every test, and dialogs answer from a script.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "designer/watermark.h"
#include "platform/ui/ScriptedUiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QCoreApplication>
#include <QEvent>

// The start-up design, as the program has it before any file is read.
inline void startUpDesign()
{
    WaterVars = WaterVarsModule();
    FrameVars = FrameVarsModule();
    CreateLoadSettingXMLonOpen();
}

// Closes the open designer and lets Qt delete it.
inline void closeDesigner()
{
    if (watermark *w = watermark::existing())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
