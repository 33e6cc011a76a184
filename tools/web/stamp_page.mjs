// Finishes the browser build's page: writes APP_DIR/drone-climb.html from page.html with the
// build's version and the sizes of the files its loader fetches (so that its progress bar
// counts bytes of their total from the first byte).
//   node tools/web/stamp_page.mjs WEB_SOURCE_DIR APP_DIR [STAMP]
// The version is a hash of those files' contents, the page's own sources and STAMP (any text:
// a new STAMP makes a new version of the same build).
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, app, stamp = ''] = process.argv.slice(2);
if (!source || !app) {
  console.error('usage: node tools/web/stamp_page.mjs WEB_SOURCE_DIR APP_DIR [STAMP]');
  process.exit(2);
}
// What the loader fetches, in the order it hands them to the program.
const fetched = ['drone-climb.js', 'drone-climb.wasm', 'drone-climb.data'];
const copied = ['loader.js', 'drone-climb.webmanifest'];

const hash = createHash('sha256');
const sizes = {};
for (const name of fetched) {
  const body = readFileSync(join(app, name));
  sizes[name] = body.length;
  hash.update(name).update(body);
}
const page = readFileSync(join(source, 'page.html'), 'utf8');
hash.update(page);
for (const name of copied) hash.update(name).update(readFileSync(join(source, name)));
hash.update(stamp);
const version = hash.digest('hex').slice(0, 16);

const build = JSON.stringify({ version, files: sizes });
if (!page.includes('BUILD_OF_THE_PAGE')) throw new Error('page.html has no BUILD_OF_THE_PAGE to stamp');
writeFileSync(join(app, 'drone-climb.html'), page.replace('BUILD_OF_THE_PAGE', build));
for (const name of copied) writeFileSync(join(app, name), readFileSync(join(source, name)));
console.log(`drone-climb page ${version}`);
