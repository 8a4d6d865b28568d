// Between whole multiples the canvas fills its room without a blurry plain
// stretch: in a 1366 x 657 window and on a phone held sideways with two
// screen pixels to a CSS pixel, the canvas draws the frame at twice its size
// and the browser smooths that down, so the title's edges, counted against
// the title enlarged nearest-neighbour to the shown size, blur over less than
// one screen pixel, and over less than a plain smooth stretch of the game's
// own 640 x 480 in the same place.
'use strict';

const fs = require('fs');
const path = require('path');
const {
    root, outDir, scenes, fail, launch, waitFor, waitForState, readPicturesIn, run, visible,
} = require('./support');

const viewports = [
    { name: 'laptop', width: 1366, height: 657, ratio: 1, touch: false },
    { name: 'phone-landscape', width: 844, height: 390, ratio: 2, touch: true },
];

// Screen pixels that differ from the picture enlarged nearest-neighbour to
// the shot's size, per edge that nearest shows (two neighbouring pixels of
// colours a clear step apart; pixels by the picture's gradients are left
// out): a smooth stretch blurs each edge over about its factor, a
// whole-factor enlargement smoothed down over less than one. The title shows
// its blinking block in every other frame: the frame nearer the shot counts.
async function edgeBlur(page, shotFile, region) {
    await readPicturesIn(page);
    return page.evaluate(async (shot, box, picture) => {
        const whole = await window.pictureOf(shot);
        const title = await window.pictureOf(picture);
        const plain = title.getImageData(0, 0, 640, 480).data;
        title.putImageData(title.getImageData(0, 480, 366, 77), 125, 353);
        const blinked = title.getImageData(0, 0, 640, 480).data;
        const close = (a, i, b, j, limit) => Math.abs(a[i] - b[j]) <= limit &&
            Math.abs(a[i + 1] - b[j + 1]) <= limit && Math.abs(a[i + 2] - b[j + 2]) <= limit;
        // The picture's gradients are left out: only edges of a clear step count.
        const step = (frame, i, j) => !close(frame, i, frame, j, 48);
        const blurAgainst = (shotData, frame) => {
            const width = box.width;
            const height = box.height;
            const nearStep = new Uint8Array(640 * 480);
            for (let y = 0; y < 480; ++y) {
                for (let x = 0; x < 640; ++x) {
                    const at = 4 * (y * 640 + x);
                    if (x > 0 && step(frame, at, at - 4)) nearStep[y * 640 + x] = nearStep[y * 640 + x - 1] = 1;
                    if (y > 0 && step(frame, at, at - 4 * 640)) nearStep[y * 640 + x] = nearStep[(y - 1) * 640 + x] = 1;
                }
            }
            let differing = 0;
            let edges = 0;
            const above = new Int32Array(width).fill(-1);
            for (let y = 0; y < height; ++y) {
                const sy = Math.floor(y * 480 / height);
                let left = -1;
                for (let x = 0; x < width; ++x) {
                    const source = sy * 640 + Math.floor(x * 640 / width);
                    const nearest = 4 * source;
                    if (nearStep[source] && !close(shotData, 4 * (y * width + x), frame, nearest, 8)) ++differing;
                    if (left >= 0 && step(frame, left, nearest)) ++edges;
                    if (above[x] >= 0 && step(frame, above[x], nearest)) ++edges;
                    left = nearest;
                    above[x] = nearest;
                }
            }
            return differing / Math.max(edges, 1);
        };
        // The browser may place the picture a screen pixel off its box's rounding.
        let least = Infinity;
        for (let dy = -1; dy <= 1; ++dy) {
            for (let dx = -1; dx <= 1; ++dx) {
                const shotData = whole.getImageData(box.x + dx, box.y + dy, box.width, box.height).data;
                least = Math.min(least, blurAgainst(shotData, plain), blurAgainst(shotData, blinked));
            }
        }
        return least;
    }, fs.readFileSync(shotFile).toString('base64'), region,
    fs.readFileSync(path.join(root, 'content', 'pictures', 'opn.png')).toString('base64'));
}

