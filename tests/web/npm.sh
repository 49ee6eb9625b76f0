#!/usr/bin/env bash
# Installs the browser tests' tooling: Debian's chromium, and the npm packages of
# tests/web/package-lock.json (puppeteer-core, which downloads no browser of its own).
set -euo pipefail
cd "$(dirname "$0")"
../../scripts/need.sh chromium nodejs
command -v npm >/dev/null || ../../scripts/need.sh npm
# Installed again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.spudworks-lock 2>/dev/null ||
   [ ! -d node_modules/puppeteer-core ]; then
  npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >&2
  cp package-lock.json node_modules/.spudworks-lock
fi
