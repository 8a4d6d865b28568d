// The page around the game: loads the game's module (FluidSynth's goes to
// the audio worklet when the game opens its sound), keeps the settings file
// in the browser's IndexedDB, starts the game on a click (browsers allow
// sound only after one), pauses the game while the page is
// hidden, unfocused or showing its menu, and offers a new start at the end.
// The layout, the keys, the touch controls and the download have files of
// their own (layout.js, keys.js, touch.js, loading.js).
'use strict';

const packagedData = '/packaged/dat';
const dataFolder = '/game/dat';
const settingsName = 'wdcnf.gxf';
const savedSettings = dataFolder + '/' + settingsName;
// The game's scan code of Escape, which ends it.
const escapeCode = 1;
// Sonvale's own messages.
const soundSwitchMessages = ['', 'ファイルが開けません。', '保存に失敗しました。'];

const element = (id) => document.getElementById(id);
const page = { game: null, started: false, ended: false, blurred: false, pausedByPage: false, loadedAt: 0,
               layout: layout.state };
window.wendrix2 = page;

function loadScript(src) {
    return new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = src;
        script.onload = resolve;
        script.onerror = () => reject(new Error('cannot load ' + src));
        document.head.appendChild(script);
    });
}

function syncFiles(game, populate) {
    return new Promise((resolve, reject) => {
        game.FS.syncfs(populate, (error) => (error ? reject(error) : resolve()));
    });
}

function fileExists(game, path) {
    try {
        game.FS.stat(path);
        return true;
    } catch (e) {
        return false;
    }
}

// The game's dat/ folder lives in IndexedDB, so that the settings file the
// game writes there (through a new file renamed over the old) is kept. The
// packaged stages are laid into it afresh at every load; the packaged
// settings only when the browser holds none yet.
async function keepSettingsInBrowser(game) {
    game.FS.mkdir('/packaged');
    game.FS.rename(dataFolder, packagedData);
    game.FS.mkdir(dataFolder);
    game.FS.mount(game.IDBFS, {}, dataFolder);
    try {
        await syncFiles(game, true);
    } catch (error) {
        // Storage denied (a private window): the packaged files, kept for this visit only.
        game.FS.unmount(dataFolder);
        element('storage-message').textContent =
            'This browser keeps nothing for this page (storage is off), so the game plays with the default settings.';
        page.noStorage = true;
    }
    for (const name of game.FS.readdir(packagedData)) {
        if (name === '.' || name === '..') continue;
        if (name === settingsName && fileExists(game, savedSettings)) continue;
        game.FS.writeFile(dataFolder + '/' + name, game.FS.readFile(packagedData + '/' + name));
    }
    await saveFiles(game);
    game.FS.chdir('/game');
}

function saveFiles(game) {
    return page.noStorage ? Promise.resolve() : syncFiles(game, false).catch(() => {});
}

function showSoundSwitch(game) {
    const box = element('sound');
    box.checked = game._web_sound_switch_on() === 1;
    box.disabled = false;
    box.addEventListener('change', async () => {
        const result = game._web_save_sound_switch(box.checked ? 1 : 0);
        element('sound-message').textContent = soundSwitchMessages[result] || '';
        await saveFiles(game);
    });
}

// The game pauses itself on a focus loss, and marks it on its picture; a
// hidden page and the page's menu it learns from here.
function updatePause() {
    if (!page.started || page.ended) return;
    page.game._web_set_hidden(document.hidden || page.pausedByPage ? 1 : 0);
}

function running() {
    return page.started && !page.ended;
}

function setPagePause(paused) {
    page.pausedByPage = paused;
    document.body.classList.toggle('menu-open', paused && !element('menu').hidden);
    updatePause();
    touch.refresh();
}

function openMenu() {
    if (!running()) return;
    element('menu').hidden = false;
    setPagePause(true);
    element('resume').focus();
}

function closeMenu() {
    element('menu').hidden = true;
    setPagePause(false);
    element('canvas').focus();
}

// Escape, as the keyboard would end the game: held until the game has seen it.
function quitGame() {
    element('menu').hidden = true;
    setPagePause(false);
    page.game._web_hold_key(escapeCode, 1);
}

