// The page's demos: "Record" makes the next game a recording, "Save
// recording" downloads it, "Play a recording" plays a demo file (made here or
// by wendrix2 --record) in place of the keys. A game starts once per page, so
// a recording chosen after it started waits in the tab's storage for the
// reload. The game's closing line ("demo: N frames, ...") is shown below.
'use strict';

const demo = (() => {
    const recordingPath = '/tmp/recording.w2demo';
    const playingPath = '/tmp/playing.w2demo';
    const recordKey = 'wendrix2-record';
    const pendingKey = 'wendrix2-demo-to-play';
    const element = (id) => document.getElementById(id);
    let recording = false;

    function encode(bytes) {
        let text = '';
        for (const byte of bytes) text += String.fromCharCode(byte);
        return btoa(text);
    }

    function decode(text) {
        return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    }

    function say(text) {
        element('demo-line').textContent = text;
    }

    // The flags of the game about to start.
    function startArguments(game) {
        const pending = sessionStorage.getItem(pendingKey);
        if (pending !== null) {
            sessionStorage.removeItem(pendingKey);
            game.FS.writeFile(playingPath, decode(pending));
            say('Playing a recording; Escape stops it.');
            return ['--playdemo', playingPath];
        }
        if (!element('demo-record').checked) return [];
        recording = true;
        element('demo-save').disabled = false;
        say('Recording this game.');
        return ['--record', recordingPath];
    }

    function save() {
        const game = window.wendrix2.game;
        // What the game has not yet written waits in its file buffer.
        game._web_flush_demo();
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([game.FS.readFile(recordingPath)], { type: 'application/octet-stream' }));
        link.download = 'wendrix2.w2demo';
        link.click();
        URL.revokeObjectURL(link.href);
    }

    async function choose(file) {
        sessionStorage.setItem(pendingKey, encode(new Uint8Array(await file.arrayBuffer())));
        if (window.wendrix2.started) {
            window.location.reload();
        } else {
            say('The recording plays when the game starts.');
        }
    }

    function printed(text) {
        console.log(text);
        if (text.startsWith('demo: ')) say(text);
    }

    function ended() {
        if (recording) say(element('demo-line').textContent + ' Saved recordings play here and with wendrix2 --playdemo.');
    }

    const box = element('demo-record');
    box.checked = sessionStorage.getItem(recordKey) === '1';
    box.addEventListener('change', () => sessionStorage.setItem(recordKey, box.checked ? '1' : '0'));
    element('demo-save').addEventListener('click', save);
    element('demo-file').addEventListener('change', (event) => {
        if (event.target.files.length > 0) choose(event.target.files[0]);
    });
    return { startArguments, printed, ended };
})();
