// The page around the game: loads FluidSynth's module and the game's, keeps
// the settings file in the browser's IndexedDB, starts the game on a click
// (browsers allow sound only after one), scales the canvas, pauses the game
// while the page is hidden or unfocused, and offers a new start at the end.
'use strict';

const packagedData = '/packaged/dat';
const dataFolder = '/game/dat';
const settingsName = 'wdcnf.gxf';
const savedSettings = dataFolder + '/' + settingsName;
const soundSwitchByte = 5;
// Sonvale's own messages.
const soundSwitchMessages = ['', 'ファイルが開けません。', '保存に失敗しました。'];

const element = (id) => document.getElementById(id);
const page = { game: null, started: false, ended: false, blurred: false, loadedAt: 0 };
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

// js-synthesizer's libfluidsynth is a plain script that fills, and keeps
// using, the global Module; the game's module has a name of its own.
async function loadFluidSynth() {
    const ready = new Promise((resolve) => { window.Module = { onRuntimeInitialized: resolve }; });
    await loadScript('libfluidsynth.js');
    await ready;
    return window.Module;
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
    await syncFiles(game, true);
    for (const name of game.FS.readdir(packagedData)) {
        if (name === '.' || name === '..') continue;
        if (name === settingsName && fileExists(game, savedSettings)) continue;
        game.FS.writeFile(dataFolder + '/' + name, game.FS.readFile(packagedData + '/' + name));
    }
    await syncFiles(game, false);
    game.FS.chdir('/game');
}

function showSoundSwitch(game) {
    const box = element('sound');
    box.checked = game.FS.readFile(savedSettings)[soundSwitchByte] === 1;
    box.disabled = false;
    box.addEventListener('change', async () => {
        const result = game._web_save_sound_switch(box.checked ? 1 : 0);
        element('sound-message').textContent = soundSwitchMessages[result] || '';
        await syncFiles(game, false);
    });
}

// Whole multiples of 640 x 480 where they fit, else the largest size with the aspect kept.
function fitCanvas() {
    const screen = element('screen');
    const canvas = element('canvas');
    const full = document.fullscreenElement === screen;
    // Beside the controls, within the page's margins.
    const besides = 32 + 16 + document.querySelector('aside').offsetWidth;
    const room = full ? { width: window.innerWidth, height: window.innerHeight }
                      : { width: window.innerWidth - besides, height: window.innerHeight - 32 };
    let scale = Math.min(room.width / 640, room.height / 480);
    if (scale >= 1) scale = Math.floor(scale);
    scale = Math.max(scale, 0.25);
    canvas.style.width = Math.round(640 * scale) + 'px';
    canvas.style.height = Math.round(480 * scale) + 'px';
}

// The game pauses itself on a focus loss; a hidden page it learns from here.
function updatePause() {
    if (!page.started || page.ended) return;
    page.game._web_set_hidden(document.hidden ? 1 : 0);
    element('paused').hidden = !(document.hidden || page.blurred);
}

async function gameEnded() {
    page.ended = true;
    element('paused').hidden = true;
    await syncFiles(page.game, false);
    element('ended').hidden = false;
    demo.ended();
    element('again').focus();
}

function startGame() {
    element('cover').hidden = true;
    element('canvas').focus();
    page.started = true;
    page.startedAt = performance.now();
    page.game.callMain(demo.startArguments(page.game));
}

async function main() {
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    document.addEventListener('fullscreenchange', fitCanvas);
    element('fullscreen').addEventListener('click', () => element('screen').requestFullscreen());
    element('again').addEventListener('click', () => window.location.reload());
    document.addEventListener('visibilitychange', updatePause);
    window.addEventListener('blur', () => { page.blurred = true; updatePause(); });
    window.addEventListener('focus', () => { page.blurred = false; updatePause(); });
    try {
        // The two modules load side by side; the game calls the synth only once it runs.
        const fluidLoading = loadFluidSynth();
        await loadScript('wendrix2.js');
        const game = await createWendrix2({
            canvas: element('canvas'),
            gameEnded: gameEnded,
            print: demo.printed,
            onAbort: (what) => {
                element('cover').hidden = false;
                element('status').textContent = 'The game stopped: ' + what;
            },
        });
        await keepSettingsInBrowser(game);
        game.fluid = await fluidLoading;
        page.game = game;
        showSoundSwitch(game);
        page.loadedAt = performance.now();
        element('status').textContent = '';
        const play = element('play');
        play.hidden = false;
        play.addEventListener('click', startGame, { once: true });
        play.focus();
    } catch (error) {
        element('status').textContent = 'The game cannot start: ' + error.message;
        throw error;
    }
}

main();
