#include "app/headless_demo.h"

#include <ostream>
#include <sstream>

#include "app/sim_runner.h"

namespace hop::app {

int RunHeadlessDemo(std::ostream& out) {
    out << "hop: no window yet; running the game scene headless at 60 frames per second.\n";
    SimRunner runner(SimOptions{});
    // The scripted run: start-up, the start control, then the track growing landing by
    // landing as the score climbs through the difficulty bands.
    std::istringstream script(R"(load Game
step
state
count PathController
call GameManager GameManager PlayGame
step 30
state
)");
    int code = runner.Run(script, out);
    for (int landing = 1; landing <= 60 && code == 0; ++landing) {
        std::ostringstream quiet;
        runner.Execute("call ScoreManager ScoreManager AddScore 1", quiet);
        runner.Execute("call GameManager GameManager CreatePath", quiet);
        runner.Execute("step 41", quiet);
        if (landing % 15 == 0) {
            out << "after " << landing << " landings:\n";
            runner.Execute("state", out);
            runner.Execute("count PathController", out);
            runner.Execute("count CoinController", out);
            runner.Execute("count ObstacleController", out);
        }
    }
    return runner.Failed() ? 1 : code;
}

}  // namespace hop::app
