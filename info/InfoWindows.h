#pragma once
// The information windows: help, about, feedback, the update check and the
// start-up update prompt.

#include "info/About.h"
#include "info/CheckUpdateWin.h"
#include "info/FeedbackWin.h"
#include "info/HelpWin.h"
#include "info/UpdateProjectWin.h"
