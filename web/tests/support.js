// What the page's tests share: the site served by scripts/serve-web,
// headless Chromium, waits for events with generous limits, the game's
// records through the page's state hook, and screenshots read back as pixels.
//   node web/tests/NAME_test.js ROOT OUT_DIR    (puppeteer-core on NODE_PATH)
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(process.argv[2] || '.');
const outDir = path.resolve(process.argv[3] || path.join(root, 'build-web', 'test'));
const site = path.join(root, 'build-web', 'site');
// Waits are for events, with a generous limit for a busy machine.
const limitMs = 60000;
const scenes = { opening: 0, play: 3 };

fs.mkdirSync(outDir, { recursive: true });

function fail(message) {
    throw new Error(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function serve(folder = site) {
    return new Promise((resolve, reject) => {
        const server = spawn(path.join(root, 'scripts', 'serve-web'), ['--site', folder, '0'],
                             { stdio: ['ignore', 'pipe', 'inherit'] });
        server.stdout.on('data', (chunk) => {
            const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(chunk.toString());
            if (found) resolve({ server, url: found[0] });
        });
        server.on('exit', (code) => reject(new Error('serve-web ended with ' + code)));
    });
}

async function launch(width = 1800, height = 1100) {
    const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--no-first-run', `--window-size=${width},${height}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: { width, height } });
}

async function waitFor(what, check, ms = limitMs) {
    const until = Date.now() + ms;
    for (;;) {
        const value = await check();
        if (value) return value;
        if (Date.now() > until) fail('gave up waiting for ' + what);
        await sleep(50);
    }
}

async function state(page) {
    const line = await page.evaluate(() => {
        const game = window.wendrix2.game;
        return game ? game.UTF8ToString(game._web_state_json()) : '';
    });
    return line ? JSON.parse(line) : null;
}

async function waitForState(page, what, check, ms = limitMs) {
    let last = null;
    try {
        return await waitFor(what, async () => {
            last = await state(page);
            return last && check(last) ? last : null;
        }, ms);
    } catch (error) {
        const seen = last && { scene: last.scene, Player: last.Player, Camera: last.Camera };
        throw new Error(error.message + '; the game was at ' + JSON.stringify(seen));
    }
}

const visible = (page, selector) => page.$eval(selector, (e) => !e.hidden && e.offsetParent !== null).catch(() => false);

// Gives the page `window.pictureOf(base64, from, size)`: a PNG decoded by
// the browser into a 2D canvas of `size` (by default the size of `from`),
// the rectangle `from` of it (by default the whole picture) drawn to fill it.
function readPicturesIn(page) {
    return page.evaluate(() => {
        window.pictureOf = async (base64, from = null, size = null) => {
            const image = new Image();
            image.src = 'data:image/png;base64,' + base64;
            await image.decode();
            const box = from || { x: 0, y: 0, width: image.width, height: image.height };
            const scratch = document.createElement('canvas');
            scratch.width = size ? size.width : box.width;
            scratch.height = size ? size.height : box.height;
            const context = scratch.getContext('2d');
            context.drawImage(image, box.x, box.y, box.width, box.height, 0, 0, scratch.width, scratch.height);
            return context;
        };
    });
}

// Decodes a PNG with the browser's own decoder into RGB: the top left
// width x height cells, each as many pixels wide and high as the PNG is
// wider than `width`.
async function decodePng(page, bytes, width, height) {
    await readPicturesIn(page);
    const rgb = await page.evaluate(async (base64, w, h) => {
        const context = await window.pictureOf(base64);
        const image = context.canvas;
        const data = context.getImageData(0, 0, image.width, image.height).data;
        const cell = image.width / w;
        const out = [];
        for (let y = 0; y < h; ++y) {
            const sy = Math.floor((y + 0.5) * cell);
            for (let x = 0; x < w; ++x) {
                const sx = Math.floor((x + 0.5) * cell);
                const at = 4 * (sy * image.width + sx);
                out.push(data[at], data[at + 1], data[at + 2]);
            }
        }
        return out;
    }, bytes.toString('base64'), width, height);
    return Uint8Array.from(rgb);
}

// A screenshot of the canvas as the compositor shows it, and its pixels
// sampled back at 640 x 480 (one pixel from the middle of each shown cell).
async function canvasPixels(page, name) {
    const canvas = await page.$('#canvas');
    const file = path.join(outDir, name + '.png');
    await canvas.screenshot({ path: file });
    return decodePng(page, fs.readFileSync(file), 640, 480);
}

function sameFraction(a, b, tolerance = 8) {
    let same = 0;
    for (let i = 0; i < a.length; i += 3) {
        if (Math.abs(a[i] - b[i]) <= tolerance && Math.abs(a[i + 1] - b[i + 1]) <= tolerance &&
            Math.abs(a[i + 2] - b[i + 2]) <= tolerance) {
            ++same;
        }
    }
    return same / (a.length / 3);
}

function titlePicture(page) {
    return decodePng(page, fs.readFileSync(path.join(root, 'content', 'pictures', 'opn.png')), 640, 480);
}

// How much of a region of a page screenshot shows a picture at any size and
// smoothing: the share of 32 x 24 blocks whose mean colour is within 24 of
// the picture's.
async function regionShows(page, shotFile, box, pictureFile) {
    await readPicturesIn(page);
    return page.evaluate(async (shot, region, picture) => {
        const columns = 32;
        const rows = 24;
        const means = async (base64, from) => {
            const context = await window.pictureOf(base64, from, { width: 640, height: 480 });
            const data = context.getImageData(0, 0, 640, 480).data;
            const sums = new Float64Array(columns * rows * 3);
            for (let y = 0; y < 480; ++y) {
                for (let x = 0; x < 640; ++x) {
                    const block = Math.floor(y / 20) * columns + Math.floor(x / 20);
                    for (let c = 0; c < 3; ++c) sums[3 * block + c] += data[4 * (y * 640 + x) + c] / 400;
                }
            }
            return sums;
        };
        const seen = await means(shot, region);
        const wanted = await means(picture, { x: 0, y: 0, width: 640, height: 480 });
        let same = 0;
        for (let block = 0; block < columns * rows; ++block) {
            let close = true;
            for (let c = 0; c < 3; ++c) close = close && Math.abs(seen[3 * block + c] - wanted[3 * block + c]) <= 24;
            if (close) ++same;
        }
        return same / (columns * rows);
    }, fs.readFileSync(shotFile).toString('base64'), box,
    fs.readFileSync(path.join(root, 'content', 'pictures', pictureFile)).toString('base64'));
}

// The middle of an element, in CSS pixels.
async function centre(page, selector) {
    const box = await (await page.$(selector)).boundingBox();
    return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}

// Fingers on the touch screen: a start or a move lists every finger down,
// an end the finger lifted.
function fingers(session) {
    const down = new Map();
    const send = (type, points) => session.send('Input.dispatchTouchEvent', {
        type, touchPoints: Array.from(points, ([id, at]) => ({ id, x: at.x, y: at.y })),
    });
    return {
        put: (id, at) => { down.set(id, at); return send('touchStart', down); },
        move: (id, at) => { down.set(id, at); return send('touchMove', down); },
        lift: (id) => {
            const lifted = [[id, down.get(id)]];
            down.delete(id);
            return send('touchEnd', lifted);
        },
    };
}

// The page on a phone held upright, touch only (or as `viewport` says), the
// game on its title after a tap on play; the fingers, and the middle of each
// on-screen control. `prepare` is [function, ...arguments] to run in the
// page before its own scripts.
async function phonePage(browser, url, viewport = { width: 390, height: 844 }, prepare = null) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    if (prepare) await page.evaluateOnNewDocument(...prepare);
    await page.setViewport({ ...viewport, isMobile: true, hasTouch: true });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('the play button', () => visible(page, '#play'));
    await page.tap('#play');
    await waitForState(page, 'the title', (s) => s.scene === scenes.opening && s.call >= 1);
    if (!(await visible(page, '#touch'))) fail('no touch controls on a phone');
    const hand = fingers(await page.createCDPSession());
    const at = {};
    for (const name of ['left', 'right', 'jump', 'fire', 'menu']) {
        at[name] = await centre(page, `[data-action="${name}"]`);
    }
    return { page, hand, at };
}

// A press of a control as long as a person's.
async function tap(hand, at) {
    await hand.put(1, at);
    await sleep(200);
    await hand.lift(1);
}

// The fire control, pressed as long as a person would, until the title gives way to stage 0.
function startByTouch(page, hand, at) {
    return waitFor('stage 0 in play', async () => {
        const s = await state(page);
        if (s.scene === scenes.play && s.Stage.number === 0) return true;
        if (s.scene === scenes.opening) await tap(hand, at.fire);
        return false;
    });
}

// Runs a test's main with a fresh server, reporting as the other tests do.
function run(name, main) {
    serve().then(async ({ server, url }) => {
        try {
            await main(url);
        } finally {
            server.kill();
        }
    }).then(
        () => console.log(name + ': passed'),
        (error) => {
            console.error(name + ': FAILED: ' + error.message);
            process.exit(1);
        },
    );
}

module.exports = {
    root, outDir, site, limitMs, scenes, fail, sleep, serve, launch, waitFor, state, waitForState, visible,
    decodePng, canvasPixels, sameFraction, titlePicture, regionShows, readPicturesIn, centre, fingers, phonePage, tap,
    startByTouch, run,
};
