// The keys: the choice of layout before the first play (the original's
// keypad, or the laptop keys of wendrix2-setup --preset laptop), the "Keys"
// dialog with a "press a key" per action, the hint line, and the page's own
// keys while the game is paused or over. Key names and layouts come from the
// game's module, which has the setup tool's tables.
'use strict';

const keys = (() => {
    const layouts = { keypad: 0, laptop: 1 };
    // The actions the game reads, in the dialog's order.
    const shownActions = [['fire', 'Fire'], ['jump', 'Jump'], ['left', 'Left'], ['right', 'Right']];
    const chosenMark = 'wendrix2-keys-chosen';
    let game = null;
    let hooks = null;
    let waitingFor = null;  // the action whose key the dialog waits for
    let resumeAfter = false;

    const element = (id) => document.getElementById(id);
    const actions = {};  // action name -> number
    const actionOf = (name) => actions[name];
    const keyOf = (name) => game._web_key_of_action(actionOf(name));
    const keyText = (code) => game.UTF8ToString(game._web_key_text(code));
    const textOf = (name) => keyText(keyOf(name));

    function remembered() {
        try {
            return window.localStorage.getItem(chosenMark) === 'yes';
        } catch (error) {
            return false;
        }
    }

    function remember() {
        try {
            window.localStorage.setItem(chosenMark, 'yes');
        } catch (error) {
            // Without storage the page asks again next time.
        }
    }

    function showKeys() {
        element('hint').textContent = 'Fire: ' + textOf('fire') + ' · Jump: ' + textOf('jump') +
                                      ' · Run: ' + textOf('left') + ' / ' + textOf('right');
        for (const cell of document.querySelectorAll('[data-key-of]')) {
            cell.textContent = cell.dataset.keyOf.split(' ').map(textOf).join(' / ');
        }
        const layout = game._web_key_layout();
        for (const button of document.querySelectorAll('[data-keys="keypad"], [data-keys="laptop"]')) {
            button.setAttribute('aria-pressed', String(layouts[button.dataset.keys] === layout));
        }
        const table = element('key-table');
        table.replaceChildren();
        for (const [name, title] of shownActions) {
            const row = table.insertRow();
            const head = document.createElement('th');
            head.textContent = title;
            row.appendChild(head);
            const key = row.insertCell();
            key.dataset.keyFor = name;
            key.textContent = waitingFor === name ? 'press a key… (Escape: keep)' : textOf(name);
            key.classList.toggle('waiting', waitingFor === name);
            const change = document.createElement('button');
            change.type = 'button';
            change.textContent = 'Change';
            change.dataset.change = name;
            change.addEventListener('click', () => waitForKey(name));
            row.insertCell().appendChild(change);
        }
    }

    function saved(result) {
        element('keys-message').textContent = result === 0 ? '' : 'The keys could not be saved in this browser.';
        showKeys();
    }

    function chooseLayout(name) {
        waitingFor = null;
        saved(game._web_choose_key_layout(layouts[name]));
        remember();
    }

    function waitForKey(name) {
        waitingFor = name;
        element('keys-message').textContent = '';
        showKeys();
    }

    function open() {
        if (!game) return;
        resumeAfter = hooks.pauseForDialog();
        waitingFor = null;
        element('keys').hidden = false;
        showKeys();
        element('keys').querySelector('[data-keys="keypad"]').focus();
    }

    function close() {
        waitingFor = null;
        element('keys').hidden = true;
        hooks.dialogClosed(resumeAfter);
    }

    // A key pressed while the dialog waits: the game's keyboard sees it too
    // (the game is paused), and the key it took is the one bound.
    function takeKey(event) {
        event.preventDefault();
        if (event.repeat) return;
        const action = waitingFor;
        if (event.code === 'Escape') {
            waitingFor = null;
            showKeys();
            return;
        }
        setTimeout(() => {
            const code = game._web_keyboard_key_down();
            if (code === 0) {
                element('keys-message').textContent = 'That key cannot be used; press another.';
                return;
            }
            waitingFor = null;
            remember();
            saved(game._web_bind_key(actionOf(action), code));
        }, 0);
    }

    // Before the game's own key handling: while the game is paused or over,
    // keys do what they do on any page (Tab moves between the controls).
    function onKeyDown(event) {
        if (!event.isTrusted) return;
        hooks.keyPressed();
        if (waitingFor && !element('keys').hidden) {
            takeKey(event);
            return;
        }
        if (hooks.gameTakesKeys()) return;
        event.stopImmediatePropagation();
        // Escape leaves the dialog or the menu, as it leaves dialogs anywhere.
        if (event.code === 'Escape' && !element('keys').hidden) close();
        else if (event.code === 'Escape') hooks.escape();
    }

    // Shown before the first play: either choice starts the game. Not asked
    // on phones and tablets, which play with the on-screen controls.
    function askFirst() {
        if (remembered() || layout.touchLayout()) return false;
        element('first-keys').hidden = false;
        return true;
    }

    function attach(module, pageHooks) {
        game = module;
        hooks = pageHooks;
        for (let action = 0, name; (name = game.UTF8ToString(game._web_action_name(action))) !== ''; ++action) {
            actions[name] = action;
        }
        for (const button of document.querySelectorAll('[data-keys="keypad"], [data-keys="laptop"]')) {
            button.addEventListener('click', () => {
                chooseLayout(button.dataset.keys);
                if (button.closest('#first-keys')) hooks.play();
            });
        }
        for (const button of document.querySelectorAll('[data-keys="choose"]')) button.addEventListener('click', open);
        element('keys-done').addEventListener('click', close);
        showKeys();
    }

    window.addEventListener('keydown', onKeyDown, true);

    return { attach, askFirst, open, showKeys, heldCode: keyOf, isOpen: () => !element('keys').hidden };
})();
