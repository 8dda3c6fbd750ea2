/*
 * Turns a settings map into checksummed text and back. Encoding walks the sorted map, appends each
 * entry after the header and seals the whole with a CRC line. Decoding works from the outside in:
 * size, header, end line and checksum must pass before a Reader walks the entries, and the first
 * fault ends it with a message and no map. The size functions work out what EncodeInto would write
 * without writing it, so both must change together.
 */
#include "engine/storage/settings_file.h"

#include <array>
#include <charconv>
#include <limits>

namespace engine::settings_file {
namespace {

// Precomputes what eight shift steps do to each byte value, lowest bit first, so that Crc32 needs
// one lookup per byte. The constant is the CRC-32 polynomial with its bits reversed, to match that
// order.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

constexpr std::string_view kEndTag = "end ";
// 4 + 8 + 1 = 13 bytes, the same for every file, so Decode can cut the end line off the back
// without searching for it.
constexpr std::size_t kEndLineSize = kEndTag.size() + 8 + 1;
// A length never needs more digits than kMaxBytes has; capping them keeps the sum from overflowing.
constexpr std::size_t kMaxLengthDigits = 8;

void AppendNumber(std::string& out, long long value) {
    std::array<char, 24> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ec;  // 24 chars always fit a long long
    out.append(digits.data(), end);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the canonical form only, so any accepted file re-encodes to the same bytes.
class Reader {
public:
    // `pos` must not be past the end of `text`, or Remaining would wrap around.
    explicit Reader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    std::size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ == text_.size(); }
    std::size_t Remaining() const { return text_.size() - pos_; }

    // Moves on only when the character matches, so after a failed try for 'i' Decode can still try
    // 's' at the same place.
    bool Literal(char c) {
        if (AtEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool Length(std::size_t& out) {
        std::size_t start = pos_;
        std::size_t value = 0;
        while (!AtEnd() && IsDigit(text_[pos_]) && pos_ - start < kMaxLengthDigits) {
            value = value * 10 + static_cast<std::size_t>(text_[pos_] - '0');
            ++pos_;
        }
        std::size_t count = pos_ - start;
        // Refuses an empty number and leading zeros; a lone "0" passes, as empty keys and values
        // are allowed.
        if (count == 0 || (count > 1 && text_[start] == '0')) return false;
        if (!AtEnd() && IsDigit(text_[pos_])) return false;  // more digits than any valid length
        // A length reaching past the end is refused here, before anyone uses it.
        if (value > Remaining()) return false;
        out = value;
        return true;
    }

    bool Bytes(std::size_t count, std::string_view& out) {
        if (count > Remaining()) return false;
        out = text_.substr(pos_, count);
        pos_ += count;
        return true;
    }

    bool Int(int& out) {
        std::size_t start = pos_;
        bool negative = Literal('-');
        std::size_t digitsStart = pos_;
        while (!AtEnd() && IsDigit(text_[pos_]) && pos_ - digitsStart <= 10) ++pos_;
        std::size_t count = pos_ - digitsStart;
        // The loop takes up to eleven digits, one more than an int can have, so a count of 11
        // means too long. Ten-digit values outside the range, such as 2147483648, are left for
        // from_chars to refuse.
        if (count == 0 || count > 10) return false;
        if (text_[digitsStart] == '0' && (count > 1 || negative)) return false;  // "007", "-0"
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && end == last;
    }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Takes lowercase digits only, as EncodeInto writes them; "1F" in place of "1f" would be a second
// spelling of the same checksum.
bool ParseHex32(std::string_view text, std::uint32_t& out) {
    if (text.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        std::uint32_t nibble = 0;
        if (c >= '0' && c <= '9') {
            nibble = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            nibble = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        value = (value << 4) | nibble;
    }
    out = value;
    return true;
}

std::string AtByte(std::string_view what, std::size_t pos) {
    std::string message(what);
    message += " at byte ";
    AppendNumber(message, static_cast<long long>(pos));
    return message;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string Encode(const SettingsMap& entries) {
    std::string out;
    EncodeInto(entries, out);
    return out;
}

namespace {
// Counts the minus sign too: -120 starts at 2 and goes 120, 12, 1, giving 4. The sign is dropped
// in unsigned arithmetic because negating the lowest long long would overflow.
std::size_t DecimalDigits(long long v) {
    std::size_t n = v < 0 ? 2 : 1;
    for (unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
         u >= 10; u /= 10) {
        ++n;
    }
    return n;
}
}  // namespace

// "i KEYLEN KEY INT\n" and "s KEYLEN KEY VALUELEN VALUE\n"
std::size_t IntEntryBytes(std::size_t keyBytes, int value) {
    // Key "vol" with 75 is "i 3 vol 75\n": 2 + 1 + 1 + 3 + 1 + 2 + 1 = 11 bytes.
    return 2 + DecimalDigits(static_cast<long long>(keyBytes)) + 1 + keyBytes + 1 + DecimalDigits(value) + 1;
}

std::size_t StringEntryBytes(std::size_t keyBytes, std::size_t valueBytes) {
    return 2 + DecimalDigits(static_cast<long long>(keyBytes)) + 1 + keyBytes + 1 +
           DecimalDigits(static_cast<long long>(valueBytes)) + 1 + valueBytes + 1;
}

std::size_t EntryBytes(std::string_view key, const SettingsValue& value) {
    if (const int* number = std::get_if<int>(&value)) return IntEntryBytes(key.size(), *number);
    return StringEntryBytes(key.size(), std::get<std::string>(value).size());
}

std::size_t FrameBytes() { return kHeader.size() + kEndLineSize; }

void EncodeInto(const SettingsMap& entries, std::string& out) {
    out.assign(kHeader);
    for (const auto& [key, value] : entries) {
        const int* number = std::get_if<int>(&value);
        out += number ? "i " : "s ";
        AppendNumber(out, static_cast<long long>(key.size()));
        out += ' ';
        out += key;
        out += ' ';
        if (number) {
            AppendNumber(out, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            AppendNumber(out, static_cast<long long>(text.size()));
            out += ' ';
            out += text;
        }
        out += '\n';
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // Taken before the end tag is appended, so it covers exactly the part Decode later cuts out as
    // the body.
    std::uint32_t crc = Crc32(out);
    out += kEndTag;
    // Highest four bits first, leading zeros included, which keeps the end line at its fixed size.
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xFu];
    out += '\n';
}

std::optional<SettingsMap> Decode(std::string_view bytes, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "file too large";
        return std::nullopt;
    }
    if (!bytes.starts_with(kHeader)) {
        // The header up to and including its space. A file that shares only this much is reported
        // as another version, not as a foreign file; empty input counts as a truncated header.
        std::string_view magic = kHeader.substr(0, kHeader.find(' ') + 1);
        if (bytes.size() < kHeader.size() && kHeader.starts_with(bytes)) {
            error = "truncated header";
        } else if (bytes.starts_with(magic)) {
            error = "unknown format version";
        } else {
            error = "not a settings file";
        }
        return std::nullopt;
    }
    // Also keeps the subtraction below from wrapping and the header inside the body.
    if (bytes.size() < kHeader.size() + kEndLineSize) {
        error = "truncated (no end line)";
        return std::nullopt;
    }
    std::string_view body = bytes.substr(0, bytes.size() - kEndLineSize);
    std::string_view endLine = bytes.substr(body.size());
    std::uint32_t storedCrc = 0;
    if (!endLine.starts_with(kEndTag) || endLine.back() != '\n' ||
        !ParseHex32(endLine.substr(kEndTag.size(), 8), storedCrc)) {
        error = "truncated (no end line)";
        return std::nullopt;
    }
    // Comes before parsing, so plain damage is reported as damage and not as some odd entry. The
    // entries are still checked in full, since a matching checksum doesn't prove they are well
    // formed.
    if (Crc32(body) != storedCrc) {
        error = "checksum mismatch";
        return std::nullopt;
    }

    SettingsMap entries;
    Reader reader(body, kHeader.size());
    std::string_view previousKey;
    bool first = true;
    while (!reader.AtEnd()) {
        std::size_t entryStart = reader.Pos();
        bool isInt = reader.Literal('i');
        if (!isInt && !reader.Literal('s')) {
            error = AtByte("unknown entry type", entryStart);
            return std::nullopt;
        }
        std::size_t keySize = 0;
        std::string_view key;
        // The key is taken by its length and never searched for a delimiter, so it may contain
        // spaces or newlines.
        if (!reader.Literal(' ') || !reader.Length(keySize) || !reader.Literal(' ') || !reader.Bytes(keySize, key) ||
            !reader.Literal(' ')) {
            error = AtByte("bad key", entryStart);
            return std::nullopt;
        }
        // Strictly ascending, so a duplicate key is refused as well. `first` is needed because an
        // empty key is valid, yet not greater than the empty starting value of previousKey.
        if (!first && !(previousKey < key)) {
            error = AtByte("keys out of order", entryStart);
            return std::nullopt;
        }
        SettingsValue value;
        if (isInt) {
            int number = 0;
            if (!reader.Int(number)) {
                error = AtByte("bad int value", entryStart);
                return std::nullopt;
            }
            value = number;
        } else {
            std::size_t valueSize = 0;
            std::string_view text;
            if (!reader.Length(valueSize) || !reader.Literal(' ') || !reader.Bytes(valueSize, text)) {
                error = AtByte("bad string value", entryStart);
                return std::nullopt;
            }
            value = std::string(text);
        }
        if (!reader.Literal('\n')) {
            error = AtByte("entry not terminated", entryStart);
            return std::nullopt;
        }
        // Keys arrive in order, so the end is the right hint and no insertion has to search the
        // tree.
        entries.emplace_hint(entries.end(), std::string(key), std::move(value));
        previousKey = key;
        first = false;
    }
    return entries;
}

}  // namespace engine::settings_file
