#pragma once

namespace hop::app {

class SimRunner;

/// Gives the runner's world the headless platform services (unless it has some) and adds the
/// command `platform`, which answers with the platform calls made since the previous one:
/// {"opened":[urls],"shared":[{"subject","text","files"}],"intents":[{"action","type","text"}],
///  "analytics":[event names]}.
void InstallPlatformCommands(SimRunner& runner);

}  // namespace hop::app
