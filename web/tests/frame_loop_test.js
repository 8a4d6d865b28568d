// The page's frame loop (web/frame_loop.js) on a clock of its own, with no
// browser: which of the game's waits are waited out and for how long, how
// many late frames run before the browser gets a turn, and which refresh
// draws the frame kept.
//   node web/tests/frame_loop_test.js ROOT   (no browser)
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const root = path.resolve(process.argv[2] || '.');
const period = 1000 / 60;

function fail(message) {
    throw new Error(message);
}

// The loop in a page whose clock, refreshes and timers the test moves.
function makeLoop() {
    // draws: the refresh times at which the page drew the frame kept.
    const page = { now: 0, refreshAt: 0, refreshes: [], timers: [], draws: [] };
    const context = {
        performance: { now: () => page.now },
        requestAnimationFrame: (callback) => page.refreshes.push(callback),
        setTimeout: (callback) => page.timers.push(callback),
        clearTimeout: () => {},
        document: { hidden: false, addEventListener: () => {} },
        Module: { _web_draw_kept_frame: () => page.draws.push(page.refreshAt) },
    };
    vm.runInNewContext(fs.readFileSync(path.join(root, 'web', 'frame_loop.js'), 'utf8'), context);
    page.loop = context.Module.frameLoop;
    // A refresh at `time`: the callbacks asked for before it, each followed
    // by its promises' reactions, as a browser runs them.
    page.refresh = async (time) => {
        page.now = time;
        page.refreshAt = time;
        const callbacks = page.refreshes;
        page.refreshes = [];
        for (const callback of callbacks) {
            callback(time);
            await new Promise((resolve) => setImmediate(resolve));
        }
    };
    // The timers set so far run out.
    page.timersEnd = async () => {
        const timers = page.timers;
        page.timers = [];
        for (const timer of timers) timer();
        await new Promise((resolve) => setImmediate(resolve));
    };
    // The first frame, offered at 0 and drawn at the refresh it waits for.
    page.start = async () => {
        page.loop.offer();
        const waited = page.loop.wait();
        await page.refresh(0);
        return waited;
    };
    return page;
}

// Each case: the first frame at 0, then the next frame's wait of `ms`
// begun at `at`, after that frame was offered at `offeredAt` (or not yet).
const waits = [
    { what: 'a short wait the refresh covers', at: 2, ms: 8, left: 0 },
    { what: 'a scene\'s long wait', at: 2, ms: 50, left: 50 },
    { what: 'a wait after a frame late by more than half a refresh', offeredAt: period + 30, at: period + 31, ms: 10, left: 0 },
    { what: 'a wait after a frame a little late, shortened by its lateness', offeredAt: period + 5.5, at: period + 6, ms: 20, left: 15 },
];

async function checkWaits() {
    for (const c of waits) {
        const page = makeLoop();
        await page.start();
        if (c.offeredAt !== undefined) {
            page.now = c.offeredAt;
            page.loop.offer();
        }
        page.now = c.at;
        const left = page.loop.slept(c.ms);
        if (left !== c.left) fail(`${c.what}: waited ${left} ms, not ${c.left}`);
    }
}

// Frames each half a refresh late or more run on without waiting, four at
// a go; the fourth waits for a refresh, and the count starts again after it.
async function checkCatchUp() {
    const page = makeLoop();
    await page.start();
    const answers = [];
    for (let frame = 1; frame <= 8; ++frame) {
        page.now = frame * period + 40;
        const answer = page.loop.offer();
        answers.push(answer);
        if (answer === 1) page.loop.wait();
    }
    if (answers.join('') !== '00010001') fail('late frames answered ' + answers.join('') + ', not 00010001');
}

// A stall of half a second with the page shown is made up: the frame after
// it goes on at once and the timeline keeps its place. After a pause of the
// game, as long, the next frame starts a new cadence and waits for its
// refresh. A stall of more than a second is given up as a pause is.
async function checkStalls() {
    const cases = [
        { what: 'a stall of half a second', lateMs: 500, paused: false, answer: 0, dueAt: period },
        { what: 'a pause of half a second', lateMs: 500, paused: true, answer: 1, dueAt: period + 500 },
        { what: 'a stall of two seconds', lateMs: 2000, paused: false, answer: 1, dueAt: period + 2000 },
    ];
    for (const c of cases) {
        const page = makeLoop();
        await page.start();
        if (c.paused) page.loop.resumed();
        page.now = period + c.lateMs;
        const answer = page.loop.offer();
        if (answer !== c.answer) fail(`${c.what}: the frame after it answered ${answer}, not ${c.answer}`);
        if (page.loop.due !== c.dueAt) fail(`${c.what}: the frame was due at ${page.loop.due}, not ${c.dueAt}`);
    }
    // What a restart gave up is counted.
    const page = makeLoop();
    await page.start();
    page.now = period + 2000;
    page.loop.offer();
    if (page.loop.counts.restarts !== 1 || page.loop.counts.givenUpMs !== 2000) {
        fail('a restart counted ' + JSON.stringify(page.loop.counts));
    }
}

// On a display slower than 60 Hz, where a frame's wait may end on a timer
// before its refresh comes: a frame drawn at the refresh it waited for is
// not drawn over at that same refresh by the one made after it.
async function checkOneDrawARefresh() {
    const page = makeLoop();
    for (const time of [940, 970]) {
        page.loop.drawLater();
        await page.refresh(time);
    }
    page.now = 1000;
    page.loop.offer();
    page.loop.wait();
    await page.refresh(1000);
    // Frame 2 waits; its refresh does not come in time, so the next draws it.
    page.now = 1020;
    if (page.loop.offer() !== 1) fail('a frame on time did not wait');
    page.loop.wait().then(() => page.loop.drawLater());
    await page.timersEnd();
    // Frame 3 waits and is drawn by the game at its refresh; frame 4 comes late.
    page.now = 1000 + 2 * period;
    if (page.loop.offer() !== 1) fail('a frame on time did not wait');
    page.loop.wait().then(() => {
        page.now = 1060;
        if (page.loop.offer() === 0) page.loop.drawLater();
    });
    await page.refresh(1040);
    await page.refresh(1060);
    const draws = page.draws.join(' ');
    if (draws !== '940 970 1060') fail('the page drew at ' + draws + ', not at 940 970 1060');
}

(async () => {
    await checkWaits();
    await checkCatchUp();
    await checkStalls();
    await checkOneDrawARefresh();
    console.log('frame_loop_test: passed');
})().catch((error) => {
    console.error('frame_loop_test: ' + error.message);
    process.exit(1);
});
