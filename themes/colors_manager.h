#pragma once
#include <vector>

#include "engine/core/component.h"

namespace hop {

/// A song's tile colours: colour 0 is the base, colours 1 and 2 belong to the first and
/// second theme change.
class ColorsManager final : public engine::Component {
    HOP_COMPONENT(ColorsManager)
public:
    std::vector<engine::Color> chooseColors = std::vector<engine::Color>(3, engine::Color::White());

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
};

}  // namespace hop
