// The page's frames and sound, checked without timing them: the stage 0
// script of content/playthrough is played in headless Chromium with the processor
// at full speed and slowed six times (CDP's throttling). The keys are held
// call by call, as the headless runner holds them, so both runs must play the
// same game: the same records and the same digest of every 8-bit frame at
// each checkpoint, whatever the page left undrawn. Neither run may make a
// ScriptProcessorNode or spin: at most two timers a frame of play, no messages
// posted to itself. Speed and smoothness are the benchmark's (bench/web/).
//   node web/tests/frames_test.js ROOT OUT_DIR    (puppeteer-core on NODE_PATH)
'use strict';

const fs = require('fs');
const path = require('path');
const probe = require('./page_probe');
const support = require('./support');

const root = path.resolve(process.argv[2] || '.');
const outDir = path.resolve(process.argv[3] || path.join(root, 'build-web', 'test'));
const site = path.join(root, 'build-web', 'site');
const limitMs = 240000;

function fail(message) {
    throw new Error(message);
}

// In play and, the script's keys let go after its last call (342), on.
const checkpoints = [60, 200, 343, 700];
// Two calls in play, between which the timers are counted.
const playCalls = [60, 300];

async function playAt(browser, url, rate, steps) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.evaluateOnNewDocument(probe.probe);
    await page.evaluateOnNewDocument(probe.playScript, steps, checkpoints, [playCalls], true);
    const cdp = await probe.cdpOf(page);
    await page.goto(url, { waitUntil: 'load' });
    await support.waitFor('the page', () => page.evaluate(() => window.pageProbe !== undefined), limitMs);
    await probe.throttle(cdp, rate);
    await page.evaluate(() => { window.pageProbe.start(); window.pageProbe.pause(); });
    await probe.startGame(page, limitMs);
    await support.waitFor('the checkpoints at ' + rate + 'x', () => page.evaluate(() => window.scriptRun.done), limitMs);
    const seen = await page.evaluate(() => {
        const loop = window.wendrix2.game.frameLoop.counts;
        const p = window.pageProbe;
        return { kept: window.scriptRun.kept, frames: loop.frames, shown: loop.shown, late: loop.late,
                 playFrames: window.scriptRun.play.frames, playTimers: p.timers, selfPosts: p.selfPosts,
                 portPosts: p.portPosts, scriptProcessors: p.scriptProcessors, soundMs: p.soundMs };
    });
    await page.screenshot({ path: path.join(outDir, 'frames-' + rate + 'x.png') });
    await page.close();
    return seen;
}

// The records without the clock's reading, which no two runs share.
function records(state) {
    const parsed = JSON.parse(state);
    delete parsed.tick;
    return JSON.stringify(parsed);
}

async function main() {
    fs.mkdirSync(outDir, { recursive: true });
    const { steps } = probe.readScript(path.join(root, 'content', 'playthrough', 'stg0.txt'));
    const { server, url } = await probe.serve({ '/': site });
    const browser = await support.launch();
    const figures = {};
    try {
        const runs = {};
        for (const rate of [1, 6]) runs[rate] = await playAt(browser, url + '/', rate, steps);
        for (const rate of [1, 6]) {
            const run = runs[rate];
            const timersPerFrame = run.playTimers / run.playFrames;
            figures[rate + 'x'] = { frames: run.frames, shown: run.shown, late: run.late,
                                    timers_per_frame_in_play: Number(timersPerFrame.toFixed(3)),
                                    self_posts: run.selfPosts, audio_posts: run.portPosts, sound_ms: Math.round(run.soundMs) };
            if (run.scriptProcessors !== 0) fail(rate + 'x: a ScriptProcessorNode was made');
            if (run.selfPosts !== 0) fail(rate + 'x: the page posted ' + run.selfPosts + ' messages to itself');
            // A frame of play sets two timers at most: its frame delay when
            // it did not wait for a refresh, and, on a display refreshing
            // slower than 60 Hz, the end of its wait for one.
            if (!(timersPerFrame <= 2)) fail(rate + 'x: ' + run.playTimers + ' timers in ' + run.playFrames + ' frames of play');
            if (!(run.soundMs > 0)) fail(rate + 'x: no sound reached the output');
        }
        // The script plays: the player has run well into the stage.
        const ran = JSON.parse(runs[1].kept.find((k) => k.call === 343).state);
        if (!(ran.Player.x > 1000)) fail('the script did not play: the player is at x ' + ran.Player.x);
        for (let i = 0; i < checkpoints.length; ++i) {
            const [slow, fast] = [runs[6].kept[i], runs[1].kept[i]];
            if (records(slow.state) !== records(fast.state)) {
                fail('the records differ after call ' + fast.call + ':\n 1x ' + fast.state + '\n 6x ' + slow.state);
            }
            if (slow.digest !== fast.digest) fail('the frames differ by call ' + fast.call);
        }
        figures.digest_at_700 = runs[1].kept[checkpoints.length - 1].digest;
        fs.writeFileSync(path.join(outDir, 'frames.json'), JSON.stringify(figures, null, 2) + '\n');
        console.log(JSON.stringify(figures));
    } finally {
        await browser.close();
        server.close();
    }
}

main().then(
    () => console.log('frames_test: passed'),
    (error) => {
        console.error('frames_test: FAILED: ' + error.message);
        process.exit(1);
    },
);
