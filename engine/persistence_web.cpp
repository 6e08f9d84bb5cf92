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

// The JavaScript is kept from clang-format, which would take it for C++ and
// split its `===` and `!==` (its comparisons are loose for the same reason,
// should the markers ever go). Each call back
// into the game goes through a guard: a `ready` that starts the main loop
// (emscripten_set_main_loop unwinds the stack by throwing) or quits must not
// surface as an error of the page.

// Mounts the folder and reads it in from IndexedDB, then calls the game back
// with 1 (read), 2 (set aside: `error` says where) or 0 (not read: `error`
// says why). IDBFS trusts what it finds: an entry of the wrong shape stops
// its read half way or throws where nobody catches it, and a path outside
// the folder would land in the page's other files. So the saved database is
// looked over first, and one that is not IDBFS's or holds such an entry is
// copied whole to a database of its own (the folder's name with
// ".damaged-<time>") and emptied, as the desktop moves a damaged file aside.
// A copy out is asked for when the page is hidden or left (a tab switched,
// the phone's home button, a reload), which also carries whatever changed
// outside the store.
// clang-format off
EM_JS(void, truck_mount_persistent_folder, (const char* folder, char* error, int errorBytes), {
    var VERSION = 21, STORE = 'FILE_DATA';  // IDBFS's own
    var path = UTF8ToString(folder);
    var call = function(f, status) {
        try {
            f(status);
        } catch (e) {
            if (e != 'unwind' && !(e instanceof ExitStatus)) throw e;
        }
    };
    var say = function(text) { stringToUTF8(text, error, errorBytes); };
    var why = function(e) { return (e && (e.message || e.name)) || String(e); };
    var fail = function(what, e) {
        say(what + ': ' + why(e));
        call(_truck_persistence_loaded, 0);
    };
    var idb = typeof indexedDB != 'undefined' ? indexedDB : null;

    // What is wrong with one saved entry, or "" when IDBFS can take it.
    var entryFault = function(key, e) {
        if (typeof key != 'string' || key.indexOf(path + '/') != 0 || PATH.normalize(key) != key)
            return 'an entry outside ' + path;
        if (!e || !(e.timestamp instanceof Date) || isNaN(e.timestamp.getTime()) ||
            typeof e.mode != 'number')
            return 'an entry of another shape at ' + key;
        if (FS.isDir(e.mode)) return "";
        if (FS.isFile(e.mode) && (ArrayBuffer.isView(e.contents) || typeof e.contents == 'string'))
            return "";
        return 'an entry of another kind at ' + key;
    };
    // done("" | fault) after reading the whole database; null fault = cannot read.
    var inspect = function(done) {
        var fresh = false, req;
        try {
            req = idb.open(path);
        } catch (e) {
            done(null, e);
            return;
        }
        req.onupgradeneeded = function(ev) { fresh = ev.oldVersion == 0; };
        req.onerror = function(ev) { ev.preventDefault(); done(null, req.error); };
        req.onsuccess = function() {
            var db = req.result;
            var names = db.objectStoreNames;
            if (fresh) {
                db.close();
                done("");
                return;
            }
            if (db.version != VERSION || names.length != 1 || !names.contains(STORE)) {
                db.close();
                done("not the game's storage");
                return;
            }
            var keys = [], values = [], t;
            try {
                t = db.transaction([STORE], 'readonly');
                var store = t.objectStore(STORE);
                if (!store.indexNames.contains('timestamp')) {
                    db.close();
                    done("not the game's storage");
                    return;
                }
                store.getAllKeys().onsuccess = function(ev) { keys = ev.target.result; };
                store.getAll().onsuccess = function(ev) { values = ev.target.result; };
            } catch (e) {
                db.close();
                done(null, e);
                return;
            }
            t.onerror = function(ev) { ev.preventDefault(); db.close(); done(null, t.error); };
            t.oncomplete = function() {
                db.close();
                for (var i = 0; i < keys.length; ++i) {
                    var fault = entryFault(keys[i], values[i]);
                    if (fault) {
                        done(fault);
                        return;
                    }
                }
                done("");
            };
        };
    };
    // Copies every store of the database to `target`, then empties it (or
    // deletes it when IDBFS could not open it as it is). done(error or null).
    var setAside = function(target, done) {
        var req = idb.open(path);
        req.onerror = function(ev) { ev.preventDefault(); done(req.error); };
        req.onsuccess = function() {
            var db = req.result;
            var names = Array.prototype.slice.call(db.objectStoreNames);
            var ours = db.version == VERSION && names.length == 1 && names[0] == STORE;
            var data = {};
            var empty = function() {
                if (ours) {
                    var t = db.transaction(names, 'readwrite');
                    t.objectStore(STORE).clear();
                    t.onerror = function(ev) { ev.preventDefault(); db.close(); done(t.error); };
                    t.oncomplete = function() { db.close(); done(null); };
                    return;
                }
                db.close();
                var del = idb.deleteDatabase(path);
                del.onerror = function(ev) { ev.preventDefault(); done(del.error); };
                del.onblocked = function() { done(new Error('the game is open in another tab')); };
                del.onsuccess = function() { done(null); };
            };
            if (!names.length) {
                empty();
                return;
            }
            var read = db.transaction(names, 'readonly');
            // Emptied in place only when IDBFS can use what is left.
            ours = ours && read.objectStore(STORE).indexNames.contains('timestamp');
            names.forEach(function(n) {
                var store = read.objectStore(n);
                data[n] = {keys: [], values: []};
                store.getAllKeys().onsuccess = function(ev) { data[n].keys = ev.target.result; };
                store.getAll().onsuccess = function(ev) { data[n].values = ev.target.result; };
            });
            read.onerror = function(ev) { ev.preventDefault(); db.close(); done(read.error); };
            read.oncomplete = function() {
                var out = idb.open(target, 1);
                out.onupgradeneeded = function() {
                    names.forEach(function(n) { out.result.createObjectStore(n); });
                };
                out.onerror = function(ev) { ev.preventDefault(); db.close(); done(out.error); };
                out.onsuccess = function() {
                    var copy = out.result;
                    var write = copy.transaction(names, 'readwrite');
                    names.forEach(function(n) {
                        var store = write.objectStore(n);
                        data[n].keys.forEach(function(k, i) { store.put(data[n].values[i], k); });
                    });
                    write.onerror = function(ev) {
                        ev.preventDefault();
                        copy.close();
                        db.close();
                        done(write.error);
                    };
                    write.oncomplete = function() { copy.close(); empty(); };
                };
            };
        };
    };
    var readIn = function(status) {
        try {
            FS.syncfs(true, function(e) {
                if (e) fail('cannot read the saved data', e);
                else call(_truck_persistence_loaded, status);
            });
        } catch (e) {
            fail('cannot read the saved data', e);
        }
    };

    try {
        if (!idb) throw new Error('this browser keeps no IndexedDB');
        if (!FS.analyzePath(path).exists) FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        fail('cannot mount ' + path, e);
        return;
    }
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState == 'hidden') call(_truck_persistence_hidden, 1);
    });
    window.addEventListener('pagehide', function() { call(_truck_persistence_hidden, 1); });
    inspect(function(fault, e) {
        if (fault == null) {
            fail('cannot read the saved data', e);
            return;
        }
        if (!fault) {
            readIn(1);
            return;
        }
        var d = new Date(), two = function(n) { return (n < 10 ? '0' : "") + n; };
        var target = path + '.damaged-' + d.getUTCFullYear() + two(d.getUTCMonth() + 1) +
            two(d.getUTCDate()) + '-' + two(d.getUTCHours()) + two(d.getUTCMinutes()) +
            two(d.getUTCSeconds());
        setAside(target, function(e) {
            if (e) {
                fail('the saved data is damaged (' + fault + ') and could not be set aside', e);
                return;
            }
            say('the saved data in the browser is damaged (' + fault + '); moved it to the ' +
                'IndexedDB database ' + target + ' and starting with empty progress');
            readIn(2);
        });
    });
});

EM_JS(void, truck_copy_out_persistent_folder, (char* error, int errorBytes), {
    var done = function(e) {
        if (e) stringToUTF8((e && e.message) || String(e), error, errorBytes);
        try {
            _truck_persistence_copied(e ? 0 : 1);
        } catch (x) {
            if (x != 'unwind' && !(x instanceof ExitStatus)) throw x;
        }
    };
    try {
        FS.syncfs(false, done);
    } catch (e) {
        done(e);
    }
});

// clang-format on

namespace {

void StartCopy() {
    Browser& b = TheBrowser();
    b.copyError[0] = '\0';
    truck_copy_out_persistent_folder(b.copyError, kErrorBytes);
}

}  // namespace

extern "C" {

// status: 1 read, 2 read after the damaged data was set aside, 0 not read.
EMSCRIPTEN_KEEPALIVE void truck_persistence_loaded(int status) {
    Browser& b = TheBrowser();
    if (!b.ready) return;  // once only
    b.copying = status != 0;
    if (status == 0)
        engine::Log(std::string("store: ") + b.loadError + "; the game starts with what could " +
                    "be read and nothing of this run is saved");
    if (status == 2) engine::Log(std::string("store: ") + b.loadError);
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
