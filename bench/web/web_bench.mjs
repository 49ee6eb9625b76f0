// The browser build's benchmark, measured in one run against the bare SDL2 page built with the
// same flags (bench/web/bare_page.cpp):
// - bytes sent to the browser: every file of the folder, gzip -9 (goal: 1.5 MB at most);
// - time from navigation to the first drawn frame of the start-up scene, in headless chromium
//   on software WebGL, five interleaved pairs, median ratio (goal: 1.5 at most).
//   node bench/web/web_bench.mjs GAME_SITE_DIR BARE_SITE_DIR
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../../web/serve.mjs';
import { launch, waitFor } from '../../tests/web/browser.mjs';

const [gameDir, bareDir] = process.argv.slice(2);
if (!gameDir || !bareDir) {
  console.error('usage: node bench/web/web_bench.mjs GAME_SITE_DIR BARE_SITE_DIR');
  process.exit(2);
}

function sizes(dir) {
  const files = readdirSync(dir).filter((f) => statSync(join(dir, f)).isFile());
  const rows = files.map((f) => {
    const bytes = readFileSync(join(dir, f));
    return { file: f, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  return { rows, gzip: rows.reduce((a, r) => a + r.gzip, 0) };
}

const mb = (n) => (n / 1e6).toFixed(3) + ' MB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const game = sizes(gameDir), bare = sizes(bareDir);
console.log('bytes sent (gzip -9):');
for (const r of game.rows) console.log(`  game ${r.file.padEnd(12)} ${mb(r.raw).padStart(10)} raw ${mb(r.gzip).padStart(10)} gzip`);
console.log(`  game total ${mb(game.gzip)}; bare page total ${mb(bare.gzip)}; goal <= 1.5 MB: ${game.gzip <= 1.5e6 ? 'met' : 'NOT met'}`);

const gameServer = await serve(gameDir), bareServer = await serve(bareDir);
const browser = await launch();
// Navigation to first frame, in ms of the page's own clock (0 = navigation start), on a new
// page with an empty cache each time.
async function firstFrame(url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  const ms = Number(await waitFor(page, `the first frame of ${url}`, 60, () => document.body.dataset.firstFrame));
  await page.close();
  return ms;
}
const gameMs = [], bareMs = [];
await firstFrame(bareServer.url);  // warms the browser itself
for (let i = 0; i < 5; i++) {
  bareMs.push(await firstFrame(bareServer.url));
  gameMs.push(await firstFrame(`${gameServer.url}?--offline`));
}
await browser.close();
gameServer.server.close();
bareServer.server.close();
const ratio = median(gameMs.map((g, i) => g / bareMs[i]));
console.log('navigation to first frame (headless chromium, SwiftShader software WebGL):');
console.log(`  game ${gameMs.map((x) => x.toFixed(0)).join(', ')} ms (median ${median(gameMs).toFixed(0)})`);
console.log(`  bare ${bareMs.map((x) => x.toFixed(0)).join(', ')} ms (median ${median(bareMs).toFixed(0)})`);
console.log(`  median ratio of the pairs ${ratio.toFixed(2)}; goal <= 1.5: ${ratio <= 1.5 ? 'met' : 'NOT met'}`);
