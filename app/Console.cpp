#include "app/Console.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/driving/GameplayController.h"
#include "game/driving/InventoryController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/KeyboardInput.h"

namespace app {

namespace {

// Splits a line into words; "double quotes" keep spaces together.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// The text after the first n words, unquoted when it is one quoted string.
std::string RestAfter(const std::string& line, size_t n) {
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '"') quoted = !quoted;
            ++i;
        }
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

bool ToDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
bool ToInt(const std::string& s, int& v) {
    double d = 0;
    if (!ToDouble(s, d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    v = static_cast<int>(d);
    return true;
}

std::string Fmt(double v, int digits = 2) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

std::string FrozenText(uint8_t c) {
    if (c == engine::FreezeAll) return "all";
    if (c == engine::FreezeNone) return "none";
    return std::to_string(static_cast<int>(c));
}

}  // namespace

Console::Console(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

bool Console::Fail(const std::string& what) {
    ++failures_;
    out_ << "line " << lineNumber_ << ": " << line_ << "\n  " << what << "\n";
    return false;
}

bool Console::Expect(bool ok, const std::string& expected, const std::string& seen) {
    if (ok) return true;
    return Fail("expected " + expected + ", saw " + seen);
}

engine::SceneObject* Console::Object(const std::string& path) {
    engine::SceneObject* o = engine_.Find(path);
    if (!o) engine::Log("console: no object at '" + path + "'");
    return o;
}

engine::SceneObject* Console::Truck() {
    if (auto* inv = InventoryController::Instance(); inv && inv->spawnedVehicle)
        return inv->spawnedVehicle;
    if (auto* t = kits::TruckController::ActivePlayerVehicle()) return &t->Object();
    return nullptr;
}

kits::TruckController* Console::TruckControl() {
    engine::SceneObject* t = Truck();
    return t ? t->Get<kits::TruckController>() : nullptr;
}

// The held input reaches the truck the way the keyboard's does.
void Console::FeedInput() {
    if (auto* kb = engine_.FindComponent<kits::KeyboardInput>()) {
        kb->input = held_;
        return;
    }
    if (auto* t = TruckControl()) t->input = held_;
}

void Console::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_.GetPlatform().QuitRequested(); ++i) {
        FeedInput();
        engine_.Frame();
    }
}

void Console::RunGameSeconds(double seconds) {
    double start = engine_.Time();
    double real = 0;
    const double frame = engine_.FrameTime();
    while (!engine_.GetPlatform().QuitRequested()) {
        bool frozen = engine_.TimeScale() <= 0;
        if (!frozen && engine_.Time() - start + 1e-7 >= seconds) break;
        if (frozen && real + 1e-7 >= seconds) break;
        FeedInput();
        engine_.Frame();
        real += frame;
        if (real > seconds * 1000 + 3600) break;
    }
}

bool Console::Run(std::istream& in) {
    std::string line;
    int n = 0;
    while (!quit_ && std::getline(in, line)) {
        ++n;
        if (!Execute(line, n)) return false;
    }
    return true;
}

bool Console::Execute(const std::string& rawLine, int lineNumber) {
    line_ = rawLine;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    lineNumber_ = lineNumber;
    Args a = Words(line_);
    if (a.empty() || a[0].starts_with('#')) return true;
    const std::string& cmd = a[0];
    if (cmd == "load") return Load(a);
    if (cmd == "frames" || cmd == "seconds" || cmd == "wait") return Advance(a);
    if (cmd == "tap") return Tap(a);
    if (cmd == "tap-at") return TapAt(a);
    if (cmd == "slide") return Slide(a);
    if (cmd == "type") return TypeText(a, RestAfter(line_, 2));
    if (cmd == "select") return Select(a);
    if (cmd == "call") return Call(a);
    if (cmd == "set") return SetKey(a, RestAfter(line_, 3));
    if (cmd == "get") return GetKey(a);
    if (cmd == "print" || cmd == "expect") {
        size_t fixed = (a.size() > 1 && (a[1] == "text" || a[1] == "store")) ? 3 : 2;
        if (a.size() > 1 && a[1] == "store") fixed = 4;
        return Show(a, cmd == "print", RestAfter(line_, fixed));
    }
    if (cmd == "throttle" || cmd == "brake" || cmd == "steer" || cmd == "drive" || cmd == "release")
        return DriveCommand(a);
    if (cmd == "place") return Place(a);
    if (cmd == "engine") return EngineCommand(a);
    if (cmd == "background" || cmd == "foreground") {
        engine_.SetAppPaused(cmd == "background");
        return true;
    }
    if (cmd == "timescale" && a.size() == 2) {
        double v = 0;
        if (!ToDouble(a[1], v)) return Fail("timescale takes a number");
        engine_.SetTimeScale(static_cast<float>(v));
        return true;
    }
    if (cmd == "echo") {
        out_ << RestAfter(line_, 1) << "\n";
        return true;
    }
    if (cmd == "quit") {
        quit_ = true;
        return true;
    }
    return Fail("unknown command '" + cmd + "' (see docs/console.md)");
}

bool Console::Load(const Args& a) {
    if (a.size() != 2) return Fail("usage: load <scene>");
    if (!engine_.HasScene(a[1])) {
        engine::Log("unknown scene '" + a[1] + "'");
        return Fail("no scene named '" + a[1] + "'");
    }
    engine_.LoadScene(a[1]);
    return true;
}

bool Console::Advance(const Args& a) {
    if (a.size() != 2) return Fail("usage: " + a[0] + " <count>");
    double v = 0;
    if (!ToDouble(a[1], v) || v < 0 || v > 1e6) return Fail("not a count: " + a[1]);
    if (a[0] == "frames")
        RunFrames(static_cast<int>(v));
    else
        RunGameSeconds(v);
    return true;
}

bool Console::Tap(const Args& a) {
    if (a.size() != 2) return Fail("usage: tap <path>");
    engine::SceneObject* o = Object(a[1]);
    if (!o) return Fail("no object at " + a[1]);
    auto* b = o->Get<engine::Button>();
    if (!b) return Fail(a[1] + " is not a button");
    if (!o->ActiveInHierarchy()) return Fail("cannot tap " + a[1] + ": it is hidden");
    if (!b->interactable) return Fail("cannot tap " + a[1] + ": it is not interactable");
    if (!engine::Layout::IsLaidOut(*o)) {
        // A scene with screens is played through them: a button off every
        // screen is one a player could not press. Scenes not laid out yet
        // are pressed directly.
        if (!engine::Layout::Screens(engine_).empty())
            return Fail("cannot tap " + a[1] + ": it has no place on a shown screen");
        b->Click();
        return true;
    }
    // A press at the button's centre, through the same hit-test as a window's.
    const engine::Vec2 at = engine::Layout::RectOf(*o).Center();
    engine::SceneObject* hit = engine::Layout::HitTest(engine_, at);
    if (hit != o)
        return Fail("cannot tap " + a[1] + ": " + (hit ? hit->Path() : std::string("nothing")) +
                    " lies over it");
    engine::Layout::PressAt(engine_, at);
    return true;
}

bool Console::TapAt(const Args& a) {
    double x = 0, y = 0;
    if (a.size() != 3 || !ToDouble(a[1], x) || !ToDouble(a[2], y))
        return Fail("usage: tap-at <x> <y> (canvas pixels, 1920x1080, origin top-left)");
    engine::SceneObject* hit =
        engine::Layout::PressAt(engine_, {static_cast<float>(x), static_cast<float>(y)});
    out_ << "tap-at " << Fmt(x, 0) << " " << Fmt(y, 0) << ": "
         << (hit ? hit->Path() : std::string("nothing")) << "\n";
    return true;
}

bool Console::Slide(const Args& a) {
    double v = 0;
    if (a.size() != 3 || !ToDouble(a[2], v)) return Fail("usage: slide <path> <value>");
    engine::SceneObject* o = Object(a[1]);
    auto* s = o ? o->Get<engine::Slider>() : nullptr;
    if (!s) return Fail("no slider at " + a[1]);
    if (!o->ActiveInHierarchy()) return Fail("cannot move " + a[1] + ": it is hidden");
    s->SetValue(static_cast<float>(v));
    return true;
}

bool Console::TypeText(const Args& a, const std::string& rest) {
    if (a.size() < 2) return Fail("usage: type <path> <text>");
    engine::SceneObject* o = Object(a[1]);
    auto* f = o ? o->Get<engine::TextField>() : nullptr;
    if (!f) return Fail("no text field at " + a[1]);
    if (!f->Type(rest)) return Fail("cannot type into " + a[1] + ": hidden or not interactable");
    return true;
}

bool Console::Select(const Args& a) {
    int v = 0;
    if (a.size() != 3 || !ToInt(a[2], v)) return Fail("usage: select <path> <index>");
    engine::SceneObject* o = Object(a[1]);
    auto* d = o ? o->Get<engine::Dropdown>() : nullptr;
    if (!d) return Fail("no drop-down at " + a[1]);
    d->SetValue(v);
    return true;
}

bool Console::Call(const Args& a) {
    if (a.size() < 3 || a.size() > 4 || a[2].find('.') == std::string::npos)
        return Fail("usage: call <path> <Class>.<Operation> [argument]");
    engine::SceneObject* o = Object(a[1]);
    if (!o) return Fail("no object at " + a[1]);
    std::string cls = a[2].substr(0, a[2].find('.'));
    std::string op = a[2].substr(a[2].find('.') + 1);
    engine::Component* c = o->GetByTypeName(cls);
    if (!c) return Fail(a[1] + " has no " + cls);
    engine::Value arg;
    if (a.size() == 4) arg = a[3];  // converted to the operation's type by the registry
    if (!engine::CallOperation(*c, op, arg)) return Fail("call failed (see the log)");
    return true;
}

bool Console::SetKey(const Args& a, const std::string& rest) {
    if (a.size() < 4) return Fail("usage: set <key> int|float|string <value>");
    engine::KeyValueStore& s = engine::Store();
    if (a[2] == "int") {
        int v = 0;
        if (!ToInt(a[3], v)) return Fail("not an int: " + a[3]);
        s.SetInt(a[1], v);
    } else if (a[2] == "float") {
        double v = 0;
        if (!ToDouble(a[3], v)) return Fail("not a float: " + a[3]);
        s.SetFloat(a[1], static_cast<float>(v));
    } else if (a[2] == "string") {
        s.SetString(a[1], rest);
    } else {
        return Fail("type must be int, float or string");
    }
    return true;
}

bool Console::GetKey(const Args& a) {
    if (a.size() != 3) return Fail("usage: get <key> int|float|string");
    engine::KeyValueStore& s = engine::Store();
    if (!s.HasKey(a[1])) {
        out_ << a[1] << " (absent)\n";
        return true;
    }
    if (a[2] == "int")
        out_ << a[1] << " = " << s.GetInt(a[1]) << "\n";
    else if (a[2] == "float")
        out_ << a[1] << " = " << s.GetFloat(a[1]) << "\n";
    else if (a[2] == "string")
        out_ << a[1] << " = \"" << s.GetString(a[1]) << "\"\n";
    else
        return Fail("type must be int, float or string");
    return true;
}

bool Console::Show(const Args& a, bool print, const std::string& rest) {
    if (a.size() < 2) return Fail("usage: " + a[0] + " <what> ...");
    const std::string& what = a[1];
    auto report = [&](const std::string& seen, bool ok, const std::string& expected) {
        if (print) {
            out_ << seen << "\n";
            return true;
        }
        return Expect(ok, expected, seen);
    };

    if (what == "shown" || what == "hidden") {
        if (a.size() != 3) return Fail("usage: " + a[0] + " " + what + " <path>");
        engine::SceneObject* o = engine_.Find(a[2]);
        std::string seen = !o ? "no object" : (o->ActiveInHierarchy() ? "shown" : "hidden");
        return report(a[2] + " " + seen, seen == what, what);
    }
    if (what == "text") {
        if (a.size() < 3) return Fail("usage: " + a[0] + " text <path> [text]");
        engine::SceneObject* o = engine_.Find(a[2]);
        std::string seen;
        if (!o) {
            seen = "<no object>";
        } else if (auto* l = o->Get<engine::Label>()) {
            seen = l->text;
        } else if (auto* f = o->Get<engine::TextField>()) {
            seen = f->text;
        } else {
            seen = "<no text>";
        }
        return report(print ? a[2] + " \"" + seen + "\"" : "\"" + seen + "\"", seen == rest,
                      "\"" + rest + "\"");
    }
    if (what == "store") {
        if (a.size() < 4) return Fail("usage: " + a[0] + " store <key> int|float|string [value]");
        engine::KeyValueStore& s = engine::Store();
        const std::string& key = a[2];
        if (a[3] == "int") {
            int want = 0;
            if (!print && !ToInt(rest, want)) return Fail("not an int: " + rest);
            int v = s.GetInt(key, 0);
            return report(key + " = " + std::to_string(v), v == want, std::to_string(want));
        }
        if (a[3] == "float") {
            double want = 0;
            if (!print && !ToDouble(rest, want)) return Fail("not a float: " + rest);
            float v = s.GetFloat(key, 0);
            return report(key + " = " + Fmt(v, 4), std::fabs(v - want) < 1e-4, Fmt(want, 4));
        }
        if (a[3] == "string") {
            std::string v = s.GetString(key, "");
            return report(key + " = \"" + v + "\"", v == rest, "\"" + rest + "\"");
        }
        return Fail("type must be int, float or string");
    }
    if (what == "log") {
        std::string frag = RestAfter(line_, 2);
        if (print) {
            const auto& lines = engine::LogLines();
            size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
            for (size_t i = from; i < lines.size(); ++i) out_ << lines[i] << "\n";
            return true;
        }
        return Expect(engine::LogContains(frag), "a log line with \"" + frag + "\"", "none");
    }
    if (what == "timescale") {
        double want = 0;
        if (!print && (a.size() != 3 || !ToDouble(a[2], want)))
            return Fail("usage: expect timescale <v>");
        return report("timescale " + Fmt(engine_.TimeScale()),
                      std::fabs(engine_.TimeScale() - want) < 1e-6, Fmt(want));
    }
    if (what == "scene") {
        std::string want = a.size() > 2 ? a[2] : "";
        return report("scene " + engine_.SceneName(), engine_.SceneName() == want, want);
    }
    if (what == "placement") {
        if (a.size() != 3) return Fail("usage: print placement <path>");
        engine::SceneObject* o = engine_.Find(a[2]);
        if (!o) return Fail("no object at " + a[2]);
        engine::Vec3 p = o->Position();
        out_ << a[2] << " at " << Fmt(p.x) << " " << Fmt(p.y) << " " << Fmt(p.z) << " heading "
             << Fmt(o->Rotation().YawDegrees(), 1) << "\n";
        return true;
    }
    if (what == "time") {
        return report("time " + Fmt(engine_.Time(), 3), true, "");
    }
    if (what == "coins") {
        int want = 0;
        if (!print && (a.size() != 3 || !ToInt(a[2], want))) return Fail("usage: expect coins <n>");
        int v = MyPrefsController::GetCoins();
        return report("coins " + std::to_string(v), v == want, std::to_string(want));
    }
    if (what == "countdown") {
        auto* gc = GameplayController::Instance();
        std::string seen = "<no countdown>";
        if (gc && gc->timerText && gc->timerObject)
            seen = gc->timerObject->ActiveInHierarchy() ? gc->timerText->text : "<hidden>";
        return report("countdown " + seen, seen == rest, rest);
    }
    if (what == "truck" || what == "position" || what == "speed" || what == "frozen") {
        engine::SceneObject* t = Truck();
        if (!t) return Fail("there is no truck in the scene");
        auto* ctl = t->Get<kits::TruckController>();
        auto* rb = t->Get<engine::RigidBody>();
        float speed = ctl ? ctl->Speed() : (rb ? rb->Velocity().Length() * 3.6f : 0.0f);
        engine::Vec3 p = t->Position();
        std::string pos = Fmt(p.x) + " " + Fmt(p.y) + " " + Fmt(p.z);
        std::string frozen = FrozenText(rb ? rb->Constraints() : 0);
        if (what == "truck") {
            out_ << "truck at " << pos << " heading " << Fmt(t->Rotation().YawDegrees(), 1)
                 << " speed " << Fmt(speed, 1) << " km/h frozen " << frozen << "\n";
            return true;
        }
        if (what == "position") {
            if (print) return report("position " + pos, true, "");
            double x, y, z, tol = 0.5;
            if (a.size() < 5 || !ToDouble(a[2], x) || !ToDouble(a[3], y) || !ToDouble(a[4], z) ||
                (a.size() == 6 && !ToDouble(a[5], tol)))
                return Fail("usage: expect position <x> <y> <z> [tolerance]");
            double d = engine::Distance(
                p, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
            return Expect(d <= tol,
                          "position " + a[2] + " " + a[3] + " " + a[4] + " within " + Fmt(tol),
                          pos);
        }
        if (what == "speed") {
            if (print) return report("speed " + Fmt(speed, 1), true, "");
            double v = 0;
            if (a.size() != 4 || !ToDouble(a[3], v))
                return Fail("usage: expect speed < | > | = <km/h>");
            bool ok = a[2] == "<"   ? speed < v
                      : a[2] == ">" ? speed > v
                                    : std::fabs(speed - v) < 0.5;
            return Expect(ok, "speed " + a[2] + " " + a[3], Fmt(speed, 1));
        }
        std::string want = a.size() > 2 ? a[2] : "";
        return report("frozen " + frozen, frozen == want, want);
    }
    return Fail("cannot " + a[0] + " '" + what + "'");
}

bool Console::DriveCommand(const Args& a) {
    if (a[0] == "release") {
        held_ = {};
        return true;
    }
    // throttle|brake|steer <amount> [seconds]; drive <throttle> <steer> <seconds>
    if (a[0] == "drive") {
        double th, st, secs;
        if (a.size() != 4 || !ToDouble(a[1], th) || !ToDouble(a[2], st) || !ToDouble(a[3], secs) ||
            secs < 0)
            return Fail("usage: drive <throttle 0..1> <steer -1..1> <seconds>");
        held_.throttle = static_cast<float>(std::clamp(th, 0.0, 1.0));
        held_.steer = static_cast<float>(std::clamp(st, -1.0, 1.0));
        held_.brake = 0;
        RunGameSeconds(secs);
        held_ = {};
        return true;
    }
    double amount = 0, secs = -1;
    if (a.size() < 2 || a.size() > 3 || !ToDouble(a[1], amount) ||
        (a.size() == 3 && (!ToDouble(a[2], secs) || secs < 0)))
        return Fail("usage: " + a[0] + " <amount> [seconds]");
    float* slot = a[0] == "throttle" ? &held_.throttle
                  : a[0] == "brake"  ? &held_.brake
                                     : &held_.steer;
    float lo = a[0] == "steer" ? -1.0f : 0.0f;
    *slot = std::clamp(static_cast<float>(amount), lo, 1.0f);
    if (secs >= 0) {
        RunGameSeconds(secs);
        *slot = 0;
    }
    return true;
}

bool Console::Place(const Args& a) {
    if (a.size() != 2) return Fail("usage: place <path>");
    engine::SceneObject* target = Object(a[1]);
    if (!target) return Fail("no object at " + a[1]);
    engine::SceneObject* t = Truck();
    if (!t) return Fail("there is no truck in the scene");
    if (auto* rb = t->Get<engine::RigidBody>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    // A zone's placement is its centre, often above the road: the truck keeps
    // its own height then, so it lands inside the zone on its wheels.
    engine::Vec3 at = target->Position();
    if (auto* zone = target->Get<engine::Collider>(); zone && zone->isTrigger)
        at.y = t->Position().y;
    t->SetPositionAndRotation(at, target->Rotation());
    return true;
}

bool Console::EngineCommand(const Args& a) {
    auto* ctl = TruckControl();
    if (!ctl) return Fail("there is no truck in the scene");
    if (a.size() != 2) return Fail("usage: engine start|stop");
    if (a[1] == "start")
        ctl->StartEngine();
    else if (a[1] == "stop")
        ctl->KillEngine();
    else
        return Fail("usage: engine start|stop");
    return true;
}

}  // namespace app
