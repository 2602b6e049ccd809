#pragma once
// The application's open sequence, run once at start-up before the main window
// opens: version string, platform values, the default watermark design, the
// default watermark file (or, without it, the saved setup "DefaultWatermark")
// and the options file of the application folder.

#include <QString>
#include <functional>
#include <vector>

namespace shell {

struct OpenStep {
    QString name;
    std::function<void()> run;
};

// The steps in their order.
std::vector<OpenStep> OpenSteps();

// Runs the steps in order. A step that fails ends the sequence: the message
// "startup error 001  App.open" is shown once, the remaining steps are skipped
// and quitting after the last window is switched on. False after a failure.
bool RunOpenSequence(const std::vector<OpenStep> &steps);

// The application folder's "DefaultWatermark.txt", the saved setup
// "DefaultWatermark" ("watermark/DefaultWatermark.brqss") and "brq_options".
QString DefaultWatermarkPath();
QString DefaultSetupPath();
QString OptionsFilePath();

// Quitting when the last window closes (App().AutoQuit and Qt's switch).
void SetAutoQuit(bool on);

} // namespace shell
