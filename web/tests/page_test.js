// Plays the web build in headless Chromium, in real time, as a person would:
// loads the page from scripts/serve-web, clicks to play, sees the title,
// starts a game, runs right through stage 0, hears the music, checks a hidden
// tab pauses, moves with a game controller, ends with Escape, reloads and
// finds the volume and sound switch kept, and plays a demo of the desktop game
// to its last line. Prints the page's speed and size.
//   node web/tests/page_test.js ROOT OUT_DIR    (puppeteer-core on NODE_PATH)
'use strict';

const fs = require('fs');
const path = require('path');
const {
    root, outDir, site, limitMs, scenes, fail, serve, launch, waitFor, state, waitForState, decodePng, canvasPixels,
    sameFraction,
} = require('./support');

const sceneOpening = scenes.opening;
const scenePlay = scenes.play;
const figures = {};

async function settingsBytes(page) {
    return page.evaluate(() => Array.from(window.wendrix2.game.FS.readFile('/game/dat/wdcnf.gxf')));
}

function volumeOf(bytes) {
    return (bytes[1] | (bytes[2] << 8) | (bytes[3] << 16) | (bytes[4] << 24));
}

// Loads the page and clicks to play; returns the state at the first frame.
async function loadAndPlay(page, url) {
    await page.goto(url, { waitUntil: 'load' });
    // The first visit asks for the keys first; either choice starts the game.
    const start = await waitFor('the play button or the keys choice', () => page.evaluate(() => {
        if (!document.getElementById('play').hidden) return '#play';
        return document.getElementById('first-keys').hidden ? null : '#first-keys [data-keys="keypad"]';
    }));
    await page.click(start);
    // The page's own clock at the first animation frame after the game's first present.
    await page.evaluate(() => new Promise((resolve) => {
        const game = window.wendrix2.game;
        const look = () => {
            const line = game.UTF8ToString(game._web_state_json());
            if (line && JSON.parse(line).call >= 1) {
                window.wendrix2.firstFrameAt = performance.now();
                resolve();
            } else {
                requestAnimationFrame(look);
            }
        };
        look();
    }));
    return state(page);
}

async function startStage(page) {
    // A person presses fire until the title gives way.
    await waitFor('stage 0 in play', async () => {
        const s = await state(page);
        if (s.scene === scenePlay && s.Stage.number === 0) return true;
        if (s.scene === sceneOpening) await page.keyboard.press('Numpad1', { delay: 100 });
        return false;
    });
}

// Taps into every connection to an audio output, so the test hears what the page plays.
function listenToOutput() {
    window.outputAnalysers = [];
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode) {
            const analyser = this.context.createAnalyser();
            analyser.fftSize = 2048;
            connect.call(this, analyser);
            window.outputAnalysers.push(analyser);
        }
        return connect.call(this, target, ...rest);
    };
}

async function loudestOutput(page) {
    return page.evaluate(() => {
        let peak = 0;
        for (const analyser of window.outputAnalysers) {
            const samples = new Float32Array(analyser.fftSize);
            analyser.getFloatTimeDomainData(samples);
            for (const v of samples) peak = Math.max(peak, Math.abs(v));
        }
        return peak;
    });
}

