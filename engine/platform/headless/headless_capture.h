#pragma once
#include <filesystem>

namespace engine {

class World;

/// The headless platform draws nothing, so its frame is the main camera's clear colour
/// (black with no camera) at the world's screen size; written as a PNG that replaces `file`.
bool CaptureClearFrame(World& world, const std::filesystem::path& file);

/// Hooks the headless platform's services into the world (today: the screen capture).
void InstallHeadlessPlatform(World& world);

}  // namespace engine
