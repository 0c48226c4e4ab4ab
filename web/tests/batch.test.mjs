// The Batch tab: the module's batch job in Node beside the command line's
// (the GB18030 seam: the browser's TextDecoder against glibc's iconv), then
// the tab in a real browser, driven as a user, each download read back and
// compared byte for byte with `tavrelon-cli batch` on the same file with the
// same options; nothing fetched, no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { clickDuringJob, guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Module = process.env.TAVRELON_MODULE;
const Cli = process.env.TAVRELON_CLI;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none
const Work = mkdtempSync(join(tmpdir(), 'tavrelon-batch-'));

const id = (name) => `[data-testid="${name}"]`;
const Gb18030Mark = Buffer.from('84319533', 'hex');
const District = Buffer.from('D4BDD0E3C7F8', 'hex'); // 越秀区 in GB18030

function file(name, bytes) {
  const path = join(Work, name);
  writeFileSync(path, bytes);
  return path;
}

// tavrelon-cli batch FILE [options]: its output and its summary line (or
// its refusal) without the program's name.
function cli(path, { method = 'auto', bom = false, stop = false } = {}) {
  const output = join(Work, 'cli-output.csv');
  const args = ['batch', path, '-o', output, '--method', method];
  if (bom)
    args.push('--bom');
  if (stop)
    args.push('--stop-on-error');
  writeFileSync(output, '');
  const run = spawnSync(Cli, args);
  assert.ok([0, 2, 3].includes(run.status), run.stderr.toString());
  return {
    status: run.status,
    output: readFileSync(output),
    message: run.stderr.toString().trim().replace(/^tavrelon-cli: /, ''),
  };
}

// The module's batch job in Node, fed in pieces of the given sizes in turn.
function moduleBatch(library, bytes, pieces, method = 'auto') {
  let at = 0;
  let turn = 0;
  const parts = [];
  const report = library.runBatch(
    { method, bom: false, stopOnError: false, stopCaption: '--stop-on-error' },
    (size) => {
      const length = Math.min(size, pieces[turn++ % pieces.length], bytes.length - at);
      at += length;
      return bytes.subarray(at - length, at);
    },
    (view) => parts.push(Buffer.from(view)));
  return { report, output: Buffer.concat(parts) };
}

// The note column and the error column of each data row.
function notes(output) {
  return output.toString('utf8').split('\r\n').slice(1, -1).map((line) => {
    const fields = line.split(',');
    return { note: fields[3], error: fields.slice(8).join(',') };
  });
}

// A GB18030 file (its mark decides the encoding) with one row per case, the
// case's bytes in the note column between < and >.
function gb18030Rows(cases) {
  return Buffer.concat([
    Gb18030Mark, Buffer.from('district,P,t,note\r\n'),
    ...cases.flatMap(([, hex]) =>
      [District, Buffer.from(',2,10,<'), Buffer.from(hex.replaceAll(' ', ''), 'hex'),
       Buffer.from('>\r\n')]),
  ]);
}

// Byte strings both decoders read alike: the page's text for them is the
// command line's.
const AgreedGb18030 = [
  ['GBK two-byte characters', 'D4BD D0E3 C7F8', '越秀区'],
  ['the first two-byte character', '8140', '丂'],
  ['two-byte, the edges of the trail byte', '8180 81FE', '亐侢'],
  ['four-byte, the first of the BMP', '81308130', '\u0080'],
  ['four-byte, the edges of the second, third and fourth bytes', '8139EE39 8130FE39',
   '\u3400\u0609'],
  ['four-byte, the last of the BMP', '8431A439', '\uFFFF'],
  ['four-byte, the first supplementary', '95328236', '\u{20000}'],
  ['four-byte, the last supplementary', 'E3329A35', '\u{10FFFF}'],
  ['a byte that starts nothing', 'FF', '\uFFFD'],
  ['a lead byte before ASCII: the ASCII stays', '81 20 41', '\uFFFD A'],
  ['a four-byte start before ASCII', '81 30 20', '\uFFFD0 '],
  ['a lead byte at the end of the field', '41 81', 'A\uFFFD'],
  ['a character cut by a NUL', 'B0 00 A1', '\uFFFD\uFFFD\uFFFD'],
];

// Where glibc's iconv and the WHATWG decoder differ (measured over every
// one- and two-byte sequence and 55,000 four-byte ones, 11,589 of 151,756):
// the page keeps the browser's reading, and says so here.
const DifferingGb18030 = [
  // [case, bytes, the page's text, the command line's text]
  ['0x80 alone is the euro sign in the browser', '80', '€', '\uFFFD'],
  ['a lead byte before FF: one replacement in the browser, two in glibc', '81FF',
   '\uFFFD', '\uFFFD\uFFFD'],
  ['A3A0: the ideographic space in the browser, private use in glibc', 'A3A0', '\u3000', '\uE5E5'],
  ['FE51: private use in the browser, U+20087 in glibc', 'FE51', '\uE816', '\u{20087}'],
  ['four-byte forms of what glibc reads from two bytes', '82359037', '\u9FB4',
   '\uFFFD5\uFFFD7'],
  ['four bytes past the BMP\'s range: one replacement in the browser', '8431A530',
   '\uFFFD', '\uFFFD1\uFFFD0'],
];

