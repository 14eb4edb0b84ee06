// The demo page in headless Chromium (Debian's, driven by playwright-core):
// served from js/ by a static server on 127.0.0.1, every other request
// aborted; a typed text is drawn on the canvas, which zxing-wasm (served
// from node_modules, in the page) reads back to the same text, and the
// buttons download a PNG and an SVG. The screenshot is left in
// test-results/demo.png.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { jsDir } from '../support/native.mjs';
import { serveStatic } from '../support/static-server.mjs';

const chromiumPath = process.env.PELLICORDE_CHROMIUM ?? '/usr/bin/chromium';

test('the demo page draws what is typed, and a reader reads it back', async () => {
  const server = await serveStatic(jsDir);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const refused = [];
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.route('**/*', (route) => {
      const url = new URL(route.request().url());
      if (url.hostname === '127.0.0.1') return route.continue();
      refused.push(url.href);
      return route.abort();
    });
    await page.goto(`${server.url}/demo/`);
    await page.waitForSelector('body[data-ready="true"]');

    const text = 'Pellicorde in Chromium: 0123456789 ÄÖÜ';
    await page.fill('#text', '');
    await page.type('#text', text);
    await page.check('#utf8');
    await page.waitForFunction((t) => document.getElementById('symbol').dataset.text === t, text);
    assert.match(await page.textContent('#status'), /rows × \d+ columns, level \d/);

    const read = await page.evaluate(async () => {
      const zxing = await import('/node_modules/zxing-wasm/dist/es/reader/index.js');
      zxing.setZXingModuleOverrides({ locateFile: (path, prefix) => (path.endsWith('.wasm') ? '/node_modules/zxing-wasm/dist/reader/' + path : prefix + path) });
      const canvas = document.getElementById('symbol');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const results = await zxing.readBarcodes(image, { formats: ['PDF417'], tryHarder: true });
      return results.map((r) => ({ text: r.text, format: r.format, valid: r.isValid }));
    });
    assert.deepEqual(read, [{ text, format: 'PDF417', valid: true }]);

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
