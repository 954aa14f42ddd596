/*
 * Moves queued images into a table keyed by name, answers lookups from it, and tells a name's
 * first miss from later ones.
 */
#include "image_registry.h"

#include <mutex>
#include <set>

namespace zephrui {

void ImageRegistry::drain() {
    ImageFromBytes image;
    while (queue_.try_dequeue(image)) {
        std::string name = image.name;
        // The name was copied beforehand because the image, which holds it, is moved here.
        images_.try_emplace(std::move(name), std::move(image));
    }
}

const ImageFromBytes* ImageRegistry::find(const std::string& name) const {
    const auto it = images_.find(name);
    return it == images_.end() ? nullptr : &it->second;
}

bool ImageRegistry::first_miss(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> missed;
    const std::lock_guard lock(mutex);
    return missed.insert(name).second;
}

}  // namespace zephrui