describe('the GB18030 seam, the module in Node against the command line', () => {
  const library = createRequire(import.meta.url)(Module)();

  it('reads what glibc reads alike, cut anywhere between pieces', () => {
    const bytes = gb18030Rows(AgreedGb18030);
    const native = cli(file('agreed.csv', bytes));
    const expected = AgreedGb18030.map(([, , text]) => `<${text}>`);
    assert.deepEqual(notes(native.output).map((row) => row.note), expected);
    for (const pieces of [[65536], [1], [2, 3], [5, 1, 7]]) {
      const { output } = moduleBatch(library, bytes, pieces);
      assert.equal(output.toString('utf8'), native.output.toString('utf8'), `pieces ${pieces}`);
    }
  });

  it('differs from glibc only where the WHATWG decoder does', () => {
    const bytes = gb18030Rows(DifferingGb18030);
    const native = notes(cli(file('differing.csv', bytes)).output);
    const page = notes(moduleBatch(library, bytes, [3]).output);
    DifferingGb18030.forEach(([what, , pageText, cliText], row) => {
      assert.equal(page[row].note, `<${pageText}>`, what);
      assert.equal(native[row].note, `<${cliText}>`, what);
    });
  });

  it('counts a U+FFFD encoded in the file as a fault, where glibc passes it', () => {
    const bytes = gb18030Rows([['U+FFFD', '8431A437']]);
    const [native] = notes(cli(file('replacement.csv', bytes)).output);
    const [page] = notes(moduleBatch(library, bytes, [65536]).output);
    assert.equal(page.note, native.note);
    assert.equal(native.error, '');
    assert.match(page.error, /^第 2 行：含有无法按 GB18030 解码的字节/);
  });
});

// Files as users bring them, each with the options to run it with.
const Utf8Rows = [
  'district,P,t,note',
  '越秀区,2,10,plain',
  '天河区,0.5,15,"quoted, with a comma"',
  '番禺区,10,120,"two',
  'lines"',
  '从化区,100,5,',
].join('\r\n') + '\r\n';

const ChineseRows = [
  '地区,重现期,降雨历时,方法,径流系数,汇水面积,备注',
  '越秀区,2,10,,0.6,1.5,管段一',
  '黄埔区,3,20,总公式,0.7,2,管段二',
  '花都区,5,30,single,,,管段三',
  '增城区,1,10,table,0.5,0.8,管段四',
].join('\r\n') + '\r\n';

// Rows at and beyond the published 100 years and 200 minutes.
const BeyondRows = [
  'district,P,t',
  '越秀区,100,200',
  '越秀区,1000,10',
  '天河区,5,250',
  '天河区,1000,250',
].join('\r\n') + '\r\n';

const BadRows = [
  'district,P,t,method,psi,area',
  '越秀区,2,10,,,',
  '某区,2,10,,,',
  '越秀区,abc,10,,,',
  '越秀区,2,10',
  ',,,,,',
  '越秀区,2,10,fancy,,',
  '越秀区,2,10,,0.6,',
  'a "b",2,10,,,',
  '越秀区,2,10,,,,extra',
  '"open,2,10',
].join('\n') + '\n';

// Node has no GB18030 encoder; Python's codec writes the file.
function gb18030(text) {
  const run = spawnSync('python3', ['-c',
    'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode("utf-8").encode("gb18030"))'],
  { input: text });
  assert.equal(run.status, 0, run.stderr?.toString());
  return run.stdout;
}

const Cases = [
  { name: 'plain UTF-8', file: 'plain.csv', bytes: Buffer.from(Utf8Rows) },
  { name: 'UTF-8 with a BOM and a Chinese header', file: 'bom.csv',
    bytes: Buffer.concat([Buffer.from('\uFEFF'), Buffer.from(ChineseRows)]) },
  { name: 'GB18030 with a Chinese header', file: 'gb18030.csv',
    bytes: gb18030(ChineseRows) },
  { name: 'bad rows, every one kept', file: 'bad.csv', bytes: Buffer.from(BadRows) },
  { name: 'rows beyond the published range', file: 'beyond.csv', bytes: Buffer.from(BeyondRows) },
  { name: 'a method and a BOM chosen, ψ and F given', file: 'options.csv',
    bytes: Buffer.from(ChineseRows), options: { method: 'general', bom: true } },
];


