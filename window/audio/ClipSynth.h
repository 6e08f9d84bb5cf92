// window/audio: the game's sounds, made by code at start. Every clip a sound
// source names is synthesised here (no recorded assets ship with the game):
// mono signed 16-bit samples at kSampleRate, loops cut so their ends meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace window::audio {

inline constexpr int kSampleRate = 44100;

// The truck engine loop's fundamental at playback rate 1: the note of a big
// diesel at idle. The engine sound raises the rate with the revs.
inline constexpr float kEngineNoteHz = 50.0f;

struct Clip {
    std::vector<int16_t> samples;
    bool loop = false;
    float Seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

// The names of every clip that can be made, in a fixed order.
const std::vector<std::string>& ClipNames();

// The clip of that name; the same name gives the same samples on every run.
// A name not in ClipNames() gives an empty clip.
Clip Synthesize(std::string_view name);

// Music follows the music volume, everything else the sounds volume.
bool IsMusic(std::string_view clip);

}  // namespace window::audio
