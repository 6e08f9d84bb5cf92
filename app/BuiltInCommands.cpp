// The console's own commands and print/expect subjects, in listing order.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/driving/GameplayController.h"
#include "game/state/MyPrefsController.h"

namespace app {

namespace {

using engine::ParseDecimal;
using engine::ParseInt32;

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

// ---- scenes and time ------------------------------------------------------

bool Load(Console& c, const CommandLine& a) {
    if (a.size() != 2) return c.Fail("usage: load <scene>");
    if (!c.GetEngine().HasScene(a[1])) {
        engine::Log("unknown scene '" + a[1] + "'");
        return c.Fail("no scene named '" + a[1] + "'");
    }
    c.GetEngine().LoadScene(a[1]);
    return true;
}

bool Frames(Console& c, const CommandLine& a) {
    int n = 0;
    if (a.size() != 2) return c.Fail("usage: frames <count>");
    if (!ParseCount(a[1], n)) return c.Fail("not a count from 0 to 1000000: " + a[1]);
    c.RunFrames(n);
    return true;
}

bool Seconds(Console& c, const CommandLine& a) {
    double s = 0;
    if (a.size() != 2) return c.Fail("usage: " + a[0] + " <seconds>");
    if (!ParseDuration(a[1], s)) return c.Fail("not a duration from 0 to 1000000: " + a[1]);
    c.RunGameSeconds(s);
    return true;
}

bool TimeScale(Console& c, const CommandLine& a) {
    double v = 0;
    // A scale is no duration, but the same bound keeps a frame's step finite.
    if (a.size() != 2 || !ParseDecimal(a[1], v) || v < 0 || v > kMaxRun)
        return c.Fail("timescale takes a number from 0 to 1000000");
    c.GetEngine().SetTimeScale(static_cast<float>(v));
    return true;
}

bool Pause(Console& c, const CommandLine& a) {
    if (a.size() != 1) return c.Fail("usage: " + a[0]);
    c.GetEngine().SetAppPaused(a[0] == "background");
    return true;
}

bool Quit(Console& c, const CommandLine&) {
    c.RequestQuit();
    return true;
}

bool Echo(Console& c, const CommandLine& a) {
    c.Out() << a.Rest(1) << "\n";
    return true;
}

bool Help(Console& c, const CommandLine& a) {
    auto line = [&](const ConsoleCommand& cmd) {
        c.Out() << cmd.name << (cmd.args.empty() ? "" : " " + cmd.args) << "\n    " << cmd.help
                << "\n";
    };
    if (a.size() == 2) {
        const ConsoleCommand* cmd = FindCommand(a[1]);
        if (!cmd) return c.Fail("no command named '" + a[1] + "'");
        line(*cmd);
        if (cmd->name == "print" || cmd->name == "expect")
            for (const ConsoleSubject* s : Subjects())
                c.Out() << "  " << s->name << (s->args.empty() ? "" : " " + s->args) << "\n    "
                        << s->help << "\n";
        return true;
    }
    if (a.size() != 1) return c.Fail("usage: help [command]");
    for (const ConsoleCommand* cmd : Commands()) line(*cmd);
    return true;
}

// ---- widgets and operations -----------------------------------------------

// Why a player could not reach the widget now, or "" when one could. A scene
// with screens is played through them: the widget must have a place on a
// shown screen and nothing over its centre, so a panel or a full-screen ad
// laid over it takes the press instead, for every kind of widget alike.
// Scenes not laid out yet are reached directly.
std::string Unreachable(Console& c, engine::SceneObject& o) {
    engine::Engine& e = c.GetEngine();
    if (!engine::Layout::IsLaidOut(o))
        return engine::Layout::Screens(e).empty() ? "" : "it has no place on a shown screen";
    const engine::Vec2 canvas = engine::Layout::ScreenCanvas(e);
    const engine::Vec2 at = engine::Layout::RectOf(o, canvas).Center();
    engine::SceneObject* hit = engine::Layout::HitTest(e, at, canvas);
    if (hit == &o) return "";
    return (hit ? hit->Path() : std::string("nothing")) + " lies over it";
}

bool Tap(Console& c, const CommandLine& a) {
    if (a.size() != 2) return c.Fail("usage: tap <path>");
    engine::SceneObject* o = c.Object(a[1]);
    if (!o) return c.Fail("no object at " + a[1]);
    auto* b = o->Get<engine::Button>();
    if (!b) return c.Fail(a[1] + " is not a button");
    if (!o->ActiveInHierarchy()) return c.Fail("cannot tap " + a[1] + ": it is hidden");
    if (!b->interactable) return c.Fail("cannot tap " + a[1] + ": it is not interactable");
    if (const std::string why = Unreachable(c, *o); !why.empty())
        return c.Fail("cannot tap " + a[1] + ": " + why);
    if (!engine::Layout::IsLaidOut(*o)) {
        b->Click();
        return true;
    }
    // A press at the button's centre, through the same hit-test as a window's.
    const engine::Vec2 canvas = engine::Layout::ScreenCanvas(c.GetEngine());
    engine::Layout::PressAt(c.GetEngine(), engine::Layout::RectOf(*o, canvas).Center(), canvas);
    return true;
}

bool TapAt(Console& c, const CommandLine& a) {
    double x = 0, y = 0;
    if (a.size() != 3 || !ParseDecimal(a[1], x) || !ParseDecimal(a[2], y))
        return c.Fail("usage: tap-at <x> <y> (canvas pixels, origin top-left)");
    engine::SceneObject* hit =
        engine::Layout::PressAt(c.GetEngine(), {static_cast<float>(x), static_cast<float>(y)},
                                engine::Layout::ScreenCanvas(c.GetEngine()));
    c.Out() << "tap-at " << Fmt(x, 0) << " " << Fmt(y, 0) << ": "
            << (hit ? hit->Path() : std::string("nothing")) << "\n";
    return true;
}

bool ScreenSize(Console& c, const CommandLine& a) {
    double w = 0, h = 0;
    if (a.size() != 3 || !ParseDecimal(a[1], w) || !ParseDecimal(a[2], h) || w < 64 || h < 64 ||
        w > 16384 || h > 16384)
        return c.Fail("usage: screen-size <width> <height> (pixels, 64 to 16384 each)");
    engine::Engine& e = c.GetEngine();
    e.screenWidth = static_cast<int>(w);
    e.screenHeight = static_cast<int>(h);
    const engine::Vec2 canvas = engine::Layout::ScreenCanvas(e);
    c.Out() << "screen-size " << e.screenWidth << " " << e.screenHeight << ": canvas "
            << Fmt(canvas.x, 0) << "x" << Fmt(canvas.y, 0) << "\n";
    return true;
}

bool Slide(Console& c, const CommandLine& a) {
    float v = 0;
    if (a.size() != 3 || !engine::ParseFloat32(a[2], v))
        return c.Fail("usage: slide <path> <value>");
    engine::SceneObject* o = c.Object(a[1]);
    auto* s = o ? o->Get<engine::Slider>() : nullptr;
    if (!s) return c.Fail("no slider at " + a[1]);
    if (!o->ActiveInHierarchy()) return c.Fail("cannot move " + a[1] + ": it is hidden");
    if (const std::string why = Unreachable(c, *o); !why.empty())
        return c.Fail("cannot move " + a[1] + ": " + why);
    s->SetValue(v);
    return true;
}

bool TypeText(Console& c, const CommandLine& a) {
    if (a.size() < 2) return c.Fail("usage: type <path> <text>");
    engine::SceneObject* o = c.Object(a[1]);
    auto* f = o ? o->Get<engine::TextField>() : nullptr;
    if (!f) return c.Fail("no text field at " + a[1]);
    if (o->ActiveInHierarchy())
        if (const std::string why = Unreachable(c, *o); !why.empty())
            return c.Fail("cannot type into " + a[1] + ": " + why);
    if (!f->Type(a.Rest(2)))
        return c.Fail("cannot type into " + a[1] + ": hidden or not interactable");
    return true;
}

bool Select(Console& c, const CommandLine& a) {
    int v = 0;
    if (a.size() != 3 || !ParseInt32(a[2], v)) return c.Fail("usage: select <path> <index>");
    engine::SceneObject* o = c.Object(a[1]);
    auto* d = o ? o->Get<engine::Dropdown>() : nullptr;
    if (!d) return c.Fail("no drop-down at " + a[1]);
    if (!o->ActiveInHierarchy()) return c.Fail("cannot pick in " + a[1] + ": it is hidden");
    if (const std::string why = Unreachable(c, *o); !why.empty())
        return c.Fail("cannot pick in " + a[1] + ": " + why);
    d->SetValue(v);
    return true;
}

bool Call(Console& c, const CommandLine& a) {
    if (a.size() < 3 || a.size() > 4 || a[2].find('.') == std::string::npos)
        return c.Fail("usage: call <path> <Class>.<Operation> [argument]");
    engine::SceneObject* o = c.Object(a[1]);
    if (!o) return c.Fail("no object at " + a[1]);
    std::string cls = a[2].substr(0, a[2].find('.'));
    std::string op = a[2].substr(a[2].find('.') + 1);
    engine::Component* comp = o->GetByTypeName(cls);
    if (!comp) return c.Fail(a[1] + " has no " + cls);
    engine::Value arg;
    if (a.size() == 4) arg = a[3];  // converted to the operation's type by the registry
    if (!engine::CallOperation(*comp, op, arg)) return c.Fail("call failed (see the log)");
    return true;
}

// ---- the store ------------------------------------------------------------

bool SetKey(Console& c, const CommandLine& a) {
    if (a.size() < 4) return c.Fail("usage: set <key> int|float|string <value>");
    engine::KeyValueStore& s = engine::Store();
    if (a[2] == "int") {
        int v = 0;
        if (!ParseInt32(a[3], v)) return c.Fail("not an int: " + a[3]);
        s.SetInt(a[1], v);
    } else if (a[2] == "float") {
        float v = 0;
        if (!engine::ParseFloat32(a[3], v)) return c.Fail("not a finite 32-bit float: " + a[3]);
        s.SetFloat(a[1], v);
    } else if (a[2] == "string") {
        s.SetString(a[1], a.Rest(3));
    } else {
        return c.Fail("type must be int, float or string");
    }
    return true;
}

bool GetKey(Console& c, const CommandLine& a) {
    if (a.size() != 3) return c.Fail("usage: get <key> int|float|string");
    engine::KeyValueStore& s = engine::Store();
    if (!s.HasKey(a[1])) {
        c.Out() << a[1] << " (absent)\n";
        return true;
    }
    if (a[2] == "int")
        c.Out() << a[1] << " = " << s.GetInt(a[1]) << "\n";
    else if (a[2] == "float")
        c.Out() << a[1] << " = " << s.GetFloat(a[1]) << "\n";
    else if (a[2] == "string")
        c.Out() << a[1] << " = \"" << s.GetString(a[1]) << "\"\n";
    else
        return c.Fail("type must be int, float or string");
    return true;
}

// ---- driving --------------------------------------------------------------

bool EngineCommand(Console& c, const CommandLine& a) {
    auto* ctl = c.TruckControl();
    if (!ctl) return c.Fail("there is no truck in the scene");
    if (a.size() != 2) return c.Fail("usage: engine start|stop");
    if (a[1] == "start")
        ctl->StartEngine();
    else if (a[1] == "stop")
        ctl->KillEngine();
    else
        return c.Fail("usage: engine start|stop");
    return true;
}

// throttle|brake|steer <amount> [seconds]
bool Pedal(Console& c, const CommandLine& a) {
    double amount = 0, secs = -1;
    if (a.size() < 2 || a.size() > 3 || !ParseDecimal(a[1], amount) ||
        (a.size() == 3 && !ParseDuration(a[2], secs)))
        return c.Fail("usage: " + a[0] + " <amount> [seconds from 0 to 1000000]");
    kits::DriveInput& held = c.Held();
    float* slot = a[0] == "throttle" ? &held.throttle : a[0] == "brake" ? &held.brake : &held.steer;
    const double lo = a[0] == "steer" ? -1.0 : 0.0;
    *slot = static_cast<float>(std::clamp(amount, lo, 1.0));
    if (secs >= 0) {
        c.RunGameSeconds(secs);
        *slot = 0;
    }
    return true;
}

bool Drive(Console& c, const CommandLine& a) {
    double th = 0, st = 0, secs = 0;
    if (a.size() != 4 || !ParseDecimal(a[1], th) || !ParseDecimal(a[2], st) ||
        !ParseDuration(a[3], secs))
        return c.Fail("usage: drive <throttle 0..1> <steer -1..1> <seconds from 0 to 1000000>");
    kits::DriveInput& held = c.Held();
    held.throttle = static_cast<float>(std::clamp(th, 0.0, 1.0));
    held.steer = static_cast<float>(std::clamp(st, -1.0, 1.0));
    held.brake = 0;
    c.RunGameSeconds(secs);
    held = {};
    return true;
}

bool Release(Console& c, const CommandLine&) {
    c.Held() = {};
    return true;
}

bool Place(Console& c, const CommandLine& a) {
    if (a.size() != 2) return c.Fail("usage: place <path>");
    engine::SceneObject* target = c.Object(a[1]);
    if (!target) return c.Fail("no object at " + a[1]);
    engine::SceneObject* t = c.Truck();
    if (!t) return c.Fail("there is no truck in the scene");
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

// ---- print and expect -----------------------------------------------------

bool Show(Console& c, const CommandLine& a) {
    if (a.size() < 2) return c.Fail("usage: " + a[0] + " <what> ... (see help " + a[0] + ")");
    const ConsoleSubject* s = FindSubject(a[1]);
    if (!s) return c.Fail("cannot " + a[0] + " '" + a[1] + "'");
    return s->show(c, a, a[0] == "print");
}

bool ShownOrHidden(Console& c, const CommandLine& a, bool print) {
    const std::string& what = a[1];
    if (a.size() != 3) return c.Fail("usage: " + a[0] + " " + what + " <path>");
    engine::SceneObject* o = c.GetEngine().Find(a[2]);
    std::string seen = !o ? "no object" : (o->ActiveInHierarchy() ? "shown" : "hidden");
    return c.Report(print, a[2] + " " + seen, seen == what, what);
}

bool Text(Console& c, const CommandLine& a, bool print) {
    if (a.size() < 3) return c.Fail("usage: " + a[0] + " text <path> [text]");
    const std::string rest = a.Rest(3);
    engine::SceneObject* o = c.GetEngine().Find(a[2]);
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
    return c.Report(print, print ? a[2] + " \"" + seen + "\"" : "\"" + seen + "\"", seen == rest,
                    "\"" + rest + "\"");
}

bool StoreValue(Console& c, const CommandLine& a, bool print) {
    if (a.size() < 4) return c.Fail("usage: " + a[0] + " store <key> int|float|string [value]");
    const std::string rest = a.Rest(4);
    engine::KeyValueStore& s = engine::Store();
    const std::string& key = a[2];
    if (a[3] == "int") {
        int want = 0;
        if (!print && !ParseInt32(rest, want)) return c.Fail("not an int: " + rest);
        int v = s.GetInt(key, 0);
        return c.Report(print, key + " = " + std::to_string(v), v == want, std::to_string(want));
    }
    if (a[3] == "float") {
        double want = 0;
        if (!print && !ParseDecimal(rest, want)) return c.Fail("not a float: " + rest);
        float v = s.GetFloat(key, 0);
        return c.Report(print, key + " = " + Fmt(v, 4), std::fabs(v - want) < 1e-4, Fmt(want, 4));
    }
    if (a[3] == "string") {
        std::string v = s.GetString(key, "");
        return c.Report(print, key + " = \"" + v + "\"", v == rest, "\"" + rest + "\"");
    }
    return c.Fail("type must be int, float or string");
}

bool LogText(Console& c, const CommandLine& a, bool print) {
    std::string frag = a.Rest(2);
    if (print) {
        const auto& lines = engine::LogLines();
        size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
        for (size_t i = from; i < lines.size(); ++i) c.Out() << lines[i] << "\n";
        return true;
    }
    return c.Expect(engine::LogContains(frag), "a log line with \"" + frag + "\"", "none");
}

bool TimeScaleValue(Console& c, const CommandLine& a, bool print) {
    double want = 0;
    if (!print && (a.size() != 3 || !ParseDecimal(a[2], want)))
        return c.Fail("usage: expect timescale <v>");
    const float scale = c.GetEngine().TimeScale();
    return c.Report(print, "timescale " + Fmt(scale), std::fabs(scale - want) < 1e-6, Fmt(want));
}

bool SceneName(Console& c, const CommandLine& a, bool print) {
    std::string want = a.size() > 2 ? a[2] : "";
    const std::string name = c.GetEngine().SceneName();
    return c.Report(print, "scene " + name, name == want, want);
}

bool Placement(Console& c, const CommandLine& a, bool) {
    if (a.size() != 3) return c.Fail("usage: print placement <path>");
    engine::SceneObject* o = c.GetEngine().Find(a[2]);
    if (!o) return c.Fail("no object at " + a[2]);
    engine::Vec3 p = o->Position();
    c.Out() << a[2] << " at " << Fmt(p.x) << " " << Fmt(p.y) << " " << Fmt(p.z) << " heading "
            << Fmt(o->Rotation().YawDegrees(), 1) << "\n";
    return true;
}

bool Time(Console& c, const CommandLine&, bool print) {
    return c.Report(print, "time " + Fmt(c.GetEngine().Time(), 3), true, "");
}

bool Coins(Console& c, const CommandLine& a, bool print) {
    int want = 0;
    if (!print && (a.size() != 3 || !ParseInt32(a[2], want)))
        return c.Fail("usage: expect coins <n>");
    int v = MyPrefsController::GetCoins();
    return c.Report(print, "coins " + std::to_string(v), v == want, std::to_string(want));
}

bool Countdown(Console& c, const CommandLine& a, bool print) {
    const std::string rest = a.Rest(2);
    auto* gc = GameplayController::Instance();
    std::string seen = "<no countdown>";
    if (gc && gc->timerText && gc->timerObject)
        seen = gc->timerObject->ActiveInHierarchy() ? gc->timerText->text : "<hidden>";
    return c.Report(print, "countdown " + seen, seen == rest, rest);
}

// truck, position, speed, frozen: the player's truck.
bool TruckState(Console& c, const CommandLine& a, bool print) {
    const std::string& what = a[1];
    engine::SceneObject* t = c.Truck();
    if (!t) return c.Fail("there is no truck in the scene");
    auto* ctl = t->Get<kits::TruckController>();
    auto* rb = t->Get<engine::RigidBody>();
    float speed = ctl ? ctl->Speed() : (rb ? rb->Velocity().Length() * 3.6f : 0.0f);
    engine::Vec3 p = t->Position();
    std::string pos = Fmt(p.x) + " " + Fmt(p.y) + " " + Fmt(p.z);
    std::string frozen = FrozenText(rb ? rb->Constraints() : 0);
    if (what == "truck") {
        c.Out() << "truck at " << pos << " heading " << Fmt(t->Rotation().YawDegrees(), 1)
                << " speed " << Fmt(speed, 1) << " km/h frozen " << frozen << "\n";
        return true;
    }
    if (what == "position") {
        if (print) return c.Report(print, "position " + pos, true, "");
        double x = 0, y = 0, z = 0, tol = 0.5;
        if (a.size() < 5 || a.size() > 6 || !ParseDecimal(a[2], x) || !ParseDecimal(a[3], y) ||
            !ParseDecimal(a[4], z) || (a.size() == 6 && !ParseDecimal(a[5], tol)))
            return c.Fail("usage: expect position <x> <y> <z> [tolerance]");
        double d = engine::Distance(
            p, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        return c.Expect(d <= tol,
                        "position " + a[2] + " " + a[3] + " " + a[4] + " within " + Fmt(tol), pos);
    }
    if (what == "speed") {
        if (print) return c.Report(print, "speed " + Fmt(speed, 1), true, "");
        double v = 0;
        if (a.size() != 4 || !ParseDecimal(a[3], v) || (a[2] != "<" && a[2] != ">" && a[2] != "="))
            return c.Fail("usage: expect speed < | > | = <km/h>");
        bool ok = a[2] == "<" ? speed < v : a[2] == ">" ? speed > v : std::fabs(speed - v) < 0.5;
        return c.Expect(ok, "speed " + a[2] + " " + a[3], Fmt(speed, 1));
    }
    std::string want = a.size() > 2 ? a[2] : "";
    return c.Report(print, "frozen " + frozen, frozen == want, want);
}

}  // namespace

void AddBuiltInCommands(std::vector<ConsoleCommand>& commands,
                        std::vector<ConsoleSubject>& subjects) {
    const std::string time = "Scenes and time", widgets = "Widgets and operations",
                      store = "The store", driving = "Driving", show = "Print and expect";
    commands = {
        {"load", "SCENE", "loads a scene by name; takes effect at the end of the next frame", time,
         Load},
        {"frames", "N", "runs N frames (1/60 s of real time each)", time, Frames},
        {"seconds", "S",
         "runs frames until S seconds of game time have passed; while the time scale is 0, S "
         "seconds of real time",
         time, Seconds},
        {"wait", "S", "the same as seconds", time, Seconds},
        {"timescale", "V", "sets the global time scale", time, TimeScale},
        {"background", "", "sends the app to the background", time, Pause},
        {"foreground", "", "brings the app back from the background", time, Pause},
        {"quit", "", "ends the script", time, Quit},
        {"echo", "TEXT", "prints TEXT", time, Echo},
        {"help", "[COMMAND]", "lists the commands, or tells what one does", time, Help},
        {"tap", "PATH",
         "taps the button at PATH, only when it is shown and interactable; a laid-out button is "
         "pressed at its centre through the hit-test, so a widget over it blocks the tap; in a "
         "scene with screens, a button that has no place on "
         "one cannot be tapped",
         widgets, Tap},
        {"tap-at", "X Y",
         "presses at a point of the canvas (origin top-left) and prints what it hit; the canvas "
         "is 1920x1080 in landscape and 1080x1920 in portrait, grown along the long side to the "
         "screen's shape",
         widgets, TapAt},
        {"screen-size", "W H",
         "lays the screens out for a screen of W x H pixels (a window keeps its own size) and "
         "prints the canvas that gives",
         widgets, ScreenSize},
        {"slide", "PATH V", "moves the slider at PATH to V", widgets, Slide},
        {"type", "PATH TEXT", "types TEXT into the text field at PATH and ends the edit", widgets,
         TypeText},
        {"select", "PATH I", "picks entry I of the drop-down at PATH", widgets, Select},
        {"call", "PATH Class.Operation [ARG]",
         "calls a registered operation of the component `Class` on the object at PATH; ARG is "
         "converted to the operation's type (int, float, bool, string, or an object path)",
         widgets, Call},
        {"set", "KEY int|float|string VALUE",
         "writes a key; a float must fit a finite 32-bit float", store, SetKey},
        {"get", "KEY int|float|string", "prints a key (or that it is absent)", store, GetKey},
        {"engine", "start|stop", "starts or stops the truck's engine", driving, EngineCommand},
        {"throttle", "A [S]",
         "holds the throttle at A (0..1); with S, for S seconds of game time and then lets go",
         driving, Pedal},
        {"brake", "A [S]", "holds the brake at A (0..1); with S, for S seconds, then lets go",
         driving, Pedal},
        {"steer", "A [S]",
         "holds the steering at A (-1 left to 1 right); with S, for S seconds, then lets go",
         driving, Pedal},
        {"drive", "T ST S", "throttle T and steering ST for S seconds, then lets go of both",
         driving, Drive},
        {"release", "", "lets go of everything", driving, Release},
        {"place", "PATH",
         "puts the truck on the placement of the object at PATH (on a zone it keeps its height), "
         "at rest",
         driving, Place},
        {"print", "WHAT ...", "prints a value (WHAT below)", show, Show},
        {"expect", "WHAT ... VALUE", "fails unless the value matches (WHAT below)", show, Show},
    };
    subjects = {
        {"shown", "PATH", "the object is active in the hierarchy", ShownOrHidden},
        {"hidden", "PATH", "the object is not active in the hierarchy", ShownOrHidden},
        {"text", "PATH TEXT", "a label's (or text field's) text, the rest of the line", Text},
        {"store", "KEY int|float|string VALUE", "a stored value (floats within 0.0001)",
         StoreValue},
        {"log", "TEXT", "some log line contains TEXT (`print log` shows the last 20 lines)",
         LogText},
        {"timescale", "V", "the global time scale", TimeScaleValue},
        {"scene", "NAME", "the current scene's name", SceneName},
        {"coins", "N", "the coin balance", Coins},
        {"countdown", "TEXT", "the level countdown's text (`<hidden>` when not shown)", Countdown},
        {"truck", "", "(print only) position, heading, speed and frozen axes", TruckState},
        {"position", "X Y Z [TOL]", "the truck is within TOL metres (default 0.5)", TruckState},
        {"speed", "<|>|= V", "the truck's speed in km/h", TruckState},
        {"frozen", "all|none", "the truck's body axis freezes", TruckState},
        {"time", "", "(print only) game time", Time},
        {"placement", "PATH",
         "(print only) an object's world position and heading (0 faces +z, 90 faces +x)",
         Placement},
    };
}

}  // namespace app
