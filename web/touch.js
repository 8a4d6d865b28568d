// The on-screen controls of phones and tablets: left, right, jump and fire
// hold the keys those actions are bound to, as fingers on a keyboard would,
// so the game sees nothing new. Any number of fingers at once; a finger slid
// from one control onto another lets go of the first. A key pressed on a
// keyboard hides them; the next touch brings them back.
'use strict';

const touch = (() => {
    const held = new Map();  // finger -> the action under it, or null between the controls
    let hooks = null;
    let shown = layout.touchLayout();

    const pad = () => document.getElementById('touch');

    function actionAt(x, y) {
        const found = document.elementFromPoint(x, y);
        const control = found && found.closest('#touch [data-action]');
        return control ? control.dataset.action : null;
    }

    function heldActions() {
        return new Set(Array.from(held.values()).filter((action) => action !== null));
    }

    // Holds or lets go of each action's key by what the fingers now touch.
    function update(before) {
        const now = heldActions();
        for (const action of ['left', 'right', 'jump', 'fire']) {
            if (before.has(action) !== now.has(action)) hooks.holdAction(action, now.has(action));
        }
        for (const control of pad().querySelectorAll('[data-action]')) {
            control.classList.toggle('held', now.has(control.dataset.action));
        }
    }

    function press(event) {
        if (event.pointerType === 'mouse') return;
        event.preventDefault();
        const target = event.target.closest('[data-action]');
        if (!target) return;
        // Pointer moves go to whatever is under the finger, not to where it began.
        if (target.hasPointerCapture(event.pointerId)) target.releasePointerCapture(event.pointerId);
        if (target.dataset.action === 'menu') {
            letGoOfAll();
            hooks.menu();
            return;
        }
        const before = heldActions();
        held.set(event.pointerId, target.dataset.action);
        update(before);
    }

    function move(event) {
        if (!held.has(event.pointerId)) return;
        event.preventDefault();
        const action = actionAt(event.clientX, event.clientY);
        if (action === held.get(event.pointerId) || action === 'menu') return;
        const before = heldActions();
        held.set(event.pointerId, action);
        update(before);
    }

    function release(event) {
        if (!held.has(event.pointerId)) return;
        const before = heldActions();
        held.delete(event.pointerId);
        update(before);
    }

    function letGoOfAll() {
        const before = heldActions();
        held.clear();
        update(before);
    }

    function show(wanted) {
        shown = wanted;
        pad().hidden = !(wanted && hooks.playing());
        if (pad().hidden) letGoOfAll();
    }

    function attach(pageHooks) {
        hooks = pageHooks;
        const controls = pad();
        controls.addEventListener('pointerdown', press);
        window.addEventListener('pointermove', move, { passive: false });
        window.addEventListener('pointerup', release);
        window.addEventListener('pointercancel', release);
        controls.addEventListener('contextmenu', (event) => event.preventDefault());
        // The next touch anywhere brings the controls back.
        window.addEventListener('pointerdown', (event) => {
            if (event.pointerType === 'touch' && !shown) show(true);
        }, true);
        show(shown);
    }

    return {
        attach,
        keyPressed: () => { if (shown) show(false); },
        refresh: () => show(shown),
        letGoOfAll,
    };
})();
