// The demo page in headless Chromium (Debian's, driven by playwright-core):
// served from js/ by a static server on 127.0.0.1, every other request
// aborted; a typed text is drawn on the canvas, which zxing-wasm (served
// from node_modules, in the page) reads back to the same text, and the
// buttons download a PNG and an SVG. The screenshot is left in
// test-results/demo.png.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { jsDir } from '../support/native.mjs';
import { serveStatic } from '../support/static-server.mjs';

const chromiumPath = process.env.PELLICORDE_CHROMIUM ?? '/usr/bin/chromium';

// A page whose requests may go to 127.0.0.1 only (the others are aborted and
// listed in `refused`), and whose script errors are listed in `errors`.
async function localPage(browser, refused, errors) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === '127.0.0.1') return route.continue();
    refused.push(url.href);
    return route.abort();
  });
  return page;
}

// zxing-wasm's reading of the page's canvas #id, its own module served from
// node_modules.
function readCanvas(page, id) {
  return page.evaluate(async (id) => {
    const zxing = await import('/node_modules/zxing-wasm/dist/es/reader/index.js');
    zxing.setZXingModuleOverrides({ locateFile: (path, prefix) => (path.endsWith('.wasm') ? '/node_modules/zxing-wasm/dist/reader/' + path : prefix + path) });
    const canvas = document.getElementById(id);
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const results = await zxing.readBarcodes(image, { formats: ['PDF417'], tryHarder: true });
    return results.map((r) => ({ text: r.text, format: r.format, valid: r.isValid }));
  }, id);
}

test('the demo page draws what is typed, and a reader reads it back', async () => {
  const server = await serveStatic(jsDir);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const refused = [];
  try {
    const errors = [];
    const page = await localPage(browser, refused, errors);
    await page.goto(`${server.url}/demo/`);
    await page.waitForSelector('body[data-ready="true"]');

    const text = 'Pellicorde in Chromium: 0123456789 ÄÖÜ';
    await page.fill('#text', '');
    await page.type('#text', text);
    await page.check('#utf8');
    await page.waitForFunction((t) => document.getElementById('symbol').dataset.text === t, text);
    assert.match(await page.textContent('#status'), /rows × \d+ columns, level \d/);

    assert.deepEqual(await readCanvas(page, 'symbol'), [{ text, format: 'PDF417', valid: true }]);

    for (const [button, name, start] of [['#png', 'pdf417.png', '\x89PNG'], ['#svg', 'pdf417.svg', '<?xml']]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      assert.equal(download.suggestedFilename(), name);
      const chunks = [];
      for await (const chunk of await download.createReadStream()) chunks.push(chunk);
      assert.equal(Buffer.concat(chunks).toString('latin1', 0, start.length), start, name);
    }

    mkdirSync(join(jsDir, 'test-results'), { recursive: true });
    await page.screenshot({ path: join(jsDir, 'test-results', 'demo.png'), fullPage: true });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
  assert.deepEqual(refused, [], 'no request left 127.0.0.1');
});

test("the README's page draws a symbol that reads back", async () => {
  // The README's HTML as a page of a project with the package in its
  // node_modules (here a link to this folder).
  const project = join(jsDir, 'test-results', 'readme-page');
  mkdirSync(join(project, 'node_modules'), { recursive: true });
  if (!existsSync(join(project, 'node_modules', 'pellicorde'))) symlinkSync(jsDir, join(project, 'node_modules', 'pellicorde'));
  const [html] = [...readFileSync(join(jsDir, 'README.md'), 'utf8').matchAll(/```html\n([\s\S]*?)```/g)].map((m) => m[1]);
  writeFileSync(join(project, 'index.html'), html);

  const server = await serveStatic(jsDir);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const refused = [];
  const errors = [];
  try {
    const page = await localPage(browser, refused, errors);
    await page.goto(`${server.url}/test-results/readme-page/`);
    // Drawn once the canvas has left its default 300 x 150.
    await page.waitForFunction(() => {
      const canvas = document.getElementById('symbol');
      return canvas.width !== 300 || canvas.height !== 150;
    });
    assert.deepEqual(await readCanvas(page, 'symbol'), [{ text: 'Hello, PDF417!', format: 'PDF417', valid: true }]);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
  assert.deepEqual(refused, []);
});
