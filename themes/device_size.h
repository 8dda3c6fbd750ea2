#pragma once
#include "engine/core/component.h"

namespace hop {

/// What Device_Size writes to the debug log.
namespace theme_log {
inline constexpr engine::LogCode kNoDisplayMetrics{"theme.deviceSize.noMetrics", engine::Severity::Warning};
inline constexpr engine::LogCode kNoDensity{"theme.deviceSize.noDensity", engine::Severity::Warning};
inline constexpr engine::LogCode kNoSizeText{"theme.deviceSize.noText", engine::Severity::Warning};
}  // namespace theme_log

/// A diagnostic: writes the display's size figures into the text named "test".
class Device_Size final : public engine::Component {
    HOP_COMPONENT(Device_Size)
public:
    static inline float ScreenHeightInInches = 0;
    static inline float ScreenWidthInInches = 0;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
};

}  // namespace hop
