/*
 * Holds a shared texture and raises a version number whenever it is replaced or cleared, so a
 * change shows without comparing pictures.
 */
#include "engine/ui/raw_image.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<const Texture> texture) {
    // Compares pointers, not pixels: an equal picture in another object counts as new.
    if (texture == texture_) return;  // the same picture again: nothing to upload anew
    texture_ = std::move(texture);
    ++textureVersion_;
}

void RawImage::SetTexture(std::optional<Texture> texture) {
    // A given texture gets a new shared object, so it always raises the version; an empty optional
    // clears.
    SetTexture(texture ? std::make_shared<const Texture>(std::move(*texture)) : nullptr);
}

void RawImage::Inspect(FieldWriter& w) const {
    InspectGraphic(w);
    w.Field("hasTexture", texture_ != nullptr);
    w.Field("textureWidth", texture_ ? texture_->width : 0);
    w.Field("textureHeight", texture_ ? texture_->height : 0);
    w.Field("textureVersion", static_cast<int>(textureVersion_));
    WriteField(w, "uvRect", uvRect);
}

bool RawImage::Call(std::string_view method, const CallArgs& args) {
    if (method == "ClearTexture") {
        args.Expect(0);
        SetTexture(std::shared_ptr<const Texture>{});
        return true;
    }
    return CallGraphic(method, args);
}

}  // namespace engine
