// The package as a new user gets it: npm pack, then an offline install of
// the tarball into an empty folder, where the README example prints the
// tool's matrix, from an ES module and from CommonJS.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { cliPath, jsDir } from '../support/native.mjs';
import { readmeBlocks } from '../support/readme.mjs';

test('npm pack, npm install --offline, and the README example runs', () => {
  const work = mkdtempSync(join(tmpdir(), 'pellicorde-pack-'));
  try {
    const npm = (args, cwd) => execFileSync('npm', args, { cwd, encoding: 'utf8', env: { ...process.env, npm_config_cache: join(work, 'npm-cache'), npm_config_update_notifier: 'false' } });
    npm(['pack', '--pack-destination', work], jsDir); // prepack builds the package
    const tarball = readdirSync(work).find((name) => name.endsWith('.tgz'));
    assert.equal(tarball, `pellicorde-${JSON.parse(readFileSync(join(jsDir, 'package.json'), 'utf8')).version}.tgz`);
    const files = execFileSync('tar', ['-tzf', join(work, tarball)], { encoding: 'utf8' }).trim().split('\n');
    assert.deepEqual(files.filter((p) => !p.startsWith('package/dist/')).sort(), ['package/README.md', 'package/package.json']);
    assert.ok(files.includes('package/dist/pellicorde.wasm') && files.includes('package/dist/LICENSE'));

    const project = join(work, 'project');
    execFileSync('mkdir', [project]);
    npm(['install', join(work, tarball), '--offline', '--no-audit', '--no-fund'], project);
    assert.deepEqual(readdirSync(join(project, 'node_modules')).filter((n) => !n.startsWith('.')), ['pellicorde']);

    const expected = execFileSync(cliPath(), ['--format', 'matrix', 'Hello, PDF417!'], { encoding: 'utf8' });
    writeFileSync(join(project, 'example.mjs'), readmeBlocks()[0]);
    assert.equal(execFileSync(process.execPath, ['example.mjs'], { cwd: project, encoding: 'utf8' }), expected);

    const cjs = "const { encode } = require('pellicorde'); const s = encode('Hello, PDF417!'); for (let r = 0; r < s.rows; r++) { let l = ''; for (let c = 0; c < s.moduleColumns; c++) l += s.module(r, c); console.log(l); }";
    writeFileSync(join(project, 'example.cjs'), cjs);
    assert.equal(execFileSync(process.execPath, ['example.cjs'], { cwd: project, encoding: 'utf8' }), expected);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
