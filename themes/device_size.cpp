/*
 * Works out two size figures from the display metrics once at start and shows them in a text
 * object. They are stored in statics before the text is looked up, so they are set even when no
 * text is found. Without metrics or a density, Start() returns early and they keep their earlier
 * values.
 */
#include "themes/device_size.h"

#include <string>

#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/text.h"

namespace hop {

namespace {

// A float's usual printed form: seven significant digits, no trailing zeros.
std::string SevenDigits(float v) { return engine::GeneralText(static_cast<double>(v), 7); }

}  // namespace

void Device_Size::Start() {
    engine::PlatformServices* services = engine::FindPlatformServices(GetWorld());
    if (!services) {
        Log(theme_log::kNoDisplayMetrics, "Device_Size: this platform reports no display metrics");
        return;
    }
    const engine::DisplayMetrics m = services->Display().Metrics();
    // A display that reports no density would give infinite inches.
    if (m.xdpi <= 0 || m.ydpi <= 0) {
        Log(theme_log::kNoDensity, "Device_Size: the display reports no density; the size figures stay unknown");
        return;
    }
    // Pixels over density gives inches, which two fixed factors then scale: 1920 pixels at 480 per
    // inch is 4, and 4 * 2.1 * 49.5 gives 415.8.
    ScreenHeightInInches = static_cast<float>(m.heightPixels) / m.ydpi * 2.1f * 49.5f;
    ScreenWidthInInches = static_cast<float>(m.widthPixels) / m.xdpi * 2.1f * 27.2f;

    engine::Text* text = nullptr;
    for (engine::SceneObject* o : GetWorld().FindAllByName("test")) {
        // The activity test comes first, so an inactive object's text is not taken; an active
        // object without a Text leaves null and the search goes on.
        if (o->ActiveInHierarchy() && (text = o->GetComponent<engine::Text>())) break;
    }
    if (!text) {
        Log(theme_log::kNoSizeText, "Device_Size: no text named \"test\" to show the size figures in");
        return;
    }
    std::string line = "Height: ";
    line += SevenDigits(ScreenHeightInInches);
    line += "\nWidth: ";
    line += SevenDigits(ScreenWidthInInches);
    text->text = line;
}

void Device_Size::Inspect(engine::FieldWriter& w) const {
    w.Field("ScreenHeightInInches", ScreenHeightInInches);
    w.Field("ScreenWidthInInches", ScreenWidthInInches);
}

}  // namespace hop
