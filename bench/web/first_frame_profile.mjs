// Where a page's time to its first frame goes: loads it (new page, cache off, as the benchmark
// does) with the DevTools CPU profiler on, then prints the files' arrival, the page's
// performance marks (web/pre.js and the game's start-up marks) and the functions that took the
// most time before the first frame (self time, in ms).
//   node bench/web/first_frame_profile.mjs SITE_DIR [QUERY] [RUNS]
import { serve } from '../../web/serve.mjs';
import { launch, waitFor } from '../../tests/web/browser.mjs';

const [dir, query = '?--offline', runsArg = '3'] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node bench/web/first_frame_profile.mjs SITE_DIR [QUERY] [RUNS]');
  process.exit(2);
}

const server = await serve(dir);
const browser = await launch();

async function once(profile) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({ width: 1280, height: 720 });
  const cdp = await page.target().createCDPSession();
  if (profile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
  }
  await page.goto(server.url + query);
  await waitFor(page, 'the first frame', 60, () => document.body.dataset.firstFrame);
  const timeline = await page.evaluate(() => {
    const rows = [];
    for (const e of performance.getEntriesByType('resource'))
      rows.push([e.responseEnd, `${e.name.replace(/.*\//, '')} arrived (started ${e.startTime.toFixed(0)})`]);
    for (const e of performance.getEntriesByType('mark')) rows.push([e.startTime, e.name]);
    rows.push([Number(document.body.dataset.firstFrame), 'first frame']);
    return rows.sort((a, b) => a[0] - b[0]);
  });
  let top = [], inclusive = [];
  if (profile) {
    const { profile: p } = await cdp.send('Profiler.stop');
    const firstFrame = timeline.find((r) => r[1] === 'first frame')[0];
    // The profile's clock is in µs of its own; its start is about the navigation's.
    const byId = new Map(p.nodes.map((n) => [n.id, n]));
    const parent = new Map();
    for (const n of p.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
    const nameOf = (n) => (n.callFrame.functionName || `(${n.callFrame.url.replace(/.*\//, '') || 'program'})`)
      .replace(/std::__2::|nlohmann::json_abi_v3_11_2::|\(.*\)$/g, '');
    const self = new Map(), total = new Map();
    let t = p.startTime;
    const navStart = p.startTime;
    for (let i = 0; i < p.samples.length; i++) {
      t += p.timeDeltas[i];
      if ((t - navStart) / 1000 > firstFrame + 20) break;
      const n = byId.get(p.samples[i]);
      const name = nameOf(n);
      const dt = (p.timeDeltas[i + 1] ?? 0) / 1000;
      self.set(name, (self.get(name) ?? 0) + dt);
      const seen = new Set();
      for (let id = n.id; id !== undefined; id = parent.get(id)) {
        const up = nameOf(byId.get(id));
        if (!seen.has(up)) total.set(up, (total.get(up) ?? 0) + dt);
        seen.add(up);
      }
    }
    top = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30);
    inclusive = [...total.entries()].sort((a, b) => b[1] - a[1]).slice(0, 60);
  }
  await page.close();
  return { timeline, top, inclusive };
}

await once(false);  // warms the browser itself
const runs = Number(runsArg);
for (let r = 0; r < runs; r++) {
  const { timeline } = await once(false);
  console.log(`run ${r + 1}:`);
  for (const [ms, what] of timeline) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${what}`);
}
const { top, inclusive } = await once(true);
console.log('profiled run, self time before the first frame:');
for (const [name, ms] of top) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
console.log('profiled run, time with what it called (the largest):');
for (const [name, ms] of inclusive) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
await browser.close();
server.server.close();
