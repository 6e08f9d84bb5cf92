#include "kits/replay/DriveTape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kits {

namespace {

constexpr char kMagic[8] = {'T', 'R', 'U', 'C', 'K', 'T', 'A', 'P'};
constexpr uint8_t kFormat = 1;
constexpr size_t kChecksumBytes = 8;
constexpr uint64_t kMaxFrames = kMaxTapeFrames;

enum : uint8_t {
    kThrottle = 1,
    kBrake = 2,
    kSteer = 4,
    kSwitches = 8,
    kClicks = 16,
    kEnd = 0x80,
};

int32_t Quantum(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::lround(std::clamp(v, -4.0f, 4.0f) * 4096.0f));
}

class Writer {
public:
    std::string bytes;
    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void Signed(int64_t v) {
        Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    void Text(std::string_view s) {
        Var(s.size());
        bytes.append(s);
    }
    void F64(double d) {
        uint64_t u = 0;
        std::memcpy(&u, &d, 8);
        U64(u);
    }
    void F32(float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        Var(u);
    }
};

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool ok = true;
    bool AtEnd() const { return pos_ == b_.size(); }
    uint8_t U8() {
        if (pos_ >= b_.size()) return Fail(), 0;
        return static_cast<uint8_t>(b_[pos_++]);
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t{U8()} << (8 * i);
        return v;
    }
    uint64_t Var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t c = U8();
            if (!ok) return 0;
            v |= uint64_t{c & 0x7fu} << shift;
            if (!(c & 0x80)) return v;
        }
        return Fail(), 0;
    }
    int64_t Signed() {
        uint64_t u = Var();
        return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    }
    int32_t Int32() {
        int64_t v = Signed();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Fail(), 0;
        return static_cast<int32_t>(v);
    }
    std::string Text() {
        uint64_t n = Var();
        if (!ok || n > b_.size() - pos_) return Fail(), std::string();
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    double F64() {
        const uint64_t u = U64();
        double d = 0;
        std::memcpy(&d, &u, 8);
        return d;
    }
    float F32() {
        uint64_t u = Var();
        if (u > 0xffffffffull) return Fail(), 0.0f;
        const auto u32 = static_cast<uint32_t>(u);
        float f = 0;
        std::memcpy(&f, &u32, 4);
        return std::isfinite(f) ? f : (Fail(), 0.0f);
    }
    // A count of things each taking at least one byte cannot exceed what is left.
    uint64_t Count() {
        uint64_t n = Var();
        if (n > b_.size() - pos_) return Fail(), 0;
        return n;
    }
    void Fail() { ok = false; }

private:
    std::string_view b_;
    size_t pos_ = 0;
};

uint8_t Switches(const TapeFrame& f) {
    return static_cast<uint8_t>((f.handbrake ? 1 : 0) | (f.engineRunning ? 2 : 0) |
                                (f.reverseGear ? 4 : 0));
}

}  // namespace

float QuantiseTapeValue(float v) { return static_cast<float>(Quantum(v)) * kTapeQuantum; }

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

const char* TapeErrorText(TapeError e) {
    switch (e) {
        case TapeError::None:
            return "a good replay";
        case TapeError::NotATape:
            return "not a replay file of this game";
        case TapeError::OtherBuild:
            return "recorded by another build of the game (other version or data files)";
        case TapeError::Damaged:
            return "damaged or cut short";
    }
    return "damaged or cut short";
}

