#pragma once
// Start-up step that binds the movie assembler plug-in: loads it, looks up its
// entry point and binds its classes by name. Runs before the file types are
// registered and the application object is made.

namespace shell {

// True when the plug-in's classes are bound (or nothing needs binding).
bool bindPlugins();

} // namespace shell
