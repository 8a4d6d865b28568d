// The page in the viewports of phones, tablets, laptops and large screens:
// no scrollbars, the canvas wholly inside the viewport at the documented
// size, every control inside it (on touch devices the on-screen ones too),
// and the title picture on the canvas as the screenshot shows it.
'use strict';

const path = require('path');
const { outDir, fail, launch, waitFor, regionShows, run, visible } = require('./support');

const viewports = [
    { name: 'phone-portrait', width: 390, height: 844, touch: true },
    { name: 'phone-landscape', width: 844, height: 390, touch: true },
    { name: 'small-phone', width: 320, height: 480, touch: true },
    { name: 'narrow-window', width: 700, height: 900, touch: false },
    { name: 'tablet', width: 1024, height: 768, touch: false },
    { name: 'laptop', width: 1366, height: 657, touch: false },
    { name: 'desktop', width: 1920, height: 961, touch: false },
    { name: 'large', width: 3840, height: 2160, touch: false },
];
const gap = 16;

// The documented size: whole multiples of the screen's pixels from two on,
// else the whole room, smoothed.
function expectedWidth(room) {
    const fits = Math.min(room.width / 640, room.height / 480);
    const whole = Math.floor(fits + 1e-6);
    return whole >= 2 || (whole === 1 && fits - whole < 0.01) ? 640 * whole : Math.floor(640 * fits);
}

function inside(box, viewport) {
    return box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= viewport.width + 0.5 &&
           box.y + box.height <= viewport.height + 0.5;
}

async function check(browser, url, viewport) {
    const page = await browser.newPage();
    await page.setViewport({ width: viewport.width, height: viewport.height, isMobile: viewport.touch,
                             hasTouch: viewport.touch, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(() => window.localStorage.setItem('wendrix2-keys-chosen', 'yes'));
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('the play button', () => visible(page, '#play'));
    if (viewport.touch) await page.tap('#play');
    else await page.click('#play');
    const file = path.join(outDir, 'layout-' + viewport.name + '.png');
    let match = 0;
    await waitFor('the title on the canvas at ' + viewport.name, async () => {
        await page.screenshot({ path: file });
        const box = await (await page.$('#canvas')).boundingBox();
        match = await regionShows(page, file, box, 'opn.png');
        return match > 0.9;
    });
    const seen = await page.evaluate(() => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };
        const shown = (e) => !e.closest('[hidden]') && e.getClientRects().length > 0 &&
                             getComputedStyle(e).visibility !== 'hidden';
        const aside = document.querySelector('aside');
        return {
            scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
            canvas: box(document.getElementById('canvas')),
            aside: shown(aside) ? box(aside) : null,
            layout: window.wendrix2.layout,
            controls: Array.from(document.querySelectorAll('button, input')).filter(shown)
                .filter((e) => !e.closest('aside') || getComputedStyle(aside).overflow === 'visible')
                .map((e) => ({ name: e.dataset.action || e.id || e.textContent, box: box(e) })),
            actions: Array.from(document.querySelectorAll('[data-action]')).filter(shown).map((e) => e.dataset.action),
        };
    });
    if (seen.scroll.width > viewport.width || seen.scroll.height > viewport.height) {
        fail(viewport.name + ': the page scrolls (' + seen.scroll.width + ' x ' + seen.scroll.height + ')');
    }
    if (!inside(seen.canvas, viewport)) fail(viewport.name + ': the canvas is cut off: ' + JSON.stringify(seen.canvas));
    for (const control of seen.controls) {
        if (!inside(control.box, viewport)) fail(viewport.name + ': "' + control.name + '" is outside the viewport');
    }
    if (seen.aside && !inside(seen.aside, viewport)) fail(viewport.name + ': the panel is cut off');
    let room;
    if (viewport.touch) {
        if (seen.actions.sort().join() !== 'fire,jump,left,menu,right') {
            fail(viewport.name + ': the touch controls shown are ' + seen.actions.join());
        }
        const pads = seen.controls.filter((control) => seen.actions.includes(control.name));
        for (const a of pads) {
            for (const b of pads) {
                if (a !== b && a.box.x < b.box.x + b.box.width && b.box.x < a.box.x + a.box.width &&
                    a.box.y < b.box.y + b.box.height && b.box.y < a.box.y + a.box.height) {
                    fail(viewport.name + ': the "' + a.name + '" and "' + b.name + '" controls overlap');
                }
            }
        }
        room = viewport.width > viewport.height ? { width: viewport.width, height: viewport.height }
                                                : { width: viewport.width, height: viewport.height - 170 };
    } else {
        if (seen.actions.length > 0) fail(viewport.name + ': touch controls without a touch screen');
        room = seen.layout.mode === 'beside'
            ? { width: viewport.width - seen.aside.width - 3 * gap, height: viewport.height - 2 * gap }
            : { width: viewport.width - 2 * gap, height: viewport.height - 3 * gap - seen.aside.height };
    }
    const expected = expectedWidth(room);
    if (Math.abs(seen.canvas.width - expected) > 1) {
        fail(viewport.name + ': the canvas is ' + seen.canvas.width + ' px wide, not ' + expected);
    }
    if (Math.abs(seen.canvas.width / seen.canvas.height - 4 / 3) > 0.01) fail(viewport.name + ': the aspect is lost');
    await page.close();
    return viewport.name + ' ' + seen.layout.mode + ' ' + Math.round(seen.canvas.width) + 'x' +
           Math.round(seen.canvas.height) +
           (seen.layout.crisp ? ' crisp' : ' smoothed from ' + seen.layout.scale + 'x') + ' title ' + match.toFixed(2);
}

run('layout_test', async (url) => {
    const browser = await launch();
    try {
        for (const viewport of viewports) console.log('layout_test: ' + await check(browser, url, viewport));
    } finally {
        await browser.close();
    }
});
