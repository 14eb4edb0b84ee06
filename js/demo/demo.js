// The demo: the symbol redrawn on every change, from the package's build.
import { init, encode, drawToCanvas, version } from '../dist/esm/browser.js';

const $ = (id) => document.getElementById(id);
const canvas = $('symbol');
const status = $('status');
let dropped = null; // the bytes of a dropped file, until the text is edited
let current = null;

for (let level = 0; level <= 8; ++level) $('level').add(new Option(String(level), String(level)));

const number = (id) => ($(id).value === '' ? undefined : Number($(id).value));

function encodeOptions() {
  const options = { compact: $('compact').checked, optimal: $('optimal').checked, utf8: $('utf8').checked, readerInit: $('readerInit').checked, verify: $('verify').checked };
  if (number('columns')) options.columns = number('columns');
  if (number('rows')) options.rows = number('rows');
  if (number('level') !== undefined) options.level = number('level');
  if (number('eci') !== undefined) options.eci = number('eci');
  return options;
}

function drawOptions() {
  return {
    moduleWidth: number('moduleWidth'),
    moduleHeight: number('moduleHeight'),
    quiet: number('quiet'),
    dark: $('dark').value,
    light: $('light').value,
    invert: $('invert').checked,
    rotate: Number($('rotate').value),
  };
}

function update() {
  try {
    current = encode(dropped ?? $('text').value, encodeOptions());
    drawToCanvas(canvas, current, drawOptions());
    const s = current;
    status.textContent = `${s.rows} rows × ${s.columns} columns, level ${s.level}, ${s.dataCodewords} data codewords`;
    status.className = '';
  } catch (e) {
    current = null;
    status.textContent = e.code ? `${e.code}: ${e.message}` : String(e);
    status.className = 'error';
  }
  canvas.dataset.text = dropped ? '' : $('text').value;
}

function download(name, type, content) {
  const url = URL.createObjectURL(new Blob([content], { type }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

$('png').addEventListener('click', () => current && download('pdf417.png', 'image/png', current.toPNG(drawOptions())));
$('svg').addEventListener('click', () => current && download('pdf417.svg', 'image/svg+xml', current.toSVG(drawOptions())));
$('text').addEventListener('input', () => {
  dropped = null;
  $('file').hidden = true;
  update();
});
for (const element of document.querySelectorAll('fieldset input, fieldset select')) element.addEventListener('input', update);

document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  const file = e.dataTransfer.files[0];
  if (!file) return;
  dropped = new Uint8Array(await file.arrayBuffer());
  $('file').textContent = `${file.name}: ${dropped.length} bytes (edit the text to go back to it)`;
  $('file').hidden = false;
  update();
});

await init();
document.title += ` (library ${version()})`;
update();
document.body.dataset.ready = 'true';
