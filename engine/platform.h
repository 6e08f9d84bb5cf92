// engine/platform: which platform, opening outside addresses, quitting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind { Linux, Android, IPhone, Windows, MacOS };

const char* PlatformName(PlatformKind k);
bool ParsePlatform(std::string_view name, PlatformKind& out);

class Platform {
public:
    PlatformKind kind = PlatformKind::Linux;
    // Headless runs record addresses instead of starting a browser.
    bool openAddresses = false;

    bool IsAndroid() const { return kind == PlatformKind::Android; }
    // Opens an http(s) address with the system's opener, without a shell.
    // Anything else is refused with a log line. Returns whether it was accepted.
    bool OpenAddress(std::string_view address);
    const std::vector<std::string>& OpenedAddresses() const { return opened_; }

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
};

}  // namespace engine
