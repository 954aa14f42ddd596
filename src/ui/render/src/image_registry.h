// The named images of the UI render interface: a lock-free queue that any
// thread feeds, drained into a name -> image table on the present thread.
// The first image registered under a name stays; later ones are dropped.
#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <string>
#include <unordered_map>

#include "zephrui/rml_render_interface.h"

namespace zephrui {

class ImageRegistry {
public:
    ImageRegistry() : queue_(1024) {}
    void queue(ImageFromBytes image) { queue_.enqueue(std::move(image)); }
    // Moves every queued image into the table.
    void drain();
    // Null when no image is registered under `name`.
    const ImageFromBytes* find(const std::string& name) const;
    // True the first time in the program's run that `name` is asked for
    // and missing.
    static bool first_miss(const std::string& name);

private:
    moodycamel::ConcurrentQueue<ImageFromBytes> queue_;
    std::unordered_map<std::string, ImageFromBytes> images_;
};

}  // namespace zephrui
