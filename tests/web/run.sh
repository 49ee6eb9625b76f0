#!/usr/bin/env bash
# The browser test (browser_test.mjs) against the browser build in SITE_DIR. Without a browser
# build it is skipped (exit 77), unless SPUD_WEB_REQUIRED=1 (scripts/test.sh) makes that a failure.
# Usage: tests/web/run.sh SITE_DIR [SHOTS_DIR]
set -euo pipefail
site="$1"
if [ ! -f "$site/index.html" ]; then
  if [ "${SPUD_WEB_REQUIRED:-}" = "1" ]; then
    echo "browser test: no browser build in $site (scripts/web.sh builds it)" >&2
    exit 1
  fi
  echo "browser test skipped: no browser build in $site (scripts/web.sh builds it)"
  exit 77
fi
"$(dirname "$0")/npm.sh"
exec node "$(dirname "$0")/browser_test.mjs" "$@"
