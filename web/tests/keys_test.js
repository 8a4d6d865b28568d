// A laptop's keys: the first visit asks which keys; the laptop choice starts
// the game, Z leaves the title and X jumps; the Keys dialog pauses the game
// and takes a new jump key; after the end Tab reaches the page's controls
// and the dialog takes a key again; "Play again" stays in the page; a reload
// keeps the choice and asks no more.
'use strict';

const path = require('path');
const { outDir, scenes, fail, sleep, launch, waitFor, state, waitForState, visible, run } = require('./support');

const jumpAction = 1;
const hint = (page) => page.$eval('#hint', (line) => line.textContent);

async function pressUntil(page, key, what, done) {
    await waitFor(what, async () => {
        if (done(await state(page))) return true;
        await page.keyboard.press(key, { delay: 150 });
        return false;
    });
}

run('keys_test', async (url) => {
    const browser = await launch(1366, 657);
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => console.error('page error:', error.message));
        await page.goto(url, { waitUntil: 'load' });
        await waitFor('the keys choice', () => visible(page, '#first-keys'));
        if (await visible(page, '#play')) fail('the play button is offered before the keys are chosen');
        await page.click('#first-keys [data-keys="laptop"]');
        await waitForState(page, 'the title', (s) => s.scene === scenes.opening && s.call >= 1);
        if (!/Fire: Z · Jump: X/.test(await hint(page))) fail('the hint says ' + await hint(page));

        // The keypad's fire key no longer starts a game; Z does.
        await page.keyboard.press('Numpad1', { delay: 150 });
        await sleep(500);
        if ((await state(page)).scene !== scenes.opening) fail('keypad 1 still fires');
        await pressUntil(page, 'KeyZ', 'Z to start stage 0', (s) => s.scene === scenes.play && s.Stage.number === 0);
        const standing = await state(page);
        await page.keyboard.down('KeyX');
        await waitForState(page, 'X to jump', (s) => s.action_state[jumpAction] && s.Player.y < standing.Player.y - 8);
        await page.keyboard.up('KeyX');

        // The Keys dialog pauses the game and takes C for jump.
        await page.click('aside [data-keys="choose"]');
        await waitFor('the keys dialog', () => visible(page, '#keys'));
        const paused = await state(page);
        await sleep(800);
        if ((await state(page)).play_clock.join() !== paused.play_clock.join()) fail('the game ran behind the keys dialog');
        await page.click('[data-change="jump"]');
        await page.screenshot({ path: path.join(outDir, 'keys-dialog.png') });
        await page.keyboard.press('KeyC', { delay: 150 });
        await waitFor('C as the jump key', () => page.$eval('[data-key-for="jump"]', (cell) => cell.textContent === 'C'));
        await page.keyboard.press('Escape', { delay: 100 });
        await waitFor('Escape to close the keys dialog', async () => !(await visible(page, '#keys')));
        await waitForState(page, 'play to go on', (s) => s.play_clock.join() !== paused.play_clock.join());
        if (!/Jump: C/.test(await hint(page))) fail('the hint says ' + await hint(page));
        await page.keyboard.down('KeyC');
        await waitForState(page, 'C to jump at once', (s) => s.action_state[jumpAction] !== 0);
        await page.keyboard.up('KeyC');

        // Escape ends the game; then Tab moves through the page's controls.
        await page.keyboard.press('Escape', { delay: 150 });
        await waitFor('the end', () => visible(page, '#ended'));
        const reached = new Set();
        for (let i = 0; i < 12; ++i) {
            await page.keyboard.press('Tab');
            reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.keys || ''));
        }
        for (const id of ['sound', 'fullscreen', 'choose']) {
            if (!reached.has(id)) fail('Tab does not reach ' + id + ' after the end (reached ' + Array.from(reached) + ')');
        }

        // Keys after the end: a new game waits behind the dialog and reads the key.
        await page.click('#ended [data-keys="choose"]');
        await waitFor('the keys dialog after the end', () => visible(page, '#keys'));
        await page.click('[data-change="jump"]');
        await page.keyboard.press('KeyV', { delay: 150 });
        await waitFor('V as the jump key', () => page.$eval('[data-key-for="jump"]', (cell) => cell.textContent === 'V'));
        await page.click('#keys-done');
        const title = await waitForState(page, 'the title after the dialog', (s) => s.scene === scenes.opening && s.call >= 1);
        await waitForState(page, 'the title to go on', (s) => s.call > title.call);
        await page.keyboard.press('Escape', { delay: 150 });
        await waitFor('the end again', () => visible(page, '#ended'));

        // "Play again" starts at once, in the same page.
        await page.evaluate(() => { window.samePage = true; });
        await page.click('#again');
        await waitForState(page, 'the title again', (s) => s.scene === scenes.opening && s.call >= 1);
        if (!(await page.evaluate(() => window.samePage === true))) fail('"Play again" reloaded the page');

        // A reload keeps the keys and asks no more.
        await page.reload({ waitUntil: 'load' });
        await waitFor('the play button', () => visible(page, '#play'));
        if (await visible(page, '#first-keys')) fail('the keys are asked again after a reload');
        if (!/Fire: Z · Jump: V/.test(await hint(page))) fail('after the reload the hint says ' + await hint(page));
    } finally {
        await browser.close();
    }
});
