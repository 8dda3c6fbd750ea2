#include "engine/platform/web/web_services.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/render/texture.h"

// clang-format off
EM_JS(void, hop_open_link, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// Shares through the phone's share sheet: the picture as a PNG file where the browser takes
// files, else the words alone; without a share sheet the words go to the clipboard. The
// browser's own encoder makes the PNG, at once, so the share still answers the player's tap.
EM_JS(void, hop_share, (const char* title, const char* text, const unsigned char* rgba, int width, int height), {
    const t = UTF8ToString(title), words = UTF8ToString(text);
    const copy = () => {
        if (navigator["clipboard"] && navigator["clipboard"]["writeText"]) {
            navigator["clipboard"]["writeText"](words).then(() => Module["hopNote"]("Copied"), () => Module["hopNote"]("Could not share"));
        } else {
            Module["hopNote"]("Could not share");
        }
    };
    if (!navigator["share"]) { copy(); return; }
    const data = { "title": t, "text": words };
    if (width > 0 && height > 0 && typeof File !== "undefined" && navigator["canShare"]) {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const pixels = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4).buffer);
        canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
        const url = canvas.toDataURL("image/png"), bin = atob(url.slice(url.indexOf(",") + 1));
        const png = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; ++i) png[i] = bin.charCodeAt(i);
        const file = new File([png], "hop.png", { "type": "image/png" });
        if (navigator["canShare"]({ files: [file] })) data["files"] = [file];
    }
    navigator["share"](data).catch((e) => { if (!e || e["name"] !== "AbortError") copy(); });
});

// The event in the console, and the last 100 kept in storage for a look later.
EM_JS(void, hop_analytics, (const char* name, double utcTicks), {
    const event = { "event": UTF8ToString(name), "utcTicks": utcTicks };
    console.log("analytics", JSON.stringify(event));
    try {
        const key = "hop.analytics";
        const ring = JSON.parse(window["localStorage"].getItem(key) || "[]");
        ring.push(event);
        window["localStorage"].setItem(key, JSON.stringify(ring.slice(-100)));
    } catch (e) {
    }
});

EM_JS(double, hop_device_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, hop_screen_width, (), { return screen.width | 0; });
EM_JS(int, hop_screen_height, (), { return screen.height | 0; });
// clang-format on

namespace engine {

void WebPlatformServices::OpenURL(std::string_view url) { hop_open_link(std::string(url).c_str()); }

void WebPlatformServices::Share(const ShareRequest& request) {
    // The first picture among the files goes along, from the page's own files.
    std::shared_ptr<const Texture> picture;  // none: the words alone
    for (std::size_t i = 0; i < request.files.size() && !picture; ++i) {
        if (i < request.mimes.size() && !request.mimes[i].empty() && request.mimes[i] != "image/png") continue;
        picture = files_.Picture(request.files[i]);
    }
    // A death's picture stays on the GPU until a share wants it.
    if (picture && !picture->Valid()) picture = readPixels_ ? readPixels_(*picture) : nullptr;
    if (picture && !picture->Valid()) picture = nullptr;
    hop_share(request.subject.c_str(), request.text.c_str(), picture ? picture->pixels.data() : nullptr,
              picture ? picture->width : 0, picture ? picture->height : 0);
}

void WebPlatformServices::ShareText(std::string_view title, std::string_view address) {
    hop_share(std::string(title).c_str(), std::string(address).c_str(), nullptr, 0, 0);
}

void WebPlatformServices::StartActivity(const ShareIntent& intent) {
    hop_share("", intent.extraText.c_str(), nullptr, 0, 0);
}

void WebPlatformServices::CustomEvent(std::string_view name) {
    hop_analytics(std::string(name).c_str(), static_cast<double>(clock_.UtcNowTicks()));
}

DisplayMetrics WebPlatformServices::Metrics() const {
    // A CSS pixel is a phone's density-independent pixel: 160 of them an inch.
    const double ratio = hop_device_pixel_ratio();
    const auto dpi = static_cast<float>(160.0 * ratio);
    return {static_cast<int>(hop_screen_width() * ratio), static_cast<int>(hop_screen_height() * ratio), dpi, dpi};
}

}  // namespace engine
