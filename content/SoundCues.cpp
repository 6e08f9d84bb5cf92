#include "content/SoundCues.h"

#include <cctype>
#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/sound.h"
#include "engine/ui.h"
#include "game/driving/GameplaySoundController.h"
#include "game/frontend/MenuSoundController.h"
#include "kits/vehicle/TruckSounds.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::SoundSource;

SoundSource* Source(engine::Engine& e, SceneObject& parent, const char* name, const char* clip,
                    bool loop, float length, bool playOnStart = false) {
    auto* s = e.CreateObject(name, &parent)->Add<SoundSource>();
    s->clip = clip;
    s->loop = loop;
    s->clipLength = length;
    s->playOnStart = playOnStart;
    return s;
}

// Beeps each number of the race countdown as it shows, and a higher note for
// the start. It listens while the counter is shown.
class CountdownBeeps : public engine::Component {
    ENGINE_COMPONENT(CountdownBeeps)
public:
    engine::Label* text = nullptr;
    SoundSource* beep = nullptr;
    SoundSource* go = nullptr;

protected:
    void OnEnable() override { last_.clear(); }
    void Update() override {
        if (!text || text->text == last_) return;
        last_ = text->text;
        if (last_.empty()) return;
        SoundSource* s = std::isdigit(static_cast<unsigned char>(last_[0])) ? beep : go;
        if (s) s->Play();
    }

private:
    std::string last_;
};

}  // namespace

std::vector<SoundSource*> AddTruckSoundPackage(engine::Engine& e, SceneObject& truck,
                                               SceneObject& sounds, SoundSource* engineNote) {
    auto* package = truck.Add<kits::TruckSounds>();
    package->engineSound = engineNote;
    package->gearSound = Source(e, sounds, "GearSound", "gear_shift", false, 0.45f);
    package->airBrakeSound = Source(e, sounds, "AirBrakeSound", "air_brake", false, 0.9f);
    package->reverseSound = Source(e, sounds, "ReverseSound", "reverse_beep", true, 1.0f);
    return {package->gearSound, package->airBrakeSound, package->reverseSound};
}

void AddFailJingle(engine::Engine& e, SceneObject& failPanel) {
    Source(e, failPanel, "FailSound", "fail_jingle", false, 1.6f, true);
}

void AddRainSound(engine::Engine& e, SceneObject& rain) {
    Source(e, rain, "RainSound", "rain_loop", true, 2, true);
}

void AddCountdownBeeps(engine::Engine& e, SceneObject& counter, engine::Label* text) {
    auto* beeps = counter.Add<CountdownBeeps>();
    beeps->text = text;
    beeps->beep = Source(e, counter, "BeepSound", "countdown_beep", false, 0.18f);
    beeps->go = Source(e, counter, "GoSound", "countdown_go", false, 0.6f);
}

namespace {

template <class Desk>
void MarkDesk(engine::Engine& e) {
    for (Desk* desk : e.FindComponents<Desk>(true)) {
        if (desk->musicAudio) desk->musicAudio->volumeFromSettings = true;
        for (SoundSource* s : desk->soundsAudios)
            if (s) s->volumeFromSettings = true;
    }
}

}  // namespace

void MarkDeskSources(engine::Engine& e) {
    MarkDesk<GameplaySoundController>(e);
    MarkDesk<MenuSoundController>(e);
}

}  // namespace content
