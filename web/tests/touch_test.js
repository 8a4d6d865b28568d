// A phone held upright, touch only: taps on the picture leave the title
// alone, the fire control starts a game, three fingers run, jump and fire at
// once, a finger slid from right to left turns the player without lifting,
// a key press hides the controls and the next touch brings them back.
'use strict';

const path = require('path');
const {
    outDir, scenes, fail, sleep, launch, waitFor, state, waitForState, visible, centre, phonePage, startByTouch, run,
} = require('./support');

const actions = { fire: 0, jump: 1, left: 6, right: 7 };

run('touch_test', async (url) => {
    const browser = await launch(390, 844);
    try {
        const { page, hand, at } = await phonePage(browser, url);

        // Taps on the picture are no fire.
        const picture = await centre(page, '#canvas');
        for (let i = 0; i < 4; ++i) {
            await hand.put(1, picture);
            await sleep(150);
            await hand.lift(1);
            await sleep(150);
        }
        if ((await state(page)).scene !== scenes.opening) fail('a tap on the picture left the title');

        await startByTouch(page, hand, at);

        // Three fingers: right, then fire and jump with it.
        const from = await state(page);
        await hand.put(1, at.right);
        await hand.put(2, at.fire);
        await hand.put(3, at.jump);
        const held = await waitForState(page, 'right, fire and jump held at once', (s) =>
            s.action_state[actions.right] && s.action_state[actions.fire] && s.action_state[actions.jump]);
        if (held.action_state[actions.left]) fail('left is held with right');
        await hand.lift(3);
        await hand.lift(2);
        const ran = await waitForState(page, 'the player to run right and fire',
            (s) => s.scene !== scenes.play || (s.Player.x > from.Player.x + 24 && s.shots.some((shot) => shot.age > 0)),
            20000).catch(async (error) => { await page.screenshot({ path: path.join(outDir, 'touch-failed.png') }); throw error; });
        if (ran.scene !== scenes.play) fail('the attempt ended while running right');
        await page.screenshot({ path: path.join(outDir, 'touch-running.png') });

        // The finger slides onto left without lifting.
        await hand.move(1, { x: Math.round((at.left.x + at.right.x) / 2), y: at.right.y });
        await hand.move(1, at.left);
        const turned = await waitForState(page, 'left held after the slide',
            (s) => s.action_state[actions.left] && !s.action_state[actions.right]);
        await waitForState(page, 'the player to run left', (s) => s.scene !== scenes.play || s.Player.x < turned.Player.x - 16);
        await hand.lift(1);
        await waitForState(page, 'every action let go', (s) => s.action_state.every((value) => value === 0));

        // A key hides the controls; the next touch brings them back.
        await page.keyboard.press('Shift', { delay: 100 });
        await waitFor('the controls to hide on a key', async () => !(await visible(page, '#touch')));
        await hand.put(1, picture);
        await hand.lift(1);
        await waitFor('the controls back on a touch', () => visible(page, '#touch'));

        // The menu pauses; "Go on" goes on.
        await hand.put(1, at.menu);
        await hand.lift(1);
        await waitFor('the menu', () => visible(page, '#menu'));
        const paused = await state(page);
        await sleep(1000);
        if ((await state(page)).play_clock.join() !== paused.play_clock.join()) fail('the play clock ran in the menu');
        await page.screenshot({ path: path.join(outDir, 'touch-menu.png') });
        await page.tap('#resume');
        await waitForState(page, 'play to go on after the menu', (s) => s.play_clock.join() !== paused.play_clock.join());
    } finally {
        await browser.close();
    }
});
