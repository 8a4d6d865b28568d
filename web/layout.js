// Lays the page out for any viewport, from a phone held upright to a 4K
// screen: the game's canvas as large as fits with its 4:3 aspect kept, the
// panel beside or below it, and on phones and tablets the canvas alone with
// the on-screen controls (the panel then opens from the menu button).
//
// The canvas's 640 x 480 pixels are shown in whole multiples of the screen's
// own pixels from twice their size on, crisp; between one and two they fill
// the room as the desktop game's sharp step does: the game draws its frame
// enlarged by the whole factor rounded up (the canvas's `scale`, its drawing
// buffer 1280 x 960), and the browser smooths that down to the shown size, so
// each edge blurs over less than a screen pixel. Exactly at one, and below
// it, the canvas keeps the game's own size.
'use strict';

const layout = (() => {
    const gap = 16;
    // Room kept under the canvas for the controls on an upright phone.
    const touchPadHeight = 170;
    const state = { mode: '', factor: 1, crisp: true, scale: 1, width: 640, height: 480 };
    const watchers = [];

    function touchLayout() {
        return matchMedia('(pointer: coarse)').matches ||
               (navigator.maxTouchPoints > 0 && !matchMedia('(any-pointer: fine)').matches);
    }

    // The shown size of the canvas in a room of CSS pixels.
    function fit(width, height) {
        const ratio = window.devicePixelRatio || 1;
        const fits = Math.max(0.1, Math.min(width / 640, height / 480));
        const onScreen = fits * ratio;
        const whole = Math.floor(onScreen + 1e-6);
        const crisp = whole >= 2 || (whole === 1 && onScreen - whole < 0.01);
        const factor = crisp ? whole / ratio : fits;
        // Crisp, the browser's nearest enlargement is already exact.
        const scale = crisp ? 1 : Math.max(1, Math.ceil(onScreen - 1e-6));
        return { factor, crisp, scale, width: Math.floor(640 * factor), height: Math.floor(480 * factor) };
    }

    function setMode(mode) {
        document.body.dataset.layout = mode;
    }

    function arrange() {
        const screen = document.getElementById('screen');
        const aside = document.querySelector('aside');
        const width = document.documentElement.clientWidth;
        const height = document.documentElement.clientHeight;
        let shown;
        let mode;
        aside.style.maxHeight = '';
        if (document.fullscreenElement === screen) {
            mode = 'full';
            setMode(mode);
            shown = fit(width, height);
        } else if (touchLayout()) {
            mode = 'touch';
            setMode(mode);
            shown = width > height ? fit(width, height) : fit(width, height - touchPadHeight);
        } else {
            setMode('beside');
            const beside = fit(width - aside.offsetWidth - 3 * gap, height - 2 * gap);
            setMode('below');
            // Below, the panel takes what it needs, but never more than half the height.
            const panel = Math.min(aside.offsetHeight, (height - 3 * gap) / 2);
            const below = fit(width - 2 * gap, height - 3 * gap - panel);
            mode = beside.width >= below.width ? 'beside' : 'below';
            shown = mode === 'beside' ? beside : below;
            setMode(mode);
            if (mode === 'below') aside.style.maxHeight = Math.floor(height - 3 * gap - shown.height) + 'px';
        }
        const canvas = document.getElementById('canvas');
        canvas.style.width = shown.width + 'px';
        canvas.style.height = shown.height + 'px';
        canvas.classList.toggle('smooth', !shown.crisp);
        screen.style.setProperty('--canvas-width', shown.width + 'px');
        screen.style.setProperty('--canvas-height', shown.height + 'px');
        Object.assign(state, { mode }, shown);
        for (const watcher of watchers) watcher(state);
    }

    // `watcher(state)` now and after every change of the layout.
    function watch(watcher) {
        watchers.push(watcher);
        watcher(state);
    }

    function start() {
        arrange();
        window.addEventListener('resize', arrange);
        document.addEventListener('fullscreenchange', arrange);
        matchMedia('(pointer: coarse)').addEventListener('change', arrange);
    }

    // Full screen; on a phone turned to landscape where the browser allows the lock.
    async function fullScreen() {
        const screen = document.getElementById('screen');
        try {
            await screen.requestFullscreen();
        } catch (error) {
            return;
        }
        if (touchLayout() && window.screen.orientation && window.screen.orientation.lock) {
            window.screen.orientation.lock('landscape').catch(() => {});
        }
    }

    return { state, start, arrange, watch, fullScreen, touchLayout };
})();
