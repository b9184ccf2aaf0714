#!/usr/bin/env bash
# Checks the built web page (build-web/web/) in Debian's headless Chromium against the native
# swr-render (build/bin/swr-render): start cameras from the address, an arrow key, the frame
# times and the file picker. puppeteer-core is installed from npm into build-web/npm/ (it never
# downloads a browser).
set -euo pipefail
cd "$(dirname "$0")/.."

npm_dir=build-web/npm
mkdir -p "$npm_dir"
if ! cmp -s tests/web/package.json "$npm_dir/package.json" || [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
    cp tests/web/package.json "$npm_dir/package.json"
    (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
NODE_PATH=$npm_dir/node_modules node tests/web/page_test.cjs build-web/web build/bin/swr-render assets \
    tests/data/reference/model
