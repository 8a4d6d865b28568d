// Offline play: after one visit the service worker holds the whole site, so a
// reload without a network starts the game and draws the title; the cache is
// named after the build it holds; the manifest makes the page installable.
'use strict';

const { scenes, fail, launch, waitFor, waitForState, visible, regionShows, outDir, run } = require('./support');
const path = require('path');

run('offline_test', async (url) => {
    const browser = await launch(1366, 657);
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => console.error('page error:', error.message));
        await page.evaluateOnNewDocument(() => window.localStorage.setItem('wendrix2-keys-chosen', 'yes'));
        await page.goto(url, { waitUntil: 'load' });
        await waitFor('the play button', () => visible(page, '#play'));
        const cached = await waitFor('the site in the offline cache', () => page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            if (!registration || !registration.active || !navigator.serviceWorker.controller) return null;
            const names = await caches.keys();
            return names.length === 1 ? names[0] : null;
        }));
        const build = await page.evaluate(async () => (await (await fetch('files.json')).json()).build);
        if (cached !== 'wendrix2-' + build) fail('the cache is ' + cached + ', not the build ' + build);

        // Installable: the manifest the page names, with icons that load.
        const manifest = await page.evaluate(async () => {
            const link = document.querySelector('link[rel="manifest"]');
            const found = await (await fetch(link.href)).json();
            const icons = await Promise.all(found.icons.map(async (icon) => {
                const image = new Image();
                image.src = new URL(icon.src, link.href).href;
                await image.decode();
                return image.width + 'x' + image.height === icon.sizes;
            }));
            return { name: found.name, display: found.display, orientation: found.orientation, icons };
        });
        if (manifest.name !== 'Wendrix2' || manifest.display !== 'standalone' || manifest.orientation !== 'landscape' ||
            manifest.icons.length === 0 || !manifest.icons.every(Boolean)) {
            fail('the manifest is ' + JSON.stringify(manifest));
        }

        await page.setOfflineMode(true);
        await page.reload({ waitUntil: 'load' });
        await waitFor('the play button offline', () => visible(page, '#play'));
        await page.click('#play');
        await waitForState(page, 'the title offline', (s) => s.scene === scenes.opening && s.call >= 1);
        const file = path.join(outDir, 'offline-title.png');
        await waitFor('the title drawn offline', async () => {
            await page.screenshot({ path: file });
            return (await regionShows(page, file, await (await page.$('#canvas')).boundingBox(), 'opn.png')) > 0.9;
        });
    } finally {
        await browser.close();
    }
});
