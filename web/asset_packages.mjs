// The browser build's asset files in two parts: what the start-up scene (build index 0) needs,
// preloaded into the page before main, and the rest, fetched by the page once the first
// picture is on screen (web/pre.js) into the same folder of the page's file system.
//   node web/asset_packages.mjs first ASSETS         prints the first part, a path a line
//   node web/asset_packages.mjs rest ASSETS OUTDIR   writes OUTDIR/rest.data and rest.json
// The first part is build.json, the start-up scene, every collection it names with all of
// their art, the fonts (the ad networks' forms on the splash draw text) and the texts. A file
// the first part misses is never read too early: the scene check finds it missing and the scene
// does not start (the browser test would see no splash).
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [mode, assets, outDir] = process.argv.slice(2);
if (!['first', 'rest'].includes(mode) || !assets || (mode === 'rest' && !outDir)) {
  console.error('usage: node web/asset_packages.mjs first ASSETS | rest ASSETS OUTDIR');
  process.exit(2);
}

const json = (rel) => JSON.parse(readFileSync(join(assets, rel), 'utf8'));
function allFiles(dir, rel = '') {
  return readdirSync(join(dir, rel)).sort().flatMap((name) => {
    const r = rel ? `${rel}/${name}` : name;
    return statSync(join(dir, r)).isDirectory() ? allFiles(dir, r) : [r];
  });
}

// The collections a scene names: "collection" fields anywhere in it, and particle shapes
// written "collection/sprite".
function collectionsOf(node, out) {
  if (Array.isArray(node)) node.forEach((n) => collectionsOf(n, out));
  else if (node && typeof node === 'object') {
    for (const [key, value] of Object.entries(node)) {
      if (key === 'collection' && typeof value === 'string') out.add(value);
      else if (key === 'shape' && typeof value === 'string' && value.includes('/')) out.add(value.split('/')[0]);
      else collectionsOf(value, out);
    }
  }
  return out;
}

function firstPart() {
  const build = json('scenes/build.json');
  const startup = build.scenes.find((s) => s.index === 0);
  const files = new Set(['scenes/build.json', startup.file]);
  for (const c of collectionsOf(json(startup.file), new Set())) {
    const rel = `collections/${c}.json`;
    files.add(rel);
    for (const art of Object.values(json(rel).sprites)) files.add(`art/${art}`);
  }
  for (const folder of ['fonts', 'text']) allFiles(join(assets, folder)).forEach((f) => files.add(`${folder}/${f}`));
  return [...files].sort();
}

const first = firstPart();
if (mode === 'first') {
  console.log(first.join('\n'));
} else {
  // One file of the rest's bytes end to end, and its index: [path under /assets, start, end].
  const skip = new Set(first);
  const index = [], parts = [];
  let at = 0;
  for (const rel of allFiles(assets)) {
    if (skip.has(rel)) continue;
    const bytes = readFileSync(join(assets, rel));
    index.push([`/assets/${rel}`, at, at + bytes.length]);
    parts.push(bytes);
    at += bytes.length;
  }
  writeFileSync(join(outDir, 'rest.data'), Buffer.concat(parts));
  writeFileSync(join(outDir, 'rest.json'), JSON.stringify(index));
}