async function gameEnded() {
    page.ended = true;
    page.game._web_hold_key(escapeCode, 0);
    touch.refresh();
    element('menu').hidden = true;
    element('keys').hidden = true;
    setPagePause(false);
    await saveFiles(page.game);
    element('ended').hidden = false;
    demo.ended();
    element('again').focus();
}

// Also a new game after the end, in the same module: main() runs again.
function startGame(paused = false) {
    element('cover').hidden = true;
    element('ended').hidden = true;
    element('canvas').focus();
    page.started = true;
    page.ended = false;
    page.pausedByPage = paused;
    page.startedAt = performance.now();
    touch.refresh();
    page.game._web_set_hidden(paused ? 1 : 0);
    page.game.callMain(demo.startArguments(page.game));
}

// What the key choice and the touch controls ask of the page.
const keyHooks = {
    play: () => startGame(),
    keyPressed: () => touch.keyPressed(),
    gameTakesKeys: () => running() && !page.pausedByPage && !page.blurred && !document.hidden,
    escape: () => { if (!element('menu').hidden) closeMenu(); },
    // The dialog pauses a running game and, after the end, starts a new one
    // paused, whose keyboard the dialog reads; true when it should go on after.
    pauseForDialog: () => {
        if (page.started && page.ended) {
            startGame(true);
            return true;
        }
        if (!running()) return false;
        // From the menu: the dialog takes its place, and the game goes on after it.
        if (page.pausedByPage && element('menu').hidden) return false;
        element('menu').hidden = true;
        setPagePause(true);
        return true;
    },
    dialogClosed: (resume) => {
        saveFiles(page.game);
        if (resume) setPagePause(false);
        if (running() && !page.pausedByPage) element('canvas').focus();
    },
};

const touchHooks = {
    holdAction: (action, held) => page.game._web_hold_key(keys.heldCode(action), held ? 1 : 0),
    menu: openMenu,
    playing: () => running() && !page.pausedByPage,
};

async function main() {
    layout.start();
    for (const button of document.querySelectorAll('[data-fullscreen]')) button.addEventListener('click', layout.fullScreen);
    element('again').addEventListener('click', () => startGame());
    element('resume').addEventListener('click', closeMenu);
    element('quit').addEventListener('click', quitGame);
    document.addEventListener('visibilitychange', updatePause);
    window.addEventListener('blur', () => { page.blurred = true; updatePause(); });
    window.addEventListener('focus', () => { page.blurred = false; updatePause(); });
    try {
        await loading.downloadAll();
        // After the download, so that the offline copy comes from the browser's cache, not the network again.
        loading.keepOffline(() => page.started, (message) => { element('storage-message').textContent = message; });
        await loadScript(loading.scriptUrl('wendrix2.js'));
        const game = await createWendrix2({
            ...loading.moduleFiles(),
            // The audio worklet takes FluidSynth's module as downloaded.
            locateWorkletScript: (name) => (name === 'libfluidsynth.js' ? loading.scriptUrl(name) : name),
            canvas: element('canvas'),
            gameEnded: gameEnded,
            print: demo.printed,
            onAbort: (what) => loading.fail('The game stopped: ' + what + '. Reloading the page starts it afresh.'),
        });
        await keepSettingsInBrowser(game);
        page.game = game;
        layout.watch((shown) => game._web_set_canvas_scale(shown.scale));
        showSoundSwitch(game);
        keys.attach(game, keyHooks);
        touch.attach(touchHooks);
        if (game._web_sound_switch_on() === 1) game.audioOutput.prepare(game._web_sound_output_rate());
        page.loadedAt = performance.now();
        element('status').textContent = '';
        if (keys.askFirst()) {
            document.querySelector('#first-keys button').focus();
        } else {
            const play = element('play');
            play.textContent = layout.touchLayout() ? 'Tap to play' : 'Click to play';
            play.hidden = false;
            play.addEventListener('click', () => startGame(), { once: true });
            play.focus();
        }
    } catch (error) {
        if (error instanceof loading.LoadError) {
            loading.fail(error.message);
            return;
        }
        loading.fail('The game cannot start: ' + error.message);
        throw error;
    }
}

main();
