// The npm package as an app gets it: packed from its folder with npm pack, and installed
// with npm install into a new app folder (from the tarball alone; it has no dependencies).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// A new app folder with the package installed; removed when the process exits. files: the
// app's own files, by name. packageJson: the app's package.json, as npm init writes it.
export function appWithPackage(npmFolder, files = {}, packageJson = {}) {
  const app = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-app-'));
  process.on('exit', () => fs.rmSync(app, { recursive: true, force: true }));
  const npm = (...args) => execFileSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'],
    { cwd: app, encoding: 'utf8' });
  const tarball = path.join(app, npm('pack', '--silent', '--pack-destination', app, path.resolve(npmFolder)).trim());
  fs.writeFileSync(path.join(app, 'package.json'), JSON.stringify({
    name: 'app', version: '1.0.0', main: 'index.js', ...packageJson,
  }, null, 2));
  npm('install', '--offline', tarball);
  fs.rmSync(tarball);
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(app, name)), { recursive: true });
    fs.writeFileSync(path.join(app, name), text);
  }
  return app;
}
