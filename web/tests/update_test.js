// A newer build on the server replaces the offline copy: a page that the old
// build's worker controls takes the new one over before a game starts, with
// one reload, and from then on runs the new build's files alone, from a
// cache of the new build's name; the old cache is gone. Before that, a worker
// whose install fails is said on the page, which plays on.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { root, site, scenes, fail, launch, serve, waitFor, waitForState, visible } = require('./support');

const cachesOf = (page) => page.evaluate(async () => (await caches.keys()).sort());
const buildOf = (page) => page.evaluate(async () => (await (await fetch('files.json')).json()).build);

async function main() {
    // A copy of the site the test can turn into a newer build.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'wendrix2-site-'));
    fs.cpSync(site, folder, { recursive: true, preserveTimestamps: true });
    const { server, url } = await serve(folder);
    const browser = await launch(1366, 657);
    try {
        const page = await browser.newPage();
        page.on('pageerror', (error) => console.error('page error:', error.message));
        await page.evaluateOnNewDocument(() => window.localStorage.setItem('wendrix2-keys-chosen', 'yes'));

        // A worker whose install fails (a file of its list is not on the server) is said, and the game plays on.
        const worker = path.join(folder, 'sw.js');
        fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace('"files": {', '"files": {"gone.bin": 1, '));
        await page.goto(url, { waitUntil: 'load' });
        await waitFor('the play button', () => visible(page, '#play'));
        await waitFor('the failed offline copy said', () => page.$eval('#storage-message',
            (line) => /cannot be kept for offline play/.test(line.textContent)));
        execFileSync('python3', [path.join(root, 'web', 'pack_site.py'), folder, path.join(root, 'web', 'sw.js')]);

        await page.reload({ waitUntil: 'load' });
        await waitFor('the play button', () => visible(page, '#play'));
        const first = await buildOf(page);
        await waitFor('the first build in the offline cache', async () =>
            (await cachesOf(page)).join() === 'wendrix2-' + first &&
            page.evaluate(() => navigator.serviceWorker.controller !== null));

        // The newer build: a page script that marks itself, listed and packed anew.
        fs.appendFileSync(path.join(folder, 'page.js'), "\nwindow.wendrix2.buildMark = 'newer';\n");
        execFileSync('python3', [path.join(root, 'web', 'pack_site.py'), folder, path.join(root, 'web', 'sw.js')]);
        const second = JSON.parse(fs.readFileSync(path.join(folder, 'files.json'), 'utf8')).build;
        if (second === first) fail('the newer build has the same name');

        await page.reload({ waitUntil: 'load' });
        await waitFor('the newer build to take over', async () => {
            const marked = await page.evaluate(() => window.wendrix2 && window.wendrix2.buildMark === 'newer')
                .catch(() => false);
            return marked && (await cachesOf(page)).join() === 'wendrix2-' + second;
        });
        if ((await buildOf(page)) !== second) fail('the page runs with the files of another build');
        await waitFor('the play button of the newer build', () => visible(page, '#play'));
        await page.click('#play');
        await waitForState(page, 'the title of the newer build', (s) => s.scene === scenes.opening && s.call >= 1);
    } finally {
        await browser.close();
        server.kill();
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().then(
    () => console.log('update_test: passed'),
    (error) => {
        console.error('update_test: FAILED: ' + error.message);
        process.exit(1);
    },
);
