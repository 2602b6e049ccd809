#include "EffectKits.h"

namespace pluginhost {

void installMediaFileSpecs(Host &host)
{
    // Until the engine offers its file-specification table the host can make none.
    host.setFileSpecMaker(nullptr);
}

} // namespace pluginhost
