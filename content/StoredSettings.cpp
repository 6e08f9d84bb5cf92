#include "content/StoredSettings.h"

#include "game/driving/GameplaySoundController.h"
#include "game/frontend/SettingsController.h"
#include "game/state/MyPrefsController.h"

namespace content {

void StoredSettings::Start() {
    SettingsController::ApplyControlScheme(MyPrefsController::GetSelectedControls());
    GameplaySoundController* sound = GameplaySoundController::Instance();
    if (!sound) return;
    if (sound->musicAudio) sound->musicAudio->volume = MyPrefsController::GetMusicVolume();
    for (engine::SoundSource* source : sound->soundsAudios)
        if (source) source->volume = MyPrefsController::GetSoundsVolume();
}

}  // namespace content