std::string EncodeTape(const DriveTape& tape) {
    Writer w;
    w.bytes.append(kMagic, sizeof kMagic);
    w.U8(kFormat);
    w.U64(tape.header.buildId);
    w.Var(tape.header.seed);
    w.Signed(tape.header.platform);
    w.Signed(tape.header.mobileControlMode);
    w.U8(tape.header.mobileControls ? 1 : 0);
    w.F64(tape.header.fixedStepPhase);
    w.Var(tape.header.ints.size());
    for (const auto& [key, value] : tape.header.ints) {
        w.Text(key);
        w.Signed(value);
    }

    // A frame like the one before it costs nothing but its share of a run
    // count; a change costs a flag byte and the differences.
    TapeFrame prev;
    int32_t qt = 0, qb = 0, qs = 0;
    std::vector<std::string> names;
    uint64_t run = 0;
    for (const TapeFrame& f : tape.frames) {
        if (f.SameControls(prev) && f.clicks.empty()) {
            ++run;
            continue;
        }
        const int32_t t = Quantum(f.throttle), b = Quantum(f.brake), s = Quantum(f.steer);
        uint8_t flags = 0;
        if (t != qt) flags |= kThrottle;
        if (b != qb) flags |= kBrake;
        if (s != qs) flags |= kSteer;
        if (Switches(f) != Switches(prev)) flags |= kSwitches;
        if (!f.clicks.empty()) flags |= kClicks;
        if (flags == 0) {  // differs only below the quantum
            ++run;
            prev = f;
            continue;
        }
        w.Var(run);
        run = 0;
        w.U8(flags);
        if (flags & kThrottle) w.Signed(int64_t{t} - qt);
        if (flags & kBrake) w.Signed(int64_t{b} - qb);
        if (flags & kSteer) w.Signed(int64_t{s} - qs);
        if (flags & kSwitches) w.U8(Switches(f));
        if (flags & kClicks) {
            w.Var(f.clicks.size());
            for (const std::string& c : f.clicks) {
                auto it = std::find(names.begin(), names.end(), c);
                w.Var(static_cast<uint64_t>(it - names.begin()));
                if (it == names.end()) {
                    w.Text(c);
                    names.push_back(c);
                }
            }
        }
        qt = t;
        qb = b;
        qs = s;
        prev = f;
    }
    w.Var(run);
    w.U8(kEnd);

    w.Var(tape.ghost.size());
    int64_t lastMs = 0;
    int32_t lx = 0, ly = 0, lz = 0;
    for (const GhostSample& g : tape.ghost) {
        const int64_t ms = std::llround(static_cast<double>(g.time) * 1000.0);
        w.Signed(ms - lastMs);
        lastMs = ms;
        auto cm = [](float v) {
            return static_cast<int32_t>(
                std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, -1e6f, 1e6f) * 100.0f));
        };
        const int32_t px = cm(g.position.x), py = cm(g.position.y), pz = cm(g.position.z);
        w.Signed(int64_t{px} - lx);
        w.Signed(int64_t{py} - ly);
        w.Signed(int64_t{pz} - lz);
        lx = px;
        ly = py;
        lz = pz;
        for (float q : {g.rotation.x, g.rotation.y, g.rotation.z, g.rotation.w})
            w.Signed(std::lround(std::clamp(std::isfinite(q) ? q : 0.0f, -1.0f, 1.0f) * 32767.0f));
    }
    w.U8(static_cast<uint8_t>(tape.result));
    w.F32(std::isfinite(tape.finishSeconds) ? tape.finishSeconds : 0.0f);
    w.U64(Fnv1a(w.bytes));
    return w.bytes;
}

