// Builds tavrelon.html: the TypeScript page bundled by esbuild around the
// emscripten module (whose WebAssembly is inside it), its style and the
// program's icon, all in one file. The Content-Security-Policy allows
// exactly this script and this style by their hashes, WebAssembly, images
// from data: URLs and workers from blob: URLs; nothing may be fetched.
//
//   node build.mjs <tavrelon.js> <tavrelon.html> <version>
import * as esbuild from 'esbuild';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';

const [modulePath, output, version] = process.argv.slice(2);
if (!modulePath || !output || !/^\d+\.\d+$/.test(version ?? '')) {
  console.error('usage: node build.mjs <tavrelon.js> <tavrelon.html> <version>');
  process.exit(2);
}
const source = (name) => new URL(name, import.meta.url);

const bundle = await esbuild.build({
  entryPoints: [source('src/main.ts').pathname],
  bundle: true,
  write: false,
  format: 'iife',
  platform: 'browser',
  target: ['chrome105', 'edge105', 'firefox110', 'safari16'],
  minify: true,
  legalComments: 'none',
  logLevel: 'warning',
  // The module's Node half reads files; the page never runs it.
  external: ['fs', 'path'],
  define: { TAVRELON_VERSION: JSON.stringify(version) },
  plugins: [{
    name: 'tavrelon-module',
    setup(build) {
      build.onResolve({ filter: /^tavrelon-module$/ }, () => ({ path: resolve(modulePath) }));
    },
  }],
});
const script = bundle.outputFiles[0].text.trim();
const style = readFileSync(source('src/page.css'), 'utf8').trim();
const icon = 'data:image/png;base64,' +
  readFileSync(source('../resources/tavrelon.png')).toString('base64');

for (const [name, text, closing] of [['script', script, '</script'], ['style', style, '</style']]) {
  if (text.toLowerCase().includes(closing))
    throw new Error(`the ${name} would end its element early`);
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'img-src data:',
  // The batch tab's worker is the page's own script, made into a Blob
  // (src/batch/worker.ts): blob: workers and nothing else.
  'worker-src blob:',
  "connect-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const fill = (template, values) =>
  template.replace(/@([A-Z]+)@/g, (placeholder, name) => {
    if (!(name in values))
      throw new Error(`no value for ${placeholder}`);
    return values[name];
  });
const page = fill(readFileSync(source('src/page.html'), 'utf8'),
                  { POLICY: policy, STYLE: style, SCRIPT: script, ICON: icon });
writeFileSync(output, page);
console.log(`${output}: ${Buffer.byteLength(page)} bytes`);
