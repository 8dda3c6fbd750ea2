/*
 * Keeps the settings bytes in the browser's localStorage, one character per byte, through small
 * JavaScript functions that catch exceptions and return a number instead. Read asks for the size
 * first, then fills a buffer of that size; Write replaces the whole value in one call. SetAside
 * moves an unreadable value to a numbered key, and when that fails it sets keepOutOfWay_, which
 * makes Write refuse.
 */
#include "engine/platform/web/local_storage.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(int, hop_storage_available, (), {
    try {
        const probe = "__hop_probe__";
        // A real write is tried because storage can be present and still throw, for example when
        // blocked or full.
        window["localStorage"].setItem(probe, "1");
        window["localStorage"].removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The byte count of what is kept under `key`: -1 when nothing is, -2 when storage refuses.
EM_JS(int, hop_storage_size, (const char* key), {
    try {
        const v = window["localStorage"].getItem(UTF8ToString(key));
        // The length in characters is the byte count, since hop_storage_write stores each byte as
        // one character.
        return v === null ? -1 : v.length;
    } catch (e) {
        return -2;
    }
});

EM_JS(int, hop_storage_read, (const char* key, unsigned char* out, int size), {
    try {
        const v = window["localStorage"].getItem(UTF8ToString(key));
        // The buffer was sized by an earlier call; another tab may have changed the value since,
        // and a longer one would run past its end.
        if (v === null || v.length !== size) return 0;
        for (let i = 0; i < size; ++i) HEAPU8[out + i] = v.charCodeAt(i) & 255;
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, hop_storage_write, (const char* key, const unsigned char* data, int size), {
    try {
        let s = "";
        // Each byte becomes a call argument, and engines limit how many a call may take: 20000
        // bytes go as 8192, 8192 and 3616.
        for (let i = 0; i < size; i += 8192) {
            s += String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(size, i + 8192)));
        }
        window["localStorage"].setItem(UTF8ToString(key), s);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Moves what `key` holds to the first free `key`.aside.N; the N used, or -1.
EM_JS(int, hop_storage_set_aside, (const char* key), {
    try {
        const k = UTF8ToString(key);
        const v = window["localStorage"].getItem(k);
        if (v === null) return -1;
        let n = 1;
        while (window["localStorage"].getItem(k + ".aside." + n) !== null) ++n;
        // Copy before removing: if this throws, the original is still under its key.
        window["localStorage"].setItem(k + ".aside." + n, v);
        window["localStorage"].removeItem(k);
        return n;
    } catch (e) {
        return -1;
    }
});
// clang-format on

namespace engine {

LocalStorageSettingsBackend::LocalStorageSettingsBackend(std::string key, LogSink log)
    : key_(std::move(key)), log_(std::move(log)) {}

bool LocalStorageSettingsBackend::Available() { return hop_storage_available() == 1; }

std::optional<std::string> LocalStorageSettingsBackend::Read() {
    const int size = hop_storage_size(key_.c_str());
    if (size == -2 && log_) log_(settings_log::kUnreadableKept, "Settings: the browser's storage cannot be read; starting from defaults");
    // Nothing stored (-1) gives nullopt without a log line; a stored empty value has size 0 and
    // gives an empty string.
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!hop_storage_read(key_.c_str(), reinterpret_cast<unsigned char*>(bytes.data()), size)) {
        if (log_) log_(settings_log::kUnreadableKept, "Settings: the browser's storage changed while it was read; starting from defaults");
        return std::nullopt;
    }
    return bytes;
}

bool LocalStorageSettingsBackend::Write(std::string_view bytes) {
    // Saving over settings we could neither read nor move aside would destroy them.
    if (keepOutOfWay_) return false;
    if (hop_storage_write(key_.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size())) == 1) {
        // A success rearms the message, so a run of failed saves logs once.
        saidWriteFailed_ = false;
        return true;
    }
    if (!saidWriteFailed_ && log_) log_(settings_log::kSaveFailed, "Settings: the browser refused to keep them (private window, blocked or full)");
    saidWriteFailed_ = true;
    return false;
}

void LocalStorageSettingsBackend::SetAside(std::string_view reason) {
    const int n = hop_storage_set_aside(key_.c_str());
    // Numbering starts at 1, so -1 means the value was not moved.
    keepOutOfWay_ = n <= 0;
    if (!log_) return;
    if (n > 0) {
        log_(settings_log::kUnreadableMovedAside, "Settings: the stored settings could not be read (" + std::string(reason) + "); kept aside as " + key_ +
             ".aside." + std::to_string(n));
    } else {
        log_(settings_log::kUnreadableKept, "Settings: the stored settings could not be read (" + std::string(reason) +
             ") nor kept aside; they stay as they are, and this session's progress is not kept");
    }
}

}  // namespace engine
