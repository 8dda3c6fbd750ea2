#pragma once
#include <filesystem>
#include <vector>

namespace hop::app {

class SimRunner;

/// Gives the runner's world the library of the player's songs, stepped in the frame (the same
/// frames every run), imports `songs` (`hop sim --song FILE`), and adds the commands `import
/// FILE` (queues a file; the rest of the line is its path, only ever read and copied) and
/// `songs`, which answers {"importing","progress","queued","lastAdded","songs":[{"number",
/// "title","artist","seconds","bpm","beats","theme","hash","file"}]}.
void InstallSongCommands(SimRunner& runner, const std::vector<std::filesystem::path>& songs);

}  // namespace hop::app
