/*
 * Reports an image's sprite by name, empty without one, and leaves everything else to Graphic.
 */
#include "engine/ui/image.h"

namespace engine {

void Image::Inspect(FieldWriter& w) const {
    InspectGraphic(w);
    if (sprite) {
        w.Field("sprite", sprite->name);
    } else {
        w.Field("sprite", "");
    }
}

bool Image::Call(std::string_view method, const CallArgs& args) { return CallGraphic(method, args); }

}  // namespace engine
