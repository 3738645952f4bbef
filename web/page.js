// The page's side of the game, run inside the game's module before it starts: the store's
// folder kept in the browser's persistent storage, and what the page tells the game (it went
// to the background or came back, the player went back).
'use strict';

var nmPrefsFolder = '/prefs';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    // The saved game is read back before the game starts.
    FS.mkdir(nmPrefsFolder);
    FS.mount(IDBFS, {}, nmPrefsFolder);
    addRunDependency('nm-prefs');
    FS.syncfs(true, function (err) {
        if (err) {
            console.error('Night Maze: the saved game could not be read: ' + err);
        }
        removeRunDependency('nm-prefs');
    });
});

// Copies the store's folder into IndexedDB after every commit; one copy at a time, and one
// more when commits came during it.
var nmPersisting = false;
var nmPersistAgain = false;
Module.nmPersist = function () {
    if (nmPersisting) {
        nmPersistAgain = true;
        return;
    }
    nmPersisting = true;
    FS.syncfs(false, function (err) {
        nmPersisting = false;
        if (err) {
            console.error('Night Maze: the game could not be saved: ' + err);
        }
        if (nmPersistAgain) {
            nmPersistAgain = false;
            Module.nmPersist();
        }
    });
};

Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
    // Hidden (another tab or app, the screen off) or closed: the game pauses and saves now, as
    // no animation frame comes while the page is away.
    var hidden = function (away) {
        Module._nm_page_hidden(away ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function () {
        hidden(document.hidden);
    });
    window.addEventListener('pagehide', function () {
        hidden(true);
    });
    window.addEventListener('pageshow', function (e) {
        if (e.persisted) {
            hidden(document.hidden);
        }
    });
    // The browser's back gesture is the game's back key: a step of history is kept on top of
    // the page, so that going back stays on it. Browsers skip such steps when going back unless
    // the page made them after a tap or a key, so the step is laid at the next one after every
    // back.
    var guarded = false;
    var guard = function () {
        if (!guarded) {
            guarded = true;
            history.pushState({ nightmaze: true }, '');
        }
    };
    ['touchend', 'mouseup', 'keyup'].forEach(function (type) {
        window.addEventListener(type, guard, true);
    });
    window.addEventListener('popstate', function () {
        guarded = false;
        Module._nm_page_back();
    });
});
