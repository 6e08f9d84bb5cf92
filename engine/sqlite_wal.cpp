#include "engine/sqlite_wal.h"

#include <cstdint>

namespace engine {

namespace {

// The -wal layout: a 32-byte header, then frames of a 24-byte header and one page.
constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagicLittleEndianSums = 0x377f0682;
constexpr uint32_t kMagicBigEndianSums = 0x377f0683;
constexpr uint32_t kFormatVersion = 3007000;

uint32_t BigEndian32(std::string_view b, size_t at) {
    return (uint32_t{static_cast<uint8_t>(b[at])} << 24) |
           (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) |
           uint32_t{static_cast<uint8_t>(b[at + 3])};
}

uint32_t LittleEndian32(std::string_view b, size_t at) {
    return uint32_t{static_cast<uint8_t>(b[at])} |
           (uint32_t{static_cast<uint8_t>(b[at + 1])} << 8) |
           (uint32_t{static_cast<uint8_t>(b[at + 2])} << 16) |
           (uint32_t{static_cast<uint8_t>(b[at + 3])} << 24);
}

// SQLite's running checksum over 8-byte steps of `bytes`, continued from s.
struct Sum {
    uint32_t s0 = 0, s1 = 0;
};
Sum Checksum(std::string_view bytes, bool bigEndian, Sum s) {
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const uint32_t x0 = bigEndian ? BigEndian32(bytes, i) : LittleEndian32(bytes, i);
        const uint32_t x1 = bigEndian ? BigEndian32(bytes, i + 4) : LittleEndian32(bytes, i + 4);
        s.s0 += x0 + s.s1;
        s.s1 += x1 + s.s0;
    }
    return s;
}

bool ValidPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

WalReading ReadWal(std::string_view wal) {
    if (wal.empty()) return {};
    if (wal.size() < kHeaderSize) return {false, false, "it is shorter than its header"};
    const uint32_t magic = BigEndian32(wal, 0);
    if (magic != kMagicLittleEndianSums && magic != kMagicBigEndianSums)
        return {false, false, "its header is not a write-ahead log's"};
    const bool bigEndian = magic == kMagicBigEndianSums;
    const uint32_t pageSize = BigEndian32(wal, 8);
    if (BigEndian32(wal, 4) != kFormatVersion || !ValidPageSize(pageSize))
        return {false, false, "its header names an unknown format or page size"};
    const Sum headerSum = Checksum(wal.substr(0, 24), bigEndian, {});
    if (headerSum.s0 != BigEndian32(wal, 24) || headerSum.s1 != BigEndian32(wal, 28))
        return {false, false, "its header checksum is wrong"};
    const uint32_t salt1 = BigEndian32(wal, 16), salt2 = BigEndian32(wal, 20);

    // Walk the frames of this round as recovery does: each must carry the
    // header's salts and continue the running checksum.
    const size_t frameSize = kFrameHeaderSize + pageSize;
    Sum running = headerSum;
    size_t at = kHeaderSize;
    size_t replayedEnd = kHeaderSize;  // just past the last valid commit frame
    for (; at + frameSize <= wal.size(); at += frameSize) {
        const std::string_view frame = wal.substr(at, frameSize);
        if (BigEndian32(frame, 8) != salt1 || BigEndian32(frame, 12) != salt2) break;
        Sum s = Checksum(frame.substr(0, 8), bigEndian, running);
        s = Checksum(frame.substr(kFrameHeaderSize), bigEndian, s);
        if (s.s0 != BigEndian32(frame, 16) || s.s1 != BigEndian32(frame, 20)) break;
        running = s;
        if (BigEndian32(frame, 4) != 0) replayedEnd = at + frameSize;  // a commit
    }

    // Past the replayed frames lies, after a kill, the transaction that was
    // being written: whole or cut frames without a commit, and perhaps one
    // frame header written over an older round's page, so failing its sum.
    // Only a commit of this round beyond that first broken frame means data
    // that was saved is lost.
    const bool holdsCommits = replayedEnd > kHeaderSize;
    for (at += frameSize; at + frameSize <= wal.size(); at += frameSize) {
        const std::string_view frame = wal.substr(at, frameSize);
        if (BigEndian32(frame, 8) == salt1 && BigEndian32(frame, 12) == salt2 &&
            BigEndian32(frame, 4) != 0)
            return {
                false, holdsCommits,
                "a frame before the commit at byte " + std::to_string(at) + " fails its checksum"};
    }
    return {true, holdsCommits, {}};
}

}  // namespace engine