// The page saves every CSV with a BOM: its file is the command line's with
// --bom.
function cliAsPage(path, options = {}) {
  return cli(path, { ...options, bom: true });
}

// The summary line as the page shows it: without the command's name.
const pageSummary = (message) => message.replace(/^batch：/, '');

// The methods' names as the library gives them: the page shows the label
// and hands the name to the job.
const Methods = createRequire(import.meta.url)(Module)().batchMethods();

// The tab with its options set, then the file chosen; once its job is done.
async function runInPage(context, path, { method = 'auto', stop = false } = {}) {
  const page = await openPage(context, Page);
  await page.click(id('Tab-Batch'));
  const label = Methods.find((each) => each.name === method).label;
  await page.selectOption(id('Batch-Method'), { label });
  await page.setChecked(id('Batch-Stop'), stop);
  await page.setInputFiles(id('Batch-File'), path);
  await page.waitForSelector(`${id('Batch')}[data-state="done"]`);
  return page;
}

async function download(page) {
  const [saved] = await Promise.all([page.waitForEvent('download'),
                                     page.click(id('Batch-Download-CSV'))]);
  return readFileSync(await saved.path());
}

async function tableRows(page) {
  return page.$$eval(`${id('Batch-Table')} tr`,
                     (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

describe('the Batch tab', () => {
  let browser;
  let guarded;
  before(async () => {
    browser = await launchChromium();
    guarded = await guardedContext(browser, { acceptDownloads: true });
  });
  after(async () => {
    assert.deepEqual(guarded.trouble, { requests: [], errors: [] });
    await browser.close();
  });

  for (const each of Cases) {
    it(`saves what the command line writes: ${each.name}`, async () => {
      const path = file(each.file, each.bytes);
      const native = cliAsPage(path, each.options);
      const page = await runInPage(guarded.context, path, each.options);
      assert.deepEqual(await download(page), native.output);
      assert.equal(await page.textContent(id('Batch-Summary')), pageSummary(native.message));
      // The table is the output's first records, read back by a reader
      // that is not the page's.
      const records = spawnSync('python3', ['-c',
        'import csv, io, json, sys; print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.buffer.read().decode("utf-8-sig"), newline="")))))'],
      { input: native.output });
      assert.deepEqual(await tableRows(page), JSON.parse(records.stdout.toString()));
      await page.close();
    });
  }

  it('keeps every bad row with its line in its error', async () => {
    const path = file('bad-lines.csv', Buffer.from(BadRows));
    const page = await runInPage(guarded.context, path);
    const rows = (await tableRows(page)).slice(1);
    assert.equal(rows.length, 10);
    const errors = rows.map((row) => row[10]);
    assert.deepEqual(errors.map((error) => error.match(/^第 (\d+) 行/)?.[1] ?? ''),
                     ['', '3', '4', '5', '6', '7', '8', '9', '10', '11']);
    await page.close();
  });

  it('shows each extrapolated row\'s sentence in its own column beside its kept value', async () => {
    const page = await runInPage(guarded.context, file('beyond-shown.csv', Buffer.from(BeyondRows)));
    const [header, ...rows] = await tableRows(page);
    assert.deepEqual(header.slice(3), ['q', 'method', 'Q', 'extrapolation', 'error']);
    assert.deepEqual(rows.map((row) => row[6]), [
      '',
      '外推：重现期 1000 年超出公布的 100 年，此值由总公式外推，未经公布图表校核。',
      '外推：降雨历时 250 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。',
      '外推：重现期 1000 年超出公布的 100 年，降雨历时 250 分钟超出公布的 200 分钟，此值由总公式外推，未经公布图表校核。',
    ]);
    assert.ok(rows.every((row) => Number(row[3]) > 0 && row[7] === ''), 'every value kept, no error');
    await page.close();
  });

  it('stops at the first bad row when asked, leaving no file, as -o does', async () => {
    const path = file('stop.csv', Buffer.from(BadRows));
    const native = cliAsPage(path, { stop: true });
    assert.equal(native.status, 3);
    const page = await runInPage(guarded.context, path, { stop: true });
    assert.equal(await page.isDisabled(id('Batch-Download-CSV')), true);
    assert.equal(await page.textContent(id('Batch-Summary')),
                 pageSummary(native.message).replace('--stop-on-error', '“遇错即停”').replace(/未写出.*$/, ''));
    await page.close();
  });

  it('says beside the file why it cannot be used, and keeps the last result', async () => {
    const good = file('good.csv', Buffer.from(Utf8Rows));
    const page = await runInPage(guarded.context, good);
    const summary = await page.textContent(id('Batch-Summary'));
    const path = file('no-columns.csv', Buffer.from('a,b\r\n1,2\r\n'));
    const native = cli(path);
    assert.equal(native.status, 2);
    await page.setInputFiles(id('Batch-File'), path);
    await page.waitForSelector(`${id('Batch-File-Error')}:not([hidden])`);
    assert.equal(await page.textContent(id('Batch-File-Error')),
                 native.message.replace(`输入文件“${path}”`, '文件“no-columns.csv”'));
    assert.equal(await page.textContent(id('Batch-Summary')), summary);
    assert.equal(await page.isEnabled(id('Batch-Download-CSV')), true);
    await page.close();
  });

  it('takes a file dropped on it', async () => {
    const page = await openPage(guarded.context, Page);
    await page.click(id('Tab-Batch'));
    const transfer = await page.evaluateHandle((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.csv', { type: 'text/csv' }));
      return data;
    }, Utf8Rows);
    await page.dispatchEvent(id('Batch-Drop'), 'drop', { dataTransfer: transfer });
    await page.waitForSelector(`${id('Batch')}[data-state="done"]`);
    assert.deepEqual(await download(page), cliAsPage(file('dropped.csv', Buffer.from(Utf8Rows))).output);
    await page.close();
  });

  it('computes 10⁵ rows with the bar moving while the page answers at once', async () => {
    const districts = ['越秀区', '天河区', '番禺区', '从化区', '花都区'];
    // A long note in each row keeps the job going long enough to click
    // while it runs, also on a fast machine.
    const note = `"说明, ${'管段'.repeat(60)}"`;
    const lines = ['district,P,t,psi,area,note'];
    for (let row = 0; row < 100_000; ++row) {
      lines.push(`${districts[row % 5]},${1 + (row % 50)},${5 + (row % 170)},0.6,` +
                 `${1 + (row % 97) / 10},${note}`);
    }
    const path = file('large.csv', Buffer.from(lines.join('\r\n') + '\r\n'));
    const page = await openPage(guarded.context, Page);
    // 计算图表 opened once before, as a user going back to it: the click
    // then measures how the page answers while the job runs, not what the
    // tab costs to build the first time.
    await page.click(id('Tab-Tables'));
    await page.click(id('Tab-Batch'));
    const answer = await clickDuringJob(page, 'Batch', path);
    assert.equal(answer.state, 'running', 'the click came after the job had finished');
    assert.ok(answer.wait < 100, `the click waited ${answer.wait} ms`);
    assert.equal(await page.isVisible(id('Tables')), true);
    await page.click(id('Tab-Batch'));
    await page.waitForSelector(`${id('Batch')}[data-state="done"]`, { timeout: 120_000 });
    const seen = await page.evaluate(() => window.progressSeen);
    assert.ok(new Set(seen.filter((value) => value > 0 && value < 1)).size >= 2,
              `the bar showed ${[...new Set(seen)]}`);
    assert.match(await page.textContent(id('Batch-Summary')), /读入 100000 行（UTF-8），算出 100000 行/);
    assert.deepEqual(await download(page), cliAsPage(path).output);
    await page.close();
  });

  it('names the methods and the summary in the page\'s words, and saves with the BOM', async () => {
    const path = file('words.csv', Buffer.from(Utf8Rows));
    const page = await runInPage(guarded.context, path);
    const shown = await page.$$eval(`${id('Batch-Method')} option`, (items) => items.map((item) => item.textContent));
    assert.deepEqual(shown, Methods.map((method) => method.label));
    assert.deepEqual(shown, ['自动', '按公布图表', '单一重现期公式', '重现期区间公式', '总公式']);
    const summary = await page.textContent(id('Batch-Summary'));
    assert.match(summary, /^读入 4 行（UTF-8），算出 4 行/);
    // No option to leave the BOM out: the page's one rule, said beside the button.
    assert.equal(await page.locator(id('Batch-Bom')).count(), 0);
    assert.match(await page.textContent(id('Batch-BomRule')), /BOM/);
    const saved = await download(page);
    assert.deepEqual([...saved.subarray(0, 3)], [0xEF, 0xBB, 0xBF]);
    assert.deepEqual(saved.subarray(3), cli(path).output);
    await page.close();
  });

  it('leaves screenshots on a laptop and on a phone', { skip: !Screenshots }, async () => {
    const path = file('screenshot.csv', Buffer.from(ChineseRows + BadRows.split('\n').slice(2, 5)
      .map((line) => line.replace(/,,,$/, ',,,,')).join('\r\n') + '\r\n'));
    mkdirSync(Screenshots, { recursive: true });
    for (const viewport of [{ name: 'laptop', width: 1366, height: 768 },
                            { name: 'phone', width: 360, height: 740 }]) {
      const { context } = await guardedContext(browser, { viewport });
      const page = await runInPage(context, path);
      await page.screenshot({ path: join(Screenshots, `web-batch-${viewport.name}.png`),
                              fullPage: true });
      await context.close();
    }
  });
});
