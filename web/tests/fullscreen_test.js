// "Full screen" from the menu of a page held upright: the page goes full
// screen and asks the browser to hold it in landscape, whether the browser
// grants the lock or refuses it (as most do outside an installed app); a
// refusal is taken quietly, and the game goes on after "Go on" either way.
'use strict';

const { fail, launch, waitFor, waitForState, visible, centre, phonePage, tap, run } = require('./support');

const browsers = [
    { name: 'granting', grants: true },
    { name: 'refusing', grants: false },
];

// Stands in for the browser's orientation lock, keeping each lock asked for,
// and notes every promise the page leaves rejected.
function watchLocks(grants) {
    window.locksAsked = [];
    window.unhandled = [];
    window.addEventListener('unhandledrejection', (event) => window.unhandled.push(String(event.reason)));
    screen.orientation.lock = (orientation) => {
        window.locksAsked.push(orientation);
        return grants ? Promise.resolve()
                      : Promise.reject(new DOMException('The lock is not allowed here', 'NotSupportedError'));
    };
}

async function check(browser, url, lock) {
    const { page, hand, at } = await phonePage(browser, url, { width: 390, height: 844 },
                                               [watchLocks, lock.grants]);
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });

    await tap(hand, at.menu);
    await waitFor('the menu', () => visible(page, '#menu'));
    await tap(hand, await centre(page, '#menu [data-fullscreen]'));
    await waitFor('full screen, laid out for it', () => page.evaluate(() =>
        document.fullscreenElement === document.getElementById('screen') && window.wendrix2.layout.mode === 'full'));
    const asked = await waitFor('the landscape lock asked for',
        () => page.evaluate(() => window.locksAsked.length > 0 && window.locksAsked));
    if (asked.join() !== 'landscape') fail(lock.name + ': the locks asked for were ' + asked.join());

    await page.tap('#resume');
    const from = await waitForState(page, 'the game after the menu', (s) => s.call > 0);
    await waitForState(page, 'the game going on in full screen', (s) => s.call > from.call + 30);
    const late = await page.evaluate(() => window.unhandled);
    if (late.length > 0 || errors.length > 0) {
        fail(lock.name + ': the page was not quiet: ' + late.concat(errors).join('; '));
    }
    await page.close();
    return lock.name + ': full screen, landscape asked for';
}

run('fullscreen_test', async (url) => {
    const browser = await launch(390, 844);
    try {
        for (const lock of browsers) console.log('fullscreen_test: ' + await check(browser, url, lock));
    } finally {
        await browser.close();
    }
});
