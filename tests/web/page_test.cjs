'use strict';
// Checks the web page in headless Chromium: the canvas at several start cameras equals, bit for
// bit, the native swr-render frame for that camera; an arrow key moves the camera and the canvas
// then shows that camera's frame; frame times appear in the page; a user's model loads through
// the file picker and a broken one is reported on the page.
//   node page_test.cjs PAGE_DIR SWR_RENDER ASSETS_DIR REFERENCE_MODEL_DIR
// puppeteer-core comes from NODE_PATH; the browser is Debian's /usr/bin/chromium.
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, swrRender, assetsDir, userModelDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const CHROMIUM = process.env.SWR_CHROMIUM || '/usr/bin/chromium';
const START_CAMERAS = [['0', '60'], ['0.5', '60'], ['-1.6', '16.5'], ['3.3', '-1e-06'], ['0.8', '300']];
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'swr-page-test-'));

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://page').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The native frame as the canvas must hold it: RGBA with each 5-bit channel c as (c << 3) | (c >> 2).
function nativeFrame(model, angle, distance) {
  const raw = path.join(scratch, 'native.dib16');
  execFileSync(swrRender, [model, '--threads', '1', '--angle', angle, '--distance', distance, '--raw', raw], {
    cwd: path.dirname(model),
  });
  const bytes = fs.readFileSync(raw);
  const width = bytes.readUInt16LE(0);
  const height = bytes.readUInt16LE(2);
  const rgba = Buffer.alloc(width * height * 4);
  const widen = (c) => (c << 3) | (c >> 2);
  for (let i = 0; i < width * height; ++i) {
    const pixel = bytes.readUInt16LE(4 + 2 * i);
    rgba[4 * i] = widen((pixel >> 10) & 31);
    rgba[4 * i + 1] = widen((pixel >> 5) & 31);
    rgba[4 * i + 2] = widen(pixel & 31);
    rgba[4 * i + 3] = 255;
  }
  return { width, height, rgba };
}

// The camera and the canvas's pixels, read in one step so that they belong to the same frame.
async function pageFrame(page) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('frame');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { camera: window.swrCamera, width: canvas.width, height: canvas.height, pixels: btoa(binary) };
  });
  return { ...shown, rgba: Buffer.from(shown.pixels, 'base64') };
}

function expectSameFrame(what, shown, expected) {
  if (shown.width !== expected.width || shown.height !== expected.height) {
    throw new Error(`${what}: canvas is ${shown.width}x${shown.height}, expected ${expected.width}x${expected.height}`);
  }
  const index = shown.rgba.findIndex((value, i) => value !== expected.rgba[i]);
  if (index >= 0) {
    const pixel = Math.floor(index / 4);
    throw new Error(`${what}: pixel (${pixel % shown.width}, ${Math.floor(pixel / shown.width)}) differs from the native frame`);
  }
}

async function waitForFrames(page, count) {
  await page.waitForFunction((n) => (window.swrFramesDrawn || 0) >= n, { timeout: 30000 }, count);
}

async function main() {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  try {
    const page = await browser.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));
    const shipped = path.join(assetsDir, 'chess.tmd');

    for (const [angle, distance] of START_CAMERAS) {
      await page.goto(`${base}?angle=${encodeURIComponent(angle)}&distance=${encodeURIComponent(distance)}`);
      await waitForFrames(page, 1);
      const shown = await pageFrame(page);
      const camera = { angle: Math.fround(Number(angle)), distance: Math.fround(Number(distance)) };
      if (shown.camera.angle !== camera.angle || shown.camera.distance !== camera.distance) {
        throw new Error(`?angle=${angle}&distance=${distance}: the page reports ${JSON.stringify(shown.camera)}`);
      }
      expectSameFrame(`?angle=${angle}&distance=${distance}`, shown, nativeFrame(shipped, angle, distance));
      console.log(`page-test: ?angle=${angle}&distance=${distance} shows the native frame`);
    }

    // An arrow key steps the camera; the canvas then holds the frame of the camera it reports.
    await page.goto(`${base}?angle=0&distance=60`);
    await waitForFrames(page, 1);
    await page.keyboard.down('ArrowRight');
    await page.waitForFunction(() => window.swrCamera.angle !== 0, { timeout: 10000 });
    await page.keyboard.up('ArrowRight');
    const drawn = await page.evaluate(() => window.swrFramesDrawn);
    await waitForFrames(page, drawn + 2);
    const turned = await pageFrame(page);
    if (!(turned.camera.angle > 0) || turned.camera.distance !== 60) {
      throw new Error(`the right arrow key gave the camera ${JSON.stringify(turned.camera)}`);
    }
    expectSameFrame(`after the right arrow (angle ${turned.camera.angle})`, turned,
      nativeFrame(shipped, String(turned.camera.angle), '60'));
    console.log(`page-test: the right arrow turned to angle ${turned.camera.angle}, the native frame of that camera`);

    const times = await page.$eval('#times', (element) => element.textContent);
    if (!/^\d+ fps {2}\d+\.\d\d ms \(\d+\.\d\d-\d+\.\d\d\)$/.test(times)) {
      throw new Error(`frame times in the page read '${times}'`);
    }
    console.log(`page-test: frame times ${times}`);

    // A broken model is reported on the page and the shown model stays; a good one replaces it.
    const broken = path.join(scratch, 'broken.tmd');
    fs.writeFileSync(broken, 'numMaterials 1\nmaterial {\n  name "cut short"\n');
    const input = await page.$('#files');
    await input.uploadFile(broken);
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 }).catch(() => {});
    const message = await page.$eval('#message', (element) => element.textContent);
    if (!message.includes('broken.tmd')) {
      throw new Error(`a broken model is reported as '${message}' (${pageErrors.join('; ')})`);
    }
    console.log(`page-test: a broken model is reported: ${message}`);
    await input.uploadFile(path.join(userModelDir, 'chess.tmd'), path.join(userModelDir, 'chess_atlas.dib16'));
    await page.waitForFunction(() => document.getElementById('message').hidden, { timeout: 10000 });
    const loadedAt = await page.evaluate(() => window.swrFramesDrawn);
    await waitForFrames(page, loadedAt + 2);
    const loaded = await pageFrame(page);
    expectSameFrame('a model from the file picker', loaded,
      nativeFrame(path.join(userModelDir, 'chess.tmd'), String(loaded.camera.angle), String(loaded.camera.distance)));
    console.log('page-test: a model from the file picker shows its native frame');

    if (pageErrors.length > 0) {
      throw new Error(`errors in the page: ${pageErrors.join('; ')}`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().then(
  () => console.log('page-test: passed'),
  (error) => {
    console.error(`page-test: ${error.message}`);
    process.exit(1);
  },
);
