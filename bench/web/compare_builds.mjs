// Compares the time to the first frame of several builds of the page in one run, for telling
// whether one change helped: the machine's load moves single runs more than most changes do.
// Each round loads the bare page, then every build in turn (in an order that rotates from round
// to round), each on a new page with the cache off; a build's figure is the median over the
// rounds of its time divided by the bare page's time of the same round. With --marks it also
// prints the median time of each of the page's start-up marks (web/pre.js, MarkStartup) and of
// each file's arrival, to tell where a change took its time off.
//   node bench/web/compare_builds.mjs BARE_DIR NAME=SITE_DIR [NAME=SITE_DIR...] [--rounds=N] [--marks]
import { serve } from '../../web/serve.mjs';
import { launch, waitFor } from '../../tests/web/browser.mjs';

const args = process.argv.slice(2);
const rounds = Number((args.find((a) => a.startsWith('--rounds=')) ?? '--rounds=11').slice(9));
const showMarks = args.includes('--marks');
const [bareDir, ...named] = args.filter((a) => !a.startsWith('--'));
const builds = named.map((a) => {
  const eq = a.indexOf('=');
  return eq > 0 ? { name: a.slice(0, eq), dir: a.slice(eq + 1) } : { name: a, dir: a };
});
if (!bareDir || builds.length === 0 || !(rounds > 0)) {
  console.error('usage: node bench/web/compare_builds.mjs BARE_DIR NAME=SITE_DIR [NAME=SITE_DIR...] [--rounds=N] [--marks]');
  process.exit(2);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b), m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

const bare = { name: 'bare', ...(await serve(bareDir)) };
for (const b of builds) Object.assign(b, await serve(b.dir), { ms: [], ratios: [], marks: new Map() });
const browser = await launch();

// Navigation to the first frame in ms of the page's own clock, on a new page, cache off; the
// page's marks go into `marks` (name -> times).
async function firstFrame(url, marks) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  const ms = Number(await waitFor(page, `the first frame of ${url}`, 60, () => document.body.dataset.firstFrame));
  if (marks) {
    for (const [name, at] of await page.evaluate(() => [
      ...performance.getEntriesByType('resource').map((e) => [`${e.name.replace(/.*\//, '')} arrived`, e.responseEnd]),
      ...performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]),
    ])) {
      if (!marks.has(name)) marks.set(name, []);
      marks.get(name).push(at);
    }
  }
  await page.close();
  return ms;
}

await firstFrame(bare.url);  // warms the browser itself
for (const b of builds) await firstFrame(`${b.url}?--offline`);
const bareMs = [];
for (let r = 0; r < rounds; r++) {
  const base = await firstFrame(bare.url);
  bareMs.push(base);
  const row = [];
  for (let i = 0; i < builds.length; i++) {
    const b = builds[(i + r) % builds.length];
    const ms = await firstFrame(`${b.url}?--offline`, b.marks);
    b.ms.push(ms);
    b.ratios.push(ms / base);
  }
  console.log(`round ${r + 1}: bare ${base.toFixed(0)} ms; ` +
              builds.map((b) => `${b.name} ${b.ms[r].toFixed(0)}`).join(', '));
}
await browser.close();
for (const s of [bare, ...builds]) s.server.close();

console.log(`median of ${rounds} rounds (bare page ${median(bareMs).toFixed(0)} ms):`);
for (const b of builds) {
  console.log(`  ${b.name.padEnd(24)} ratio ${median(b.ratios).toFixed(2)}  (${median(b.ms).toFixed(0)} ms)`);
}
if (showMarks) {
  console.log('median time of each mark, ms from navigation:');
  const names = [...new Set(builds.flatMap((b) => [...b.marks.keys()]))]
    .sort((x, y) => median(builds.find((b) => b.marks.has(x)).marks.get(x)) -
                    median(builds.find((b) => b.marks.has(y)).marks.get(y)));
  console.log(`  ${''.padEnd(28)}${builds.map((b) => b.name.slice(0, 11).padStart(12)).join('')}`);
  for (const n of names) {
    const cells = builds.map((b) => (b.marks.has(n) ? median(b.marks.get(n)).toFixed(1) : '-').padStart(12));
    console.log(`  ${n.replace(/^spud: /, '').slice(0, 27).padEnd(28)}${cells.join('')}`);
  }
}
