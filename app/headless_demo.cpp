/*
 * Plays one run of the game by sending a SimRunner the commands a scenario script would use. Setup
 * answers go to a throwaway stream, and state reports go to the caller's. The loop then steps
 * frames directly and looks for a death once per 60 frames.
 */
#include "app/headless_demo.h"

#include <ostream>
#include <sstream>

#include "app/sim_runner.h"
#include "run/game_manager.h"

namespace hop::app {

int RunHeadlessDemo(std::ostream& out) {
    out << "hop demo: the autoplay bot plays the game scene headless at 60 frames per second.\n";
    SimRunner runner(SimOptions{});
    std::ostringstream quiet;
    runner.Execute("load Game", quiet);
    // The loaded scene runs its first frame here, before PlayGame is called on an object in it.
    runner.Execute("step", quiet);
    runner.Execute("state", out);
    runner.Execute("call GameManager GameManager PlayGame", quiet);
    runner.Execute("autoplay on", quiet);
    // Play for up to five minutes of game time: one continue after the first death, then
    // the run ends at the second.
    int continues = 0;
    for (int second = 1; second <= 300; ++second) {
        for (int frame = 0; frame < 60; ++frame) runner.StepFrame();
        GameManager* gm = GameManager::Instance;
        if (second % 10 == 0) runner.Execute("state", out);
        if (gm && gm->GameState() == GameState::Revive) {
            runner.Execute("state", out);
            // The count is raised after the comparison, so the first death sees 0 and continues,
            // and the second sees 1 and ends the run.
            if (continues++ == 0) {
                out << "the ball died; continuing as if a rewarded video had been watched\n";
                runner.Execute("call GameManager GameManager SetContinueGame", quiet);
            } else {
                out << "the ball died again; the run is over\n";
                runner.Execute("call GameManager GameManager GameOver", quiet);
                runner.Execute("state", out);
                break;
            }
        }
    }
    return runner.Failed() ? 1 : 0;
}

}  // namespace hop::app
