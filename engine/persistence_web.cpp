// The browser's side of engine/persistence.h: /persist mounted over
// IndexedDB (emscripten's IDBFS; the game links -lidbfs.js), read in before
// the game starts and copied out through a CopyQueue. Compiled only for the
// browser.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>
#include <utility>

#include "engine/log.h"
#include "engine/persistence.h"

namespace {

constexpr int kErrorBytes = 256;

void StartCopy();

struct Browser {
    std::function<void()> ready;
    bool started = false;
    // Off until the saved data has been read in, and for the whole run when
    // it could not be: a copy would delete from IndexedDB what was not read.
    bool copying = false;
    char loadError[kErrorBytes] = {};
    char copyError[kErrorBytes] = {};
    engine::CopyQueue queue{StartCopy};
};

Browser& TheBrowser() {
    static Browser b;
    return b;
}

}  // namespace

// Each calls back into the game from the browser's event loop, through a
// guard: a `ready` that starts the main loop (emscripten_set_main_loop unwinds
// the stack by throwing) or quits must not surface as an error of the page.

// Mounts the folder, reads it in from IndexedDB and asks for a copy out when
// the page is hidden or left (a tab switched, the phone's home button, a
// reload), which carries whatever changed outside the store too.
EM_JS(void, truck_mount_persistent_folder, (const char* folder, char* error, int errorBytes), {
    var call = function(f, ok) {
        try {
            f(ok);
        } catch (e) {
            if (e != = 'unwind' && !(e instanceof ExitStatus)) throw e;
        }
    };
    var path = UTF8ToString(folder);
    var fail = function(what, e) {
        stringToUTF8(what + ': ' + ((e && e.message) || String(e)), error, errorBytes);
        call(_truck_persistence_loaded, 0);
    };
    try {
        if (!FS.analyzePath(path).exists) FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        fail('cannot mount ' + path, e);
        return;
    }
    document.addEventListener(
        'visibilitychange', function() {
            if (document.visibilityState == = 'hidden') call(_truck_persistence_hidden, 1);
        });
    window.addEventListener(
        'pagehide', function() { call(_truck_persistence_hidden, 1); });
    try {
        FS.syncfs(
            true, function(e) {
                if (e)
                    fail('cannot read the saved data', e);
                else
                    call(_truck_persistence_loaded, 1);
            });
    } catch (e) {
        fail('cannot read the saved data', e);
    }
});

EM_JS(void, truck_copy_out_persistent_folder, (char* error, int errorBytes), {
    var done = function(e) {
        if (e) stringToUTF8((e && e.message) || String(e), error, errorBytes);
        try {
            _truck_persistence_copied(e ? 0 : 1);
        } catch (x) {
            if (x != = 'unwind' && !(x instanceof ExitStatus)) throw x;
        }
    };
    try {
        FS.syncfs(false, done);
    } catch (e) {
        done(e);
    }
});

namespace {

void StartCopy() {
    Browser& b = TheBrowser();
    b.copyError[0] = '\0';
    truck_copy_out_persistent_folder(b.copyError, kErrorBytes);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void truck_persistence_loaded(int ok) {
    Browser& b = TheBrowser();
    if (!b.ready) return;  // once only
    b.copying = ok != 0;
    if (!b.copying)
        engine::Log(std::string("store: ") + b.loadError + "; the game starts with what could " +
                    "be read and nothing of this run is saved");
    std::function<void()> ready = std::move(b.ready);
    b.ready = nullptr;
    ready();
}

EMSCRIPTEN_KEEPALIVE void truck_persistence_copied(int ok) {
    Browser& b = TheBrowser();
    b.queue.Finished(ok != 0, b.copyError);
}

EMSCRIPTEN_KEEPALIVE void truck_persistence_hidden(int) { engine::PersistAfterWrite(); }

}  // extern "C"

namespace engine {

void StartPersistence(std::function<void()> ready) {
    Browser& b = TheBrowser();
    if (b.started) return;
    b.started = true;
    b.ready = ready ? std::move(ready) : [] {};
    truck_mount_persistent_folder(kBrowserDataFolder, b.loadError, kErrorBytes);
}

void PersistAfterWrite() {
    Browser& b = TheBrowser();
    if (b.copying) b.queue.Request();
}

void WatchPersistAfterWrite(std::function<void()>) {}

}  // namespace engine

#endif  // __EMSCRIPTEN__
