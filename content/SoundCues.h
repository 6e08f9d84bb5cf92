// content: the sound sources the driving scene's logic leaves to its look and
// feel: the truck's own package (gearbox, air brakes, reversing beeper, the
// engine note following the revs), the rain on the roof, the fail jingle and
// the race countdown's beeps.
#pragma once

#include <vector>

namespace engine {
class Engine;
class Label;
class SceneObject;
class SoundSource;
}  // namespace engine

namespace content {

// Adds the truck's sound package under `sounds` (its Sounds child) around the
// engine note; returns the sources it made, which the truck's pause and
// resume then hold with the rest.
std::vector<engine::SoundSource*> AddTruckSoundPackage(engine::Engine& e,
                                                       engine::SceneObject& truck,
                                                       engine::SceneObject& sounds,
                                                       engine::SoundSource* engineNote);

// A source on a panel or effect sounds each time that object is shown: the
// fail jingle on the fail panel, the rain's loop on the rain effect.
void AddFailJingle(engine::Engine& e, engine::SceneObject& failPanel);
void AddRainSound(engine::Engine& e, engine::SceneObject& rain);
// Beeps the race countdown shown by `text` on `counter`: each number, then a
// higher note for the start.
void AddCountdownBeeps(engine::Engine& e, engine::SceneObject& counter, engine::Label* text);

// Marks the sources of the scene's sound desks (driving and menu), which set
// their own volumes from the player's settings, so the output does not apply
// the settings a second time.
void MarkDeskSources(engine::Engine& e);

}  // namespace content