// A shot of the screen as it shows the page (no change of the page's size
// for the shot, which would lay it out again), and where an element is on it
// in the screen's pixels: a clip would round to whole CSS pixels.
async function shotOf(page, selector, file) {
    await page.screenshot({ path: file, captureBeyondViewport: false });
    return page.$eval(selector, (element) => {
        const box = element.getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        const x = Math.round(box.left * ratio);
        const y = Math.round(box.top * ratio);
        return { x, y, width: Math.round(box.right * ratio) - x, height: Math.round(box.bottom * ratio) - y };
    });
}

// The blur of the canvas as shown with the title faded in: the lowest of a
// few shots, one of them of each frame of the blink.
async function shownBlur(page, name) {
    const file = path.join(outDir, 'sharp-' + name + '.png');
    await waitForState(page, 'the title faded in', (s) => s.scene === scenes.opening && s.fade_level === 0 &&
                                                         s.scene_step >= 2);
    let best = Infinity;
    for (let shot = 0; shot < 4; ++shot) {
        best = Math.min(best, await edgeBlur(page, file, await shotOf(page, '#canvas', file)));
    }
    return best;
}

// A plain smooth stretch of the title to the same size, as the browser
// shows a 640 x 480 canvas enlarged.
async function plainBlur(browser, viewport, shown) {
    const page = await browser.newPage();
    await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.ratio,
                             isMobile: viewport.touch, hasTouch: viewport.touch });
    const picture = fs.readFileSync(path.join(root, 'content', 'pictures', 'opn.png')).toString('base64');
    await page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
                          '<body style="margin:0; background:#000"><canvas id="plain" width="640" height="480" ' +
                          `style="display:block; width:${shown.width}px; height:${shown.height}px"></canvas></body>`);
    await page.evaluate(async (base64) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        document.getElementById('plain').getContext('2d').drawImage(image, 0, 0);
    }, picture);
    const file = path.join(outDir, 'sharp-' + viewport.name + '-plain.png');
    const blur = await edgeBlur(page, file, await shotOf(page, '#plain', file));
    await page.close();
    return blur;
}

async function check(browser, url, viewport) {
    const page = await browser.newPage();
    await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.ratio,
                             isMobile: viewport.touch, hasTouch: viewport.touch });
    await page.evaluateOnNewDocument(() => window.localStorage.setItem('wendrix2-keys-chosen', 'yes'));
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('the play button', () => visible(page, '#play'));
    if (viewport.touch) await page.tap('#play');
    else await page.click('#play');
    const shown = await page.evaluate(() => ({ ...window.wendrix2.layout }));
    if (shown.crisp || shown.scale !== 2) {
        fail(viewport.name + ': not between whole multiples: ' + JSON.stringify(shown));
    }
    await waitFor('the canvas drawn at twice the game\'s size at ' + viewport.name,
                  () => page.$eval('#canvas', (canvas) => canvas.width === 1280 && canvas.height === 960));
    const rendering = await page.$eval('#canvas', (canvas) => getComputedStyle(canvas).imageRendering);
    if (rendering !== 'auto') fail(viewport.name + ': the canvas is shown with ' + rendering + ', not smoothed');
    const blur = await shownBlur(page, viewport.name);
    await page.close();
    const plain = await plainBlur(browser, viewport, shown);
    const figures = viewport.name + ' ' + shown.width + 'x' + shown.height + ' CSS px at ' + viewport.ratio + ': ' +
                    blur.toFixed(2) + ' pixels blurred per edge, ' + plain.toFixed(2) + ' plainly stretched';
    if (blur >= 1 || blur >= plain) fail(figures);
    return figures;
}

run('sharp_test', async (url) => {
    const browser = await launch();
    try {
        for (const viewport of viewports) console.log('sharp_test: ' + await check(browser, url, viewport));
    } finally {
        await browser.close();
    }
});
