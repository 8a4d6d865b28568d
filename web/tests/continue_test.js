// The continue choice by touch on a phone held sideways: the player runs and
// jumps by touch into stage 0's first pit; on the continue picture, right
// marks give up and left continue again (the picture shows which), fire on
// continue restarts stage 0 from its beginning with full energy; lost once
// more, right and fire give up and the game goes back to its title.
'use strict';

const fs = require('fs');
const path = require('path');
const { root, outDir, scenes, fail, sleep, launch, waitFor, state, waitForState, phonePage, tap, startByTouch,
    readPicturesIn, run } = require('./support');

const gameOver = 4;
const continueChoice = 5;  // the game-over scene's step that waits for the choice
const firstPit = 47 * 32;  // where stage 0's first pit begins, in map pixels

// Which choice the continue picture on the canvas marks: the block where the
// two screens differ, compared by the mean colours of 8 x 8 pixel squares
// with each screen of the picture file ("continue" or "give up"), or '' when
// it is like neither.
async function markedChoice(page) {
    const file = path.join(outDir, 'continue-choice.png');
    const box = await (await page.$('#canvas')).boundingBox();
    await page.screenshot({ path: file, clip: box, captureBeyondViewport: false });
    await readPicturesIn(page);
    return page.evaluate(async (shot, picture) => {
        const means = (context, x, y) => {
            const data = context.getImageData(x, y, 472, 120).data;
            const sums = new Float64Array(59 * 15 * 3);
            for (let row = 0; row < 120; ++row) {
                for (let column = 0; column < 472; ++column) {
                    const square = Math.floor(row / 8) * 59 + Math.floor(column / 8);
                    for (let c = 0; c < 3; ++c) sums[3 * square + c] += data[4 * (row * 472 + column) + c] / 64;
                }
            }
            return sums;
        };
        const distance = (a, b) => a.reduce((sum, value, i) => sum + Math.abs(value - b[i]), 0) / a.length;
        const seen = means(await window.pictureOf(shot, null, { width: 640, height: 480 }), 81, 290);
        const file = await window.pictureOf(picture);
        const away = { continue: distance(seen, means(file, 81, 290)), 'give up': distance(seen, means(file, 0, 480)) };
        const best = away.continue < away['give up'] ? 'continue' : 'give up';
        return away[best] < 12 ? best : '';
    }, fs.readFileSync(file).toString('base64'),
    fs.readFileSync(path.join(root, 'content', 'pictures', 'cnt.png')).toString('base64'));
}

// Runs right, jumping over the steps before the pit, then walks into it, all
// by touch, until the continue choice waits.
async function loseByTouch(page, hand, at) {
    await hand.put(1, at.right);
    await waitFor('the player lost in the pit', async () => {
        const s = await state(page);
        if (s.scene === gameOver) return true;
        if (s.scene === scenes.play && s.Player.x < firstPit - 160) {
            await hand.put(2, at.jump);
            await sleep(200);
            await hand.lift(2);
        }
        return false;
    }, 120000);
    await hand.lift(1);
    await waitForState(page, 'the continue choice', (s) => s.scene === gameOver && s.scene_step === continueChoice &&
                                                          s.fade_level === 0);
}

async function waitForMarked(page, choice) {
    let seen = '';
    await waitFor('"' + choice + '" marked on the continue picture', async () => {
        seen = await markedChoice(page);
        return seen === choice;
    }).catch((error) => { throw new Error(error.message + ' (the picture marks "' + seen + '")'); });
}

run('continue_test', async (url) => {
    const browser = await launch(844, 390);
    try {
        const { page, hand, at } = await phonePage(browser, url, { width: 844, height: 390 });
        await startByTouch(page, hand, at);
        const start = await state(page);

        await loseByTouch(page, hand, at);
        await waitForMarked(page, 'continue');
        await tap(hand, at.right);
        await waitForMarked(page, 'give up');
        await page.screenshot({ path: path.join(outDir, 'continue-give-up-marked.png') });
        await tap(hand, at.left);
        await waitForMarked(page, 'continue');
        await tap(hand, at.fire);
        const again = await waitForState(page, 'stage 0 again after continue',
            (s) => s.scene !== gameOver && s.scene_step === 0);
        if (again.scene !== scenes.play || again.Stage.number !== 0 || again.Player.energy !== 100 ||
            again.Player.x !== start.Player.x) {
            const seen = { scene: again.scene, Stage: again.Stage, Player: again.Player };
            fail('continue went to ' + JSON.stringify(seen));
        }

        await loseByTouch(page, hand, at);
        await tap(hand, at.right);
        await waitForMarked(page, 'give up');
        await tap(hand, at.fire);
        await waitForState(page, 'the title after giving up', (s) => s.scene === scenes.opening && s.scene_step >= 2);
        await page.screenshot({ path: path.join(outDir, 'continue-title-after.png') });
    } finally {
        await browser.close();
    }
});
