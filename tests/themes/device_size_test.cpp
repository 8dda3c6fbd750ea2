/*
 * Runs Device_Size for one frame in a world on the headless platform and checks what it leaves
 * behind: figures in the Text of the object named "test", or a log line when the density is zero
 * or that object is absent. Each test builds its scene, empties the log, steps once and then reads
 * the results. The computed figures are static members and outlive each world.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/text.h"
#include "themes/device_size.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

struct Display {
    int width, height;
    float dpi;
    const char* text;  // nullptr: no figures, a log line instead
};

// Found by GoogleTest through the namespace of Display, so failures name the screen instead of
// dumping bytes.
void PrintTo(const Display& d, std::ostream* os) { *os << d.width << "x" << d.height << "@" << d.dpi; }

class DeviceSizeFigures : public ::testing::TestWithParam<Display> {};

TEST_P(DeviceSizeFigures, WritesBothFiguresIntoTheTextNamedTest) {
    const Display& d = GetParam();
    // Clears what an earlier case left, or the zero-density case could see old figures.
    Device_Size::ScreenHeightInInches = Device_Size::ScreenWidthInInches = 0;
    engine::HeadlessPlatform headless;
    engine::World world;
    engine::InstallPlatform(world, headless);
    world.Screen() = {d.width, d.height, d.dpi};
    auto* text = world.CreateObject("test")->AddComponent<engine::Text>();
    text->text = "unchanged";
    world.CreateObject("Diagnostics")->AddComponent<Device_Size>();
    // Drops lines logged during setup, so that what is read later comes from the step.
    world.Log().Take();
    world.Step(1.0f / 60);
    if (d.text) {
        EXPECT_EQ(text->text, d.text);
        EXPECT_TRUE(world.Log().Take().empty());
    } else {
        EXPECT_EQ(text->text, "unchanged");
        EXPECT_EQ(Device_Size::ScreenHeightInInches, 0.0f);
        EXPECT_EQ(CodesOf(world.Log().TakeEntries()), std::vector<std::string>{"theme.deviceSize.noDensity"});
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, DeviceSizeFigures,
                         ::testing::Values(Display{540, 960, 160, "Height: 623.7\nWidth: 192.78"},
                                           Display{1080, 1920, 480, "Height: 415.8\nWidth: 128.52"},
                                           Display{540, 960, 0, nullptr}));

TEST(DeviceSize, WithoutTheTextItLogsInsteadOfFailing) {
    engine::HeadlessPlatform headless;
    engine::World world;
    engine::InstallPlatform(world, headless);
    world.CreateObject("Diagnostics")->AddComponent<Device_Size>();
    world.Log().Take();
    world.Step(1.0f / 60);
    const std::vector<engine::LogEntry> lines = world.Log().TakeEntries();
    // Stops here on a wrong count, because the next lines index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].code, theme_log::kNoSizeText);
    EXPECT_NE(lines[0].text.find("\"test\""), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace hop::testing
