#include "app/shell/PluginBinding.h"

namespace shell {

// Filled in by the plug-in host's owner: until then nothing is loaded here.
bool bindPlugins()
{
    return true;
}

} // namespace shell
