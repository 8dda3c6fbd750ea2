#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace hop::content {

/// Paints the art the next screens show in the time frames leave over, a slice at a time:
/// the menu's atlases while the start-up scene waits, then the tile top, the meshes of a run
/// and the backgrounds of the song a run would play. A picture still unpainted when it is
/// first needed is painted then, from where its slices left it, so nothing shows half-done.
/// Only the desktop game has one: a headless run never pays for pixels, and the web page has
/// no room for the code (art::kPaintAhead).
class ArtAhead {
public:
    /// Painting in a frame, past which no further slice begins (a slice stays well under a
    /// millisecond): so a frame of the start-up wait stays short.
    static constexpr double kBudgetSeconds = 0.0015;

    /// Paints slices for up to `budgetSeconds`; true while anything is left to paint.
    bool Paint(engine::World& world, double budgetSeconds = kBudgetSeconds);
    /// Paints one slice (or makes one asset that is not painted in slices); false when
    /// nothing was left.
    bool PaintSlice(engine::World& world);

    /// What it paints, in order, for the song a run would play now.
    static std::vector<std::string> Wanted(int song);

private:
    int song_ = -1;
    std::vector<std::string> wanted_;
    std::size_t next_ = 0;  ///< wanted_[0, next_) are ready
};

}  // namespace hop::content
