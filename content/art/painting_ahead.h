#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/resources.h"

namespace hop::content::art {

/// Whether the game paints its art ahead. The web download has no room for the code (it is
/// kilobytes against a budget with less than one to spare): the page paints each piece when
/// it is first drawn, as the desktop game did before.
#ifdef __EMSCRIPTEN__
inline constexpr bool kPaintAhead = false;
#else
inline constexpr bool kPaintAhead = true;
#endif

/// The slices of an asset's painting, registered beside it under AheadPath(its path): the
/// frames' spare time paints them, and the asset, when first made, finishes what is left.
class PaintingAhead final : public engine::Asset {
    HOP_ASSET(PaintingAhead)
public:
    explicit PaintingAhead(std::function<bool()> paintSlice) : paintSlice_(std::move(paintSlice)) {}
    /// Paints the next slice; false once nothing is left to paint.
    bool PaintSlice() { return paintSlice_(); }

private:
    std::function<bool()> paintSlice_;
};

/// "Ahead/" + the asset's path.
std::string AheadPath(std::string_view path);

/// One painting shared by an asset's maker and its slices ahead: begun by whichever comes
/// first, finished (what is left painted) by the maker, and let go then.
template <class Painting>
class SharedPainting {
public:
    explicit SharedPainting(std::function<std::unique_ptr<Painting>()> begin) : begin_(std::move(begin)) {}

    bool PaintSlice() {
        if (finished_) return false;
        // Beginning (packing, setting out the passes) is a slice of its own.
        if (!painting_) return (painting_ = begin_()) != nullptr;
        return painting_->PaintSlice();
    }
    auto Finish() {
        if (!painting_) painting_ = begin_();
        auto result = painting_->Finish();
        painting_.reset();
        finished_ = true;
        return result;
    }

private:
    std::function<std::unique_ptr<Painting>()> begin_;
    std::unique_ptr<Painting> painting_;
    bool finished_ = false;
};

/// Registers the asset at `path`: `make(paint)` makes it, where paint() paints its picture.
/// Where the game paints ahead, paint() finishes a painting begun by `begin` (whose slices
/// AheadPath(path) paints); elsewhere it is `whole`, which paints in one go.
template <class Painting, class Begin, class Whole, class Make>
void RegisterPainted(engine::Resources& res, const std::string& path, Begin begin, Whole whole, Make make) {
    if constexpr (kPaintAhead) {
        auto painting = std::make_shared<SharedPainting<Painting>>(std::move(begin));
        res.Register(path, [painting, make] { return make([painting] { return painting->Finish(); }); });
        res.Register(AheadPath(path), [painting]() -> std::unique_ptr<engine::Asset> {
            return std::make_unique<PaintingAhead>([painting] { return painting->PaintSlice(); });
        });
    } else {
        res.Register(path, [whole, make] { return make(whole); });
    }
}

}  // namespace hop::content::art
