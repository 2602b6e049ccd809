#pragma once
// The start routine: binds the plug-in, registers the file types, makes the
// application object with its menu bar, binds the menu commands, runs the open
// sequence and opens the main window.

#include <QStringList>

namespace shell {

// Runs the start routine. The arguments after the program name are documents
// handed to the application at launch.
void Startup(const QStringList &arguments = {});

// Start-up steps, in the order Startup runs them.
void InitFileTypes();
void NewAppInstance();
void MakeDefaultView();

// Releases what the start routine made (at the end of the run).
void Shutdown();

} // namespace shell
