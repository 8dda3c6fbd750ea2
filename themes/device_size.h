#pragma once
#include "engine/core/component.h"

namespace hop {

/// A diagnostic: writes the display's size figures into the text named "test".
class Device_Size final : public engine::Component {
    HOP_COMPONENT(Device_Size)
public:
    static inline float ScreenHeightInInches = 0;
    static inline float ScreenWidthInInches = 0;

    void Inspect(engine::FieldWriter& w) const override;

protected:
    void Start() override;
};

}  // namespace hop
