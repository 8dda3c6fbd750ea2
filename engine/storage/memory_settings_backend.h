#pragma once
#include <optional>
#include <string>

#include "engine/storage/stored_settings.h"

namespace engine {

/// Keeps the stored bytes in memory: for tests and tools that must not touch the disk.
class MemorySettingsBackend final : public SettingsBackend {
public:
    std::optional<std::string> Read() override { return bytes_; }
    bool Write(std::string_view bytes) override {
        if (bytes_) {
            bytes_->assign(bytes);  // keeps its storage
        } else {
            bytes_.emplace(bytes);
        }
        ++writes_;
        return true;
    }
    void SetAside(std::string_view /*reason*/) override {
        setAside_ = bytes_;
        bytes_.reset();
    }
    int Writes() const { return writes_; }

private:
    std::optional<std::string> bytes_;
    std::optional<std::string> setAside_;
    int writes_ = 0;
};

}  // namespace engine