// A game controller as the Gamepad API shows it: the page cannot tell it
// from one plugged in, since headless Chromium has no virtual gamepads.
function fakeGamepad() {
    const pad = {
        id: 'Test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
        axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.testGamepad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
    window.setTestGamepadAxis = (axis, value) => {
        pad.axes[axis] = value;
        pad.timestamp += 1;
    };
    window.connectTestGamepad = () => {
        const event = new Event('gamepadconnected');
        event.gamepad = pad;
        window.dispatchEvent(event);
    };
}

async function main() {
    const { server, url } = await serve();
    const browser = await launch(1800, 1100);
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => console.error('page error:', error.message));
        await page.evaluateOnNewDocument(listenToOutput);
        await page.evaluateOnNewDocument(fakeGamepad);

        // Load, click to play at once, first frame.
        const first = await loadAndPlay(page, url);
        const timing = await page.evaluate(() => ({ loaded: window.wendrix2.loadedAt, started: window.wendrix2.startedAt,
                                                    shown: window.wendrix2.firstFrameAt }));
        figures.page_ready_ms = Math.round(timing.loaded);
        figures.first_frame_after_click_ms = Math.round(timing.shown - timing.started);
        figures.first_frame_after_load_ms = Math.round(timing.shown);
        if (first.scene !== sceneOpening) fail('the game did not start on the title');
        const firstBytes = await settingsBytes(page);
        await page.screenshot({ path: path.join(outDir, 'page-title.png') });

        // The title picture on the canvas, once faded in.
        const title = await decodePng(page, fs.readFileSync(path.join(root, 'content', 'pictures', 'opn.png')), 640, 480);
        let titleMatch = 0;
        await waitFor('the title picture on the canvas', async () => {
            titleMatch = sameFraction(await canvasPixels(page, 'title'), title);
            return titleMatch > 0.95;
        });
        figures.title_pixels_matching = Number(titleMatch.toFixed(3));

        // Keypad 1 starts stage 0; running right scrolls the picture.
        await startStage(page);
        const before = await state(page);
        const beforePixels = await canvasPixels(page, 'stage0-start');
        // Right held, with a jump now and then over what stands in the way.
        await page.keyboard.down('ArrowRight');
        const moved = await waitFor('the camera to scroll right', async () => {
            const s = await state(page);
            if (s.Camera.left > before.Camera.left + 64 || s.scene !== scenePlay) return s;
            await page.keyboard.down('Numpad2');
            await new Promise((resolve) => setTimeout(resolve, 400));
            await page.keyboard.up('Numpad2');
            return null;
        });
        await page.keyboard.up('ArrowRight');
        if (moved.scene !== scenePlay) fail('the attempt ended while running right');
        if (!(moved.Player.x > before.Player.x)) fail('the player did not move right');
        const afterPixels = await canvasPixels(page, 'stage0-scrolled');
        if (sameFraction(beforePixels, afterPixels) > 0.9) fail('the picture did not scroll');
        await page.screenshot({ path: path.join(outDir, 'page-stage0.png') });

        // The stage music reaches the output.
        let peak = 0;
        await waitFor('non-silent output during the stage music', async () => {
            peak = Math.max(peak, await loudestOutput(page));
            return peak > 0.01;
        });
        figures.music_peak = Number(peak.toFixed(3));

        // Frames in 10 s of real time in play.
        const from = await state(page);
        const fromMs = Date.now();
        await new Promise((resolve) => setTimeout(resolve, 10000));
        const to = await state(page);
        figures.frames_per_second = Number(((to.call - from.call) * 1000 / (Date.now() - fromMs)).toFixed(1));

        // A game controller plugged in now moves the player.
        await page.evaluate(() => window.connectTestGamepad());
        // Right, or left if a hit has pushed the player against something on the right.
        let padMoved = false;
        for (const direction of [1, -1]) {
            const padFrom = await waitForState(page, 'play before the controller', (s) => s.scene === scenePlay);
            await page.evaluate((value) => window.setTestGamepadAxis(0, value), direction);
            try {
                await waitForState(page, 'the controller to move the player',
                                   (s) => direction * (s.Player.x - padFrom.Player.x) > 16, 20000);
                padMoved = true;
            } catch (error) {
                console.error('page_test: ' + error.message);
            }
            await page.evaluate(() => window.setTestGamepadAxis(0, 0));
            if (padMoved) break;
        }
        if (!padMoved) fail('the game controller did not move the player either way');

        // A hidden tab pauses: the play clock stands still until it shows again.
        const other = await browser.newPage();
        await other.bringToFront();
        await waitFor('the page to be hidden', () => page.evaluate(() => document.hidden));
        // The frame under way when the tab was hidden may still end.
        let hiddenFrom = await state(page);
        await waitFor('the game to stop', async () => {
            await new Promise((resolve) => setTimeout(resolve, 250));
            const s = await state(page);
            const stopped = s.play_clock.join() === hiddenFrom.play_clock.join();
            hiddenFrom = s;
            return stopped;
        });
        const hiddenAt = Date.now();
        await new Promise((resolve) => setTimeout(resolve, 2000));
        const hiddenTo = await state(page);
        if (hiddenTo.play_clock.join() !== hiddenFrom.play_clock.join()) fail('the play clock ran in a hidden tab');
        await page.bringToFront();
        await other.close();
        const resumed = await waitForState(page, 'play to go on',
                                           (s) => s.play_clock.join() !== hiddenTo.play_clock.join());
        // The game's own clock goes on from where it stood: the hidden time is not on it.
        if (resumed.tick - hiddenFrom.tick > Date.now() - hiddenAt - 1500) fail('the game clock ran in a hidden tab');

        // Volume down twice, sound switched off on the page, then Escape.
        await page.keyboard.press('F4', { delay: 100 });
        await page.keyboard.press('F4', { delay: 100 });
        await page.click('#sound');
        await page.focus('#canvas');
        await page.keyboard.press('Escape', { delay: 200 });
        await waitFor('the page to say the game ended', () => page.$eval('#ended', (cover) => !cover.hidden));
        await page.screenshot({ path: path.join(outDir, 'page-ended.png') });

        // After a reload the settings file still holds them.
        await page.reload({ waitUntil: 'load' });
        await waitFor('the play button after the reload', () => page.$eval('#play', (button) => !button.hidden));
        const bytes = await settingsBytes(page);
        if (bytes.length !== 70) fail('the settings file is ' + bytes.length + ' bytes long');
        if (bytes[5] !== 0) fail('the sound switch was not kept');
        if (!(await page.$eval('#sound', (box) => !box.checked))) fail('the check box does not show the switch');
        figures.volume_kept = volumeOf(bytes);
        if (!(figures.volume_kept < volumeOf(firstBytes))) fail('the lowered volume was not kept');

        // Full screen: the canvas in the largest whole multiple that fits the screen.
        await page.click('#fullscreen');
        await waitFor('full screen', () => page.evaluate(() => document.fullscreenElement !== null));
        const shown = await waitFor('the canvas enlarged for full screen', () => page.evaluate(() => {
            const canvas = document.getElementById('canvas');
            const width = parseInt(canvas.style.width, 10);
            const fits = Math.floor(Math.min(window.innerWidth / 640, window.innerHeight / 480));
            return fits >= 1 && width === 640 * fits ? { width, screen: window.innerWidth + 'x' + window.innerHeight } : null;
        }));
        figures.full_screen = shown.width + ' px wide on ' + shown.screen;
        await page.screenshot({ path: path.join(outDir, 'page-full-screen.png') });

        // A demo made by the desktop game plays on the page to the same last line.
        const expected = fs.readFileSync(path.join(root, 'tests', 'demos', 'lines.txt'), 'utf8')
            .split('\n').find((line) => line.startsWith('stg0 ')).slice('stg0 '.length);
        await page.reload({ waitUntil: 'load' });
        await waitFor('the play button for the demo', () => page.$eval('#play', (button) => !button.hidden));
        const picker = await page.$('#demo-file');
        await picker.uploadFile(path.join(root, 'tests', 'demos', 'stg0.w2demo'));
        await waitFor('the page to take the recording', () => page.evaluate(
            () => sessionStorage.getItem('wendrix2-demo-to-play') !== null));
        await page.click('#play');
        // It plays at the game's speed: half a minute of stage 0.
        const played = await waitFor('the demo\'s last line', () => page.$eval('#demo-line', (line) => (
            line.textContent.startsWith('demo: ') ? line.textContent : null)), 4 * limitMs);
        if (played !== expected) fail('the page played the demo to "' + played + '", the game to "' + expected + '"');
        figures.demo_line = played;

        const wasm = fs.statSync(path.join(site, 'wendrix2.wasm')).size;
        figures.wasm_bytes = wasm;
        figures.data_bytes = fs.statSync(path.join(site, 'wendrix2.data')).size;
        fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
        console.log(JSON.stringify(figures));
    } finally {
        await browser.close();
        server.kill();
    }
}

main().then(
    () => console.log('page_test: passed'),
    (error) => {
        console.error('page_test: FAILED: ' + error.message);
        process.exit(1);
    },
);
