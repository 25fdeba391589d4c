// Feeds one workload file to xterm.js's headless terminal as terminal_bench feeds ours: raw
// UTF-8 in 4 KiB chunks on an 80 x 24 grid with 1000 lines of scrollback. Prints the
// CPU seconds (user and system, as terminal_bench counts ours) that `repetitions` passes
// took after one pass of warm-up.
//   node terminal_bench_xterm.js <node_modules folder> <workload> <repetitions>
'use strict';
const fs = require('fs');
const path = require('path');
const { Terminal } = require(path.join(process.argv[2], '@xterm', 'headless'));

const input = fs.readFileSync(process.argv[3]);
const repetitions = Number(process.argv[4]);
const chunkSize = 4096;
const chunks = [];
for (let at = 0; at < input.length; at += chunkSize) {
    chunks.push(input.subarray(at, at + chunkSize));
}
const terminal = new Terminal({ cols: 80, rows: 24, scrollback: 1000, allowProposedApi: true });

// One pass ends when xterm.js has parsed its last chunk (writes are buffered and parsed
// later on the event loop).
function pass() {
    return new Promise((resolve) => {
        for (let index = 0; index < chunks.length - 1; ++index) {
            terminal.write(chunks[index]);
        }
        terminal.write(chunks[chunks.length - 1], resolve);
    });
}

(async () => {
    await pass();
    const start = process.cpuUsage();
    for (let index = 0; index < repetitions; ++index) {
        await pass();
    }
    const used = process.cpuUsage(start);
    console.log((used.user + used.system) / 1e6);
})();
