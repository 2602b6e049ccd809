#include "EffectKits.h"

#include "platform/media/FileSpec.h"

#include <cstring>

namespace pluginhost {

void installMediaFileSpecs(Host &host)
{
    // File objects become specifications of the engine's shared directory table.
    host.setFileSpecMaker([](const QString &path, std::uint8_t *spec) {
        media::FileSpec made;
        if (!media::MakeFileSpec(path, &made))
            return false;
        static_assert(sizeof(made) == pluginabi::kFileSpecSize);
        std::memcpy(spec, &made, sizeof(made));
        return true;
    });
}

} // namespace pluginhost
