#include "app/shell/PluginBinding.h"

#include "platform/pluginhost/Binding.h"
#include "platform/ui/UiServices.h"

namespace shell {

// Loads the movie assembler plug-in from the application folder and binds its
// members by name. When something is missing the user is told what, and the
// program goes on with movie making switched off.
bool bindPlugins()
{
    const pluginhost::BindResult bound = pluginhost::LoadAndBind(ui::Ui().applicationFolder());
    if (!bound.ok)
        ui::Ui().showMessage(bound.message());
    return bound.ok;
}

} // namespace shell
