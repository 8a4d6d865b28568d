// The page benchmark: the game's page in headless Chromium (SwiftShader's
// WebGL, software GL), 20 s of scripted play (the whole-game playthrough of
// content/playthrough, keys held call by call) at full processor speed and
// throttled 4 and 6 times by CDP, and in the same run its floor: a bare SDL2
// page from the same SDL2 build that presents a 640 x 480 8-bit frame on
// every animation frame. Within play (the stage scenes between are left
// out): new frames per refresh, refreshes without a new frame (hitches) a
// second, game frames a second of real time over 60 (and the time given up
// where the frame loop started its cadence afresh), and the longest
// silence at the output; over the whole run the main thread's busy share.
// Prints one JSON line per case. RATES=4 plays only that throttle (1,4,6 by
// default). VIEWPORT=1366x657 plays in a window of that
// size (1800 x 1100 by default, where the canvas is twice its size; between
// once and twice it is drawn at twice and smoothed down).
//   SECONDS=20 ROUNDS=1 node bench/web/page_bench.js ROOT OUT_DIR   (puppeteer-core on NODE_PATH)
'use strict';

const path = require('path');
const probe = require('../../web/tests/page_probe');
const support = require('../../web/tests/support');

const root = path.resolve(process.argv[2] || '.');
const seconds = Number(process.env.SECONDS || 20);
const rounds = Number(process.env.ROUNDS || 1);
const [viewportWidth, viewportHeight] = (process.env.VIEWPORT || '1800x1100').split('x').map(Number);
const rates = (process.env.RATES || '1,4,6').split(',').map(Number);
const site = process.env.SITE || path.join(root, 'build-web', 'site');
const barePage = path.join(root, 'build-web', 'game', 'bare-page');
const pieces = ['stg0', 'stg1', 'stg2', 'stg3', 'stg4', 'stg5', 'stg6'];

// The pieces end to end, each from the call after the last one's end, and
// the calls of play in each.
function wholeGame() {
    const steps = [];
    const playRanges = [];
    let offset = 0;
    for (const piece of pieces) {
        const script = probe.readScript(path.join(root, 'content', 'playthrough', piece + '.txt'));
        for (const step of script.steps) steps.push({ call: step.call + offset, keys: step.keys });
        playRanges.push([offset + script.play, offset + script.calls - 1]);
        offset += script.calls;
    }
    return { steps, playRanges };
}

async function measure(page, cdp, rate, start) {
    await probe.throttle(cdp, rate);
    const busyFrom = await probe.busySeconds(cdp);
    const from = Date.now();
    await start();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const busy = (await probe.busySeconds(cdp)) - busyFrom;
    const wall = (Date.now() - from) / 1000;
    const seen = await page.evaluate(() => {
        if (window.scriptRun) window.scriptRun.endRange();
        return { probe: window.pageProbe, run: window.scriptRun || null };
    });
    await probe.throttle(cdp, 1);
    const p = seen.probe;
    const result = {
        rate, refreshes: p.refreshes,
        frames_per_refresh: Number((p.uploads / p.refreshes).toFixed(3)),
        hitches_per_second: Number((p.refreshesWithout / (p.refreshes / 60)).toFixed(2)),
        busy_share: Number((busy / wall).toFixed(3)),
    };
    if (seen.run) {
        const playSeconds = seen.run.play.ms / 1000;
        result.play_seconds = Number(playSeconds.toFixed(1));
        result.hitches_per_second = Number((p.refreshesWithout / playSeconds).toFixed(2));
        result.game_time_share = Number((seen.run.play.frames / 60 / playSeconds).toFixed(3));
        result.restarts = seen.run.play.restarts;
        result.given_up_ms = Math.round(seen.run.play.givenUpMs);
        result.longest_silence_ms = Number(p.longestSilenceMs.toFixed(1));
        result.sound_ms = Math.round(p.soundMs);
    }
    return result;
}

async function gameCase(browser, url, rate, game) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(probe.probe);
    await page.evaluateOnNewDocument(probe.playScript, game.steps, [], game.playRanges, false);
    const cdp = await probe.cdpOf(page);
    await page.goto(url + '/', { waitUntil: 'load' });
    const result = await measure(page, cdp, rate, async () => {
        await page.evaluate(() => { window.pageProbe.start(); window.pageProbe.pause(); });
        await probe.startGame(page, 120000);
    });
    await page.close();
    return Object.assign({ page: 'game' }, result);
}

async function bareCase(browser, url, rate) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(probe.probe);
    const cdp = await probe.cdpOf(page);
    await page.goto(url + '/bare/', { waitUntil: 'load' });
    await support.waitFor('the bare page\'s frames', () => page.evaluate(() => {
        window.pageProbe.start();
        return new Promise((resolve) => setTimeout(() => resolve(window.pageProbe.uploads > 0), 500));
    }), 60000);
    const result = await measure(page, cdp, rate, () => page.evaluate(() => window.pageProbe.start()));
    await page.close();
    return Object.assign({ page: 'bare' }, result);
}

async function main() {
    const game = wholeGame();
    const { server, url } = await probe.serve({ '/bare/': barePage, '/': site });
    const browser = await support.launch(viewportWidth, viewportHeight);
    try {
        // Each round takes every case in turn, so that other work on the
        // machine weighs on the game and its floor alike.
        for (let round = 0; round < rounds; ++round) {
            for (const rate of rates) {
                console.log(JSON.stringify(Object.assign({ round }, await bareCase(browser, url, rate))));
                console.log(JSON.stringify(Object.assign({ round }, await gameCase(browser, url, rate, game))));
            }
        }
    } finally {
        await browser.close();
        server.close();
    }
}

if (require.main === module) {
    main().catch((error) => {
        console.error('page_bench: ' + error.message);
        process.exit(1);
    });
}

module.exports = { wholeGame, gameCase, bareCase };
