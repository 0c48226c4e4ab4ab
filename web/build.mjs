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

// Two scripts: the page's, with the calculators and the library module,
// compiled and run while the page opens; and the design tools' (ECharts,
// exceljs, the tabs), kept as inert text and run on first use (main.ts).
// The tools' script uses the page's module instance, not a copy of it.
const options = {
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
};
const moduleAt = (resolved) => ({
  name: 'tavrelon-module',
  setup(build) {
    build.onResolve({ filter: /^tavrelon-module$/ }, () => resolved);
    build.onLoad({ filter: /.*/, namespace: 'page-module' }, () => ({
      contents: 'export default (...args) => globalThis.tavrelonModule(...args);',
      loader: 'js',
    }));
  },
});
async function bundle(entry, module, banner) {
  const built = await esbuild.build({
    ...options,
    entryPoints: [source(entry).pathname],
    // Where the opening's time goes (bench/web_bench.mjs reads the mark).
    banner: banner ? { js: banner } : undefined,
    plugins: [moduleAt(module)],
  });
  return built.outputFiles[0].text.trim();
}
const script = await bundle('src/main.ts', { path: resolve(modulePath) },
                            "performance.mark('tavrelon-script');");
const tools = await bundle('src/design_tools.ts', { path: 'tavrelon-module', namespace: 'page-module' });
const style = readFileSync(source('src/page.css'), 'utf8').trim();
const icon = 'data:image/png;base64,' +
  readFileSync(source('../resources/tavrelon.png')).toString('base64');

// "<!--" would let a "<script" after it hide the element's end from the
// HTML parser.
for (const [name, text, endings] of [['script', script, ['</script', '<!--']],
                                     ['tools', tools, ['</script', '<!--']],
                                     ['style', style, ['</style']]]) {
  if (endings.some((ending) => text.toLowerCase().includes(ending)))
    throw new Error(`the ${name} would end its element early`);
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} ${hash(tools)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'img-src data:',
  // The tools' workers are the page's own scripts, made into a Blob
  // (src/tools/worker.ts): blob: workers and nothing else.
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
                  { POLICY: policy, STYLE: style, SCRIPT: script, TOOLS: tools, ICON: icon });
writeFileSync(output, page);
console.log(`${output}: ${Buffer.byteLength(page)} bytes`);
