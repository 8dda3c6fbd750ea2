#pragma once
#include <iosfwd>

namespace hop::app {

/// What `hop` does until the desktop window exists: loads the game scene headless, starts
/// a run and prints the run's state as it goes.
int RunHeadlessDemo(std::ostream& out);

}  // namespace hop::app
