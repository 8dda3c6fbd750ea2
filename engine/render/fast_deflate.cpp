/*
 * Packs bytes into a zlib stream in a single pass, looking back only one byte. Each step emits
 * either a literal or a run at distance 1, as fixed Huffman codes pushed through a bit writer into
 * the output. The checksum of the raw input closes the stream, after the last partial byte is
 * flushed.
 */
#include "engine/render/fast_deflate.h"

#include <algorithm>

namespace engine {

namespace {

/// Deflate writes its bits from the least significant end of each byte.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Fewer than 8 bits are pending on entry, so 32 more always fit in the 64-bit buffer. The
    // value must have no bits set above count, or they would spoil the bits that follow.
    void Bits(std::uint32_t value, int count) {
        buffer_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    void Flush() {
        if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

/// The fixed literal/length codes, already reversed for the bit writer.
struct FixedCodes {
    std::uint16_t bits[288];
    std::uint8_t length[288];
    FixedCodes() {
        for (int s = 0; s < 288; ++s) {
            std::uint32_t code;
            int len;
            if (s < 144) {
                code = 0x30u + static_cast<std::uint32_t>(s), len = 8;
            } else if (s < 256) {
                code = 0x190u + static_cast<std::uint32_t>(s - 144), len = 9;
            } else if (s < 280) {
                code = static_cast<std::uint32_t>(s - 256), len = 7;
            } else {
                code = 0xC0u + static_cast<std::uint32_t>(s - 280), len = 8;
            }
            // Huffman codes go out from their top bit, but the writer sends the low bit first, so
            // each is mirrored. Byte 65 has code 0x71 in 8 bits, stored as 0x8E.
            std::uint32_t reversed = 0;
            for (int i = 0; i < len; ++i) reversed |= ((code >> i) & 1u) << (len - 1 - i);
            bits[s] = static_cast<std::uint16_t>(reversed);
            length[s] = static_cast<std::uint8_t>(len);
        }
    }
};

void Symbol(BitWriter& w, int symbol) {
    static const FixedCodes codes;
    w.Bits(codes.bits[symbol], codes.length[symbol]);
}

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Takes 3 to 258; a shorter length would walk off the front of the table. Length 20 stops at base
// 19, index 12: symbol 269, then the remainder 1 in two extra bits.
void RunOfLength(BitWriter& w, int length) {
    int code = 28;
    while (kLengthBase[code] > length) --code;
    Symbol(w, 257 + code);
    if (kLengthExtra[code] > 0) w.Bits(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
    w.Bits(0, 5);  // distance code 0 (distance 1: the byte just before); all-zero bits read the same either way
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t a = 1, b = 0;
    while (size > 0) {
        std::size_t chunk = std::min<std::size_t>(size, 5552);  // the most sums that cannot overflow
        size -= chunk;
        for (std::size_t i = 0; i < chunk; ++i) {
            a += data[i];
            b += a;
        }
        data += chunk;
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

}  // namespace

std::vector<std::uint8_t> ZlibCompressRuns(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size / 8 + 64);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest; header checksum holds
    BitWriter w(out);
    w.Bits(1, 1);  // the only block
    w.Bits(1, 2);  // fixed Huffman codes
    std::size_t i = 0;
    while (i < size) {
        if (i > 0) {
            // The run is compared with the byte before it, so five equal bytes become one literal
            // and a run of 4. Runs of 1 or 2 go out as literals, as no length code is that short.
            std::size_t run = 0;
            while (run < 258 && i + run < size && data[i + run] == data[i - 1]) ++run;
            if (run >= 3) {
                RunOfLength(w, static_cast<int>(run));
                i += run;
                continue;
            }
        }
        Symbol(w, data[i]);
        ++i;
    }
    Symbol(w, 256);  // end of block
    w.Flush();
    std::uint32_t adler = Adler32(data, size);
    // The checksum goes high byte first, unlike the deflate bits, and starts on a whole byte,
    // hence the flush before it.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
    return out;
}

}  // namespace engine
