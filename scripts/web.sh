#!/usr/bin/env bash
# Builds the demo's web page (Emscripten, preset web) into build-web/web/ and serves it on
# http://localhost:8080 (PORT overrides the port) until interrupted. Installs missing packages
# first (the cross profile of install-deps.sh, which has Emscripten).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh cross
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc 2>/dev/null || echo 2)" --target swr-web

port=${PORT:-8080}
echo "web: serving build-web/web/ on http://localhost:$port (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
