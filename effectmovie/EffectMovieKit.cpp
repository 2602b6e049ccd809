// QTEffectMovieKit apart from Run: defaults, the media-file list, construction and destruction.

#include "Classes.h"
#include "MediaFileList.h"

namespace effectmovie {

void movieKitInit(void *self)
{
    // Durations are in TimeScale units. At 600 units per second, the still lasts 2 s, the
    // transition 1 s and the minimum 4 s. Run raises MinimumDuration to StillDuration + 2 ×
    // EffectDuration when that is larger: 1200 + 1200 = 2400, so these defaults are left
    // unchanged.
    movieField(self, moviefield::TimeScale) = 600;
    movieField(self, moviefield::StillDuration) = 1200;
    movieField(self, moviefield::EffectDuration) = 600;
    movieField(self, moviefield::MinimumDuration) = 2400;
    movieField(self, moviefield::Quality) = 512;
    movieField(self, moviefield::Effect) = 0;
}

void movieKitExit(void *self)
{
    try {
        const auto target = static_cast<PluginRef>(movieField(self, moviefield::Target));
        // Each field is zeroed before its reference is released, so a second exit finds 0, which
        // release ignores.
        movieField(self, moviefield::Target) = 0;
        hostsvc::release(target);
        clearMediaFiles(self);
        const auto effect = static_cast<PluginRef>(movieField(self, moviefield::Effect));
        movieField(self, moviefield::Effect) = 0;
        hostsvc::release(effect);
    } catch (...) {
    }
}

void clearMediaFiles(void *self)
{
    try {
        std::int32_t &head = movieField(self, moviefield::List);
        while (head != 0) {
            const MediaFileList::Node node = MediaFileList::take(static_cast<std::uint32_t>(head));
            // The head moves past each node before its file is released, so it ends at 0. An
            // exception part way through leaves the head on the nodes that remain.
            head = static_cast<std::int32_t>(node.next);
            hostsvc::release(node.file);
        }
    } catch (...) {
    }
}

void addMediaFile(void *self, PluginRef file)
{
    try {
        if (!file)
            return;
        // The node is made before the file is retained, so a failure leaves the reference count
        // untouched. The same file added twice gets two nodes and two retains, and the new node is
        // appended after a walk to the tail.
        const std::uint32_t node = MediaFileList::allocate(file);
        if (!node)
            return; // no room: nothing added, the file not retained
        hostsvc::retain(file);
        std::int32_t &head = movieField(self, moviefield::List);
        if (head == 0) {
            head = static_cast<std::int32_t>(node);
            return;
        }
        std::uint32_t last = static_cast<std::uint32_t>(head);
        while (MediaFileList::next(last) != 0)
            last = MediaFileList::next(last);
        MediaFileList::link(last, node);
    } catch (...) {
    }
}

std::int32_t countMediaFiles(void *self)
{
    std::int32_t count = 0;
    for (auto n = static_cast<std::uint32_t>(movieField(self, moviefield::List)); n != 0; n = MediaFileList::next(n))
        ++count;
    return count;
}

PluginRef mediaFile(void *self, std::int32_t index)
{
    if (index < 0)
        return 0;
    std::int32_t at = 0;
    for (auto n = static_cast<std::uint32_t>(movieField(self, moviefield::List)); n != 0;
         n = MediaFileList::next(n), ++at) {
        if (at == index) {
            // The file is returned retained, and the caller must release it, as buildSpecTable
            // does. A negative or out-of-range index gives 0.
            const PluginRef file = MediaFileList::file(n);
            hostsvc::retain(file);
            return file;
        }
    }
    return 0;
}

} // namespace effectmovie