TapeError DecodeTape(std::string_view bytes, uint64_t buildId, DriveTape& out) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return TapeError::NotATape;
    if (bytes.size() < sizeof kMagic + 1 + 8 + kChecksumBytes) return TapeError::Damaged;
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
    Reader sum(bytes.substr(body.size()));
    if (sum.U64() != Fnv1a(body)) return TapeError::Damaged;

    Reader r(body.substr(sizeof kMagic));
    if (r.U8() != kFormat) return TapeError::OtherBuild;
    DriveTape tape;
    tape.header.buildId = r.U64();
    if (tape.header.buildId != buildId) return TapeError::OtherBuild;
    const uint64_t seed = r.Var();
    if (seed > 0xffffffffull) return TapeError::Damaged;
    tape.header.seed = static_cast<uint32_t>(seed);
    tape.header.platform = r.Int32();
    tape.header.mobileControlMode = r.Int32();
    tape.header.mobileControls = r.U8() != 0;
    tape.header.fixedStepPhase = r.F64();
    if (!(tape.header.fixedStepPhase >= 0 && tape.header.fixedStepPhase < 1))
        return TapeError::Damaged;
    for (uint64_t n = r.Count(); r.ok && n > 0; --n) {
        std::string key = r.Text();
        int32_t value = r.Int32();
        tape.header.ints.emplace_back(std::move(key), value);
    }

    TapeFrame cur;
    int32_t qt = 0, qb = 0, qs = 0;
    std::vector<std::string> names;
    while (r.ok) {
        const uint64_t run = r.Var();
        if (!r.ok || run > kMaxFrames - tape.frames.size()) return TapeError::Damaged;
        TapeFrame same = cur;
        same.clicks.clear();
        tape.frames.insert(tape.frames.end(), run, same);
        const uint8_t flags = r.U8();
        if (!r.ok) return TapeError::Damaged;
        if (flags == kEnd) break;
        if (flags & ~uint8_t{kThrottle | kBrake | kSteer | kSwitches | kClicks})
            return TapeError::Damaged;
        auto delta = [&](int32_t& q) {
            const int64_t v = int64_t{q} + r.Signed();
            if (v < -4 * 4096 || v > 4 * 4096) r.Fail();
            q = static_cast<int32_t>(v);
        };
        if (flags & kThrottle) delta(qt);
        if (flags & kBrake) delta(qb);
        if (flags & kSteer) delta(qs);
        cur.throttle = static_cast<float>(qt) * kTapeQuantum;
        cur.brake = static_cast<float>(qb) * kTapeQuantum;
        cur.steer = static_cast<float>(qs) * kTapeQuantum;
        if (flags & kSwitches) {
            const uint8_t s = r.U8();
            cur.handbrake = s & 1;
            cur.engineRunning = s & 2;
            cur.reverseGear = s & 4;
        }
        cur.clicks.clear();
        if (flags & kClicks) {
            for (uint64_t n = r.Count(); r.ok && n > 0; --n) {
                const uint64_t index = r.Var();
                if (index == names.size()) {
                    names.push_back(r.Text());
                } else if (index > names.size()) {
                    return TapeError::Damaged;
                }
                if (r.ok) cur.clicks.push_back(names[index]);
            }
        }
        if (!r.ok || tape.frames.size() >= kMaxFrames) return TapeError::Damaged;
        tape.frames.push_back(cur);
    }

    int64_t ms = 0;
    int64_t px = 0, py = 0, pz = 0;
    for (uint64_t n = r.Count(); r.ok && n > 0; --n) {
        GhostSample g;
        ms += r.Signed();
        px += r.Signed();
        py += r.Signed();
        pz += r.Signed();
        if (std::llabs(ms) > 1'000'000'000 || std::llabs(px) > 100'000'000 ||
            std::llabs(py) > 100'000'000 || std::llabs(pz) > 100'000'000)
            return TapeError::Damaged;
        g.time = static_cast<float>(static_cast<double>(ms) / 1000.0);
        g.position = {static_cast<float>(px) / 100.0f, static_cast<float>(py) / 100.0f,
                      static_cast<float>(pz) / 100.0f};
        float q[4];
        for (float& c : q)
            c = static_cast<float>(std::clamp<int64_t>(r.Signed(), -32767, 32767)) / 32767.0f;
        g.rotation = engine::Quat(q[0], q[1], q[2], q[3]);
        tape.ghost.push_back(g);
    }
    const uint8_t result = r.U8();
    if (result > static_cast<uint8_t>(DriveResult::Failed)) return TapeError::Damaged;
    tape.result = static_cast<DriveResult>(result);
    tape.finishSeconds = r.F32();
    if (!r.ok || !r.AtEnd()) return TapeError::Damaged;
    out = std::move(tape);
    return TapeError::None;
}

bool GhostAt(const std::vector<GhostSample>& track, float time, engine::Vec3& position,
             engine::Quat& rotation) {
    if (track.empty() || time < track.front().time || time > track.back().time) return false;
    auto it = std::upper_bound(track.begin(), track.end(), time,
                               [](float t, const GhostSample& g) { return t < g.time; });
    if (it == track.end()) {
        position = track.back().position;
        rotation = track.back().rotation;
        return true;
    }
    const GhostSample& b = *it;
    const GhostSample& a = *(it - 1);
    const float span = b.time - a.time;
    const float k = span > 0 ? (time - a.time) / span : 0.0f;
    position = engine::Lerp(a.position, b.position, k);
    // Samples a tenth of a second apart turn little: a normalised blend is enough.
    float sign = a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y +
                             a.rotation.z * b.rotation.z + a.rotation.w * b.rotation.w <
                         0
                     ? -1.0f
                     : 1.0f;
    engine::Quat q(a.rotation.x + (sign * b.rotation.x - a.rotation.x) * k,
                   a.rotation.y + (sign * b.rotation.y - a.rotation.y) * k,
                   a.rotation.z + (sign * b.rotation.z - a.rotation.z) * k,
                   a.rotation.w + (sign * b.rotation.w - a.rotation.w) * k);
    rotation = q.Normalized();
    return true;
}

}  // namespace kits
