#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/storage/memory_settings_backend.h"
#include "engine/storage/stored_settings.h"
#include "tests/support/log_entries.h"

namespace hop::testing {

/// A fresh world whose stored settings live in memory, with the backend kept in sight so a
/// test can count the writes that reached it.
class ServicesWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit ServicesWorld(std::filesystem::path dataFolder = {}) : world(MakeServices(this, std::move(dataFolder))) {
        world.Audio().SetRecording(true);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    engine::StoredSettings& Settings() { return world.Settings(); }
    /// Writes that reached the backend so far.
    int Writes() const { return backend->Writes(); }
    /// Log entries since the previous call.
    std::vector<engine::LogEntry> Logs() { return world.Log().TakeEntries(); }
    /// Log entries since the previous call that carry `code`.
    std::vector<engine::LogEntry> LogsWith(engine::LogCode code) { return WithCode(Logs(), code); }

    engine::MemorySettingsBackend* backend = nullptr;  // set while `world` is made
    engine::World world;

private:
    static engine::WorldServices MakeServices(ServicesWorld* self, std::filesystem::path dataFolder) {
        engine::WorldServices services;
        services.settingsBackend = [self](engine::LogSink) -> std::unique_ptr<engine::SettingsBackend> {
            auto b = std::make_unique<engine::MemorySettingsBackend>();
            self->backend = b.get();
            return b;
        };
        services.dataFolder = std::move(dataFolder);
        return services;
    }
};

/// A folder of its own under the test temp dir, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->name()) : std::string("x");
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests are named "Case/0"
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("hop_" + std::string(tag) + "_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Records what an event was raised with while it is alive.
template <class T>
class EventRecorder {
public:
    using EventType = engine::Event<T>;
    explicit EventRecorder(EventType& event) : event_(event) { event_.template Add<&EventRecorder::On>(this); }
    ~EventRecorder() { event_.template Remove<&EventRecorder::On>(this); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    void On(T value) { values.push_back(value); }
    std::vector<T> values;

private:
    EventType& event_;
};

}  // namespace hop::testing
