// The Pipes tab (管渠设计) in a real browser, driven as a user at a phone's
// and a laptop's size: every download compared with what tavrelon-cli pipes
// writes for the same file and settings (the CSV and the SWMM model byte for
// byte, the workbook cell by cell as openpyxl reads both, the profile's
// manholes and D / i / L labels in the SVG); each bad row's sentence with
// its line in the table, as the command line gives it; each refused setting
// with the library's sentence beside it; a 10⁴-segment network designed
// while the page answers. Nothing fetched, no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { clickDuringJob, guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Cli = process.env.TAVRELON_CLI;
const Python = process.env.TAVRELON_PYTHON ?? '/usr/bin/python3';
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none
const Network = new URL('../../docs/sewer_network.csv', import.meta.url).pathname;
const Work = mkdtempSync(join(tmpdir(), 'tavrelon-pipes-'));
const id = (name) => `[data-testid="${name}"]`;

const NoCli = Cli && existsSync(Cli) ? false
  : `tavrelon-cli not found (${Cli || 'TAVRELON_CLI unset'}): build it with cmake --preset default first`;
if (NoCli)
  console.log(`# skipping the comparisons with the command line: ${NoCli}`);

const Viewports = [
  { name: 'phone', width: 360, height: 740 },
  { name: 'laptop', width: 1366, height: 768 },
];

function file(name, text) {
  const path = join(Work, name);
  writeFileSync(path, text);
  return path;
}

// tavrelon-cli pipes FILE -P 3 --district 天河区 with more arguments: its
// exit code, its CSV on standard output, and its message without the
// program's name.
function cli(path, more = [], { district = '天河区', period = '3' } = {}) {
  const args = ['pipes', path, '-P', period, ...more];
  if (district)
    args.push('--district', district);
  const run = spawnSync(Cli, args, { maxBuffer: 1 << 30 });
  return { status: run.status, stdout: run.stdout,
           message: run.stderr.toString().trim().replace(/^tavrelon-cli: /gm, '') };
}

function cliFiles(path) {
  const written = (name) => join(Work, name);
  const table = cli(path, ['-o', written('cli.csv'), '--bom', '--inp', written('cli.inp')]);
  assert.equal(table.status, 0, table.message);
  const book = cli(path, ['-o', written('cli.xlsx')]);
  assert.equal(book.status, 0, book.message);
  // The picture needs the command line's drawing module; a build without
  // it still writes the rest.
  const picture = cli(path, ['--profile', '-o', written('cli.svg')]);
  return {
    csv: readFileSync(written('cli.csv')), inp: readFileSync(written('cli.inp')),
    xlsx: readFileSync(written('cli.xlsx')), summary: table.message,
    svg: picture.status === 0 ? readFileSync(written('cli.svg'), 'utf8') : null,
  };
}

// The tab with the settings given (district by name; the rest typed), then
// the file chosen; once its design is shown.
async function designInPage(context, path, settings = { District: '天河区', Period: '3' }) {
  const page = await openPage(context, Page);
  await page.click(id('Tab-Pipes'));
  for (const [control, value] of Object.entries(settings)) {
    if (control === 'District')
      await page.selectOption(id('Pipes-District'), { label: value });
    else
      await page.fill(id(`Pipes-${control}`), value);
  }
  await page.setInputFiles(id('Pipes-File'), path);
  await page.waitForSelector(`${id('Pipes')}[data-state="done"]`);
  return page;
}

async function download(page, format, named) {
  const [saved] = await Promise.all([page.waitForEvent('download'),
                                     page.click(id(`Pipes-Download-${format}`))]);
  if (named)
    assert.equal(saved.suggestedFilename(), named);
  return readFileSync(await saved.path());
}

async function tableRows(page) {
  return page.$$eval(`${id('Pipes-Table')} tr`, (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

// Records of a CSV file as Python's csv module reads them.
function csvRecords(bytes) {
  const run = spawnSync(Python, ['-c',
    'import csv, io, json, sys; print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.buffer.read().decode("utf-8-sig"), newline="")))))'],
  { input: bytes });
  assert.equal(run.status, 0, run.stderr?.toString());
  return JSON.parse(run.stdout.toString());
}

// A workbook as openpyxl reads it: every cell written with its value, type,
// number format, font and header look; the sheet's frozen panes, print
// settings, header and footer, column widths and the heights set.
function readWorkbook(bytes, name) {
  const path = join(Work, name);
  writeFileSync(path, bytes);
  const script = `
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
cells = []
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        cells.append([cell.coordinate, cell.value, cell.data_type, cell.number_format,
                      bool(cell.font.b), cell.font.sz, cell.font.name, cell.alignment.horizontal,
                      cell.alignment.vertical, bool(cell.alignment.wrap_text),
                      cell.border.bottom.style])
# A column's width as the last range naming it sets it.
def width(column):
    found = None
    for dimension in sheet.column_dimensions.values():
        if dimension.min and dimension.min <= column <= dimension.max and dimension.width:
            found = round(dimension.width, 4)
    return found
setup = sheet.page_setup
print(json.dumps({
    'sheets': book.sheetnames,
    'cells': cells,
    'freeze': sheet.freeze_panes,
    'printArea': sheet.print_area,
    'printTitles': sheet.print_title_rows,
    'orientation': setup.orientation, 'paper': int(setup.paperSize or 0),
    # An absent fitToWidth or fitToHeight is 1.
    'fit': [sheet.sheet_properties.pageSetUpPr.fitToPage if sheet.sheet_properties.pageSetUpPr else None,
            1 if setup.fitToWidth is None else setup.fitToWidth,
            1 if setup.fitToHeight is None else setup.fitToHeight],
    'header': [sheet.oddHeader.left.text, sheet.oddHeader.center.text, sheet.oddHeader.right.text],
    'footer': [sheet.oddFooter.left.text, sheet.oddFooter.center.text, sheet.oddFooter.right.text],
    'widths': [width(c) for c in range(1, sheet.max_column + 1)],
    'heights': {str(k): v.height for k, v in sheet.row_dimensions.items() if v.height},
    'creator': book.properties.creator,
}, ensure_ascii=False))
`;
  const run = spawnSync(Python, ['-c', script, path], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The SVG's texts by an XML parser.
function svgTexts(text) {
  const run = spawnSync(Python, ['-c', `
import json, sys, xml.etree.ElementTree as tree
root = tree.fromstring(sys.stdin.read())
print(json.dumps([''.join(element.itertext()) for element in root.iter('{http://www.w3.org/2000/svg}text')]))
`], { input: text, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The labels a path's profile must show: each manhole's id, and each pipe's
// D, i (‰) and L as the command line's table gives them, following the
// path from its first manhole down to its last.
function pathLabels(records, from, to) {
  const [header, ...rows] = records;
  const at = (name) => header.indexOf(name);
  const labels = [from];
  for (let manhole = from; manhole !== to;) {
    const row = rows.find((each) => each[at('起点')] === manhole);
    assert.ok(row, `no segment leaves ${manhole}`);
    labels.push(row[at('管径D（毫米）')], row[at('坡度i（‰）')], row[at('管长（米）')],
                row[at('终点')]);
    manhole = row[at('终点')];
  }
  return labels;
}

// A network with a loop, a manhole with two outlets, bad numbers, a row
// below a bad one, and markup in a field: each row kept, each fault named
// by its line.
const BadNetwork = [
  '管段,起点,终点,管长,汇水面积,径流系数,起点地面标高,终点地面标高,备注',
  'A1,A,B,50,1.2,0.65,12.35,12.00,好的',
  'B1,B,C,60,0.8,0.65,12.00,11.82,<b>粗</b><i>斜</i>',
  'L1,P,Q,30,0.5,0.6,10.00,9.90,环路',
  'L2,Q,P,30,0.5,0.6,9.90,10.00,环路',
  'T1,M,N,20,0.5,0.6,10.00,9.80,两个出口',
  'T2,M,O,20,0.5,0.6,10.00,9.70,两个出口',
  'X1,X,Y,abc,1,0.6,10.00,9.00,管长不是数',
  'X2,Y,Z,30,1,1.5,9.00,8.80,径流系数过大',
  'X3,Z,W,30,1,0.6,8.80,8.50,上游未能设计',
].join('\n') + '\n';

describe('the Pipes tab', () => {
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

  for (const viewport of Viewports) {
    it(`saves what tavrelon-cli pipes writes, at ${viewport.width}×${viewport.height}`,
       { skip: NoCli }, async () => {
      const native = cliFiles(Network);
      const { context, trouble } = await guardedContext(browser,
                                                        { viewport, acceptDownloads: true });
      const page = await designInPage(context, Network);
      assert.equal(await page.textContent(id('Pipes-Summary')), native.summary.replace(/^pipes：/, ''));
      if (Screenshots) {
        mkdirSync(Screenshots, { recursive: true });
        await page.screenshot({ path: join(Screenshots, `web-pipes-${viewport.name}.png`),
                                fullPage: true });
      }

      // Every file named by the district, the network's file and P; the
      // CSV with the BOM, as every CSV the page saves.
      const named = '天河区_sewer_network_P3年_管渠设计';
      assert.deepEqual(await download(page, 'CSV', `${named}.csv`), native.csv);
      assert.deepEqual(native.csv.subarray(0, 3), Buffer.from([0xef, 0xbb, 0xbf]));
      assert.deepEqual(await download(page, 'INP', `${named}.inp`), native.inp);
      // Both name what made them, with its version.
      const book = readWorkbook(await download(page, 'XLSX', `${named}.xlsx`), `page-${viewport.name}.xlsx`);
      assert.equal(book.creator, 'Tavrelon 1.01');
      assert.deepEqual(book, readWorkbook(native.xlsx, 'cli.xlsx'));
      // The profile at the command line's size on any screen, saying what made it.
      const png = await download(page, 'PNG', `${named}_纵断面.png`);
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [960, 640]);
      const drawnSvg = (await download(page, 'SVG', `${named}_纵断面.svg`)).toString('utf8');
      assert.match(drawnSvg, /^<svg [^>]*width="960" height="640"[^>]*><desc>Tavrelon 1\.01<\/desc>/);

      // The table is the CSV's records, a cell each.
      const records = csvRecords(native.csv);
      assert.deepEqual(await tableRows(page), records);

      const svg = svgTexts((await download(page, 'SVG')).toString('utf8'));
      const title = '纵断面图：Y1 → Y6';
      assert.ok(svg.includes(title), svg.join(' '));
      const labels = pathLabels(records, 'Y1', 'Y6');
      for (const label of labels)
        assert.ok(svg.includes(label), `${label} not in the page's SVG: ${svg.join(' ')}`);
      if (native.svg) {
        const drawn = svgTexts(native.svg);
        // Qt writes a run of text in each font it falls back to.
        assert.ok(drawn.join('').includes(title), drawn.join(' '));
        for (const label of labels)
          assert.ok(drawn.includes(label), `${label} not in the command line's SVG`);
      }

      // The 管段 column stays at the table's left edge while it scrolls.
      const frozen = await page.$eval(id('Pipes-Table'), (table) => {
        const box = table.parentElement;
        box.scrollLeft = box.scrollWidth;
        const left = box.getBoundingClientRect().left + box.clientLeft;
        return [...table.rows].map((row) => {
          const cell = [...row.cells].find((each) => Math.abs(each.getBoundingClientRect().left - left) < 1);
          return cell?.textContent;
        });
      });
      assert.deepEqual(frozen, records.map((record) => record[0]));
      // The profile fits the screen.
      const chart = await page.locator(id('Pipes-Profile')).boundingBox();
      assert.ok(chart.x >= 0 && chart.x + chart.width <= viewport.width, JSON.stringify(chart));
      await context.close();
      assert.deepEqual(trouble, { requests: [], errors: [] });
    });
  }

  it('draws the path from the head chosen, as --profile FROM draws it', { skip: NoCli }, async () => {
    const page = await designInPage(guarded.context, Network);
    await page.selectOption(id('Pipes-Path'), 'Z1');
    await page.waitForFunction(() =>
      document.querySelector('[data-testid="Pipes-Profile"]').textContent.includes('Z1 → Y6'));
    const svg = svgTexts((await download(page, 'SVG')).toString('utf8'));
    const records = csvRecords(cli(Network).stdout);
    for (const label of pathLabels(records, 'Z1', 'Y6'))
      assert.ok(svg.includes(label), `${label} not in ${svg.join(' ')}`);
    assert.ok(!svg.includes('Y1'), 'Y1 is not on the path from Z1');
    await page.close();
  });

  it('shows each bad row\'s sentence with its line, as the command line gives it', { skip: NoCli },
     async () => {
    const path = file('bad.csv', BadNetwork);
    const native = cli(path);
    assert.equal(native.status, 3, native.message);
    const records = csvRecords(native.stdout);
    const page = await designInPage(guarded.context, path);
    assert.equal(await page.textContent(id('Pipes-Summary')), native.message.replace(/^pipes：/, ''));
    const rows = await tableRows(page);
    assert.deepEqual(rows, records);
    const errors = rows.slice(1).map((row) => row[row.length - 1]);
    const Expected = [
      ['', ''], ['', ''],
      ['第 4 行', '管段构成环路'], ['第 5 行', '管段构成环路'],
      ['第 6 行', '出流管段'], ['第 7 行', '出流管段'],
      ['第 8 行', '不是'], ['第 9 行', '径流系数'], ['第 10 行', 'X2'],
    ];
    Expected.forEach(([line, words], k) => {
      assert.ok(errors[k].startsWith(line) && errors[k].includes(words), `${k}: ${errors[k]}`);
    });
    // Marked rows are the ones with a sentence; the list above the table
    // has the same sentences.
    const states = await page.$$eval(`${id('Pipes-Table')} tbody tr`,
                                     (found) => found.map((row) => row.dataset.state));
    assert.deepEqual(states.map((state) => state !== 'designed'), errors.map(Boolean));
    assert.deepEqual(await page.$$eval(`${id('Pipes-Faults')} li`, (items) => items.map((item) => item.textContent)),
                     errors.filter(Boolean));
    // A field's markup is text.
    assert.equal(await page.$$eval(`${id('Pipes')} b, ${id('Pipes')} i`, (found) => found.length), 0);
    // As --inp, no model of a network not wholly designed.
    assert.equal(await page.isDisabled(id('Pipes-Download-INP')), true);
    await page.close();
  });

  it('says beside the file why it is no network, and keeps the last design', { skip: NoCli },
     async () => {
    const page = await designInPage(guarded.context, Network);
    const summary = await page.textContent(id('Pipes-Summary'));
    const path = file('no-columns.csv', 'a,b\r\n1,2\r\n');
    const native = cli(path);
    assert.equal(native.status, 2);
    await page.setInputFiles(id('Pipes-File'), path);
    await page.waitForSelector(`${id('Pipes-File-Error')}:not([hidden])`);
    assert.equal(await page.textContent(id('Pipes-File-Error')),
                 native.message.replace(`输入文件“${path}”`, '文件“no-columns.csv”'));
    assert.equal(await page.textContent(id('Pipes-Summary')), summary);
    assert.equal(await page.isEnabled(id('Pipes-Download-CSV')), true);
    await page.close();
  });

  // [control, text, the command line's option]: the sentence beside the
  // field is the library's, naming the setting as the tab labels it.
  const Refusals = [
    ['Period', '0', '-P'],
    ['Period', '两年', '-P'],
    ['T1', '-5', '--t1'],
    ['Roughness', '1', '--n'],
    ['MinVelocity', '0', '--vmin'],
    ['MaxVelocity', '0.5', '--vmax'],
    ['Cover', '-0.1', '--cover'],
    ['LeastDiameter', '350', '--dmin'],
  ];

  it('refuses a setting with the library\'s sentence beside it, keeping the last design',
     { skip: NoCli }, async () => {
    const page = await designInPage(guarded.context, Network);
    const summary = await page.textContent(id('Pipes-Summary'));
    for (const [control, text, option] of Refusals) {
      const native = control === 'Period' ? cli(Network, [], { period: text })
        : cli(Network, [option, text]);
      assert.equal(native.status, 2, native.message);
      const label = (await page.textContent(`label[for="Pipes-${control}"]`)).trim();
      const before = await page.inputValue(id(`Pipes-${control}`));
      await page.fill(id(`Pipes-${control}`), text);
      await page.press(id(`Pipes-${control}`), 'Enter');
      assert.equal(await page.textContent(id(`Pipes-${control}-Error`)),
                   native.message.replace(option, label), `${control} ${text}`);
      assert.equal(await page.textContent(id('Pipes-Summary')), summary);
      await page.fill(id(`Pipes-${control}`), before);
      assert.equal(await page.isVisible(id(`Pipes-${control}-Error`)), false);
    }
    await page.close();
  });

  it('designs 10⁴ segments in its worker with the bar moving while the page answers at once',
     { skip: NoCli }, async () => {
    const generated = spawnSync('python3', [new URL('../../bench/sewer_network.py', import.meta.url).pathname, '10000']);
    assert.equal(generated.status, 0, generated.stderr?.toString());
    // A long note in each row keeps the reading going long enough to click
    // while it runs, also on a fast machine.
    const note = `"说明, ${'管段'.repeat(600)}"`;
    const lines = generated.stdout.toString().trimEnd().split('\n');
    const path = file('large.csv', [`${lines[0]},note`, ...lines.slice(1).map((line) => `${line},${note}`)]
      .join('\n') + '\n');
    const page = await openPage(guarded.context, Page);
    await page.click(id('Tab-Tables'));
    await page.click(id('Tab-Pipes'));
    await page.fill(id('Pipes-Period'), '3');
    const answer = await clickDuringJob(page, 'Pipes', path);
    assert.equal(answer.state, 'running', 'the click came after the design had finished');
    assert.ok(answer.wait < 100, `the click waited ${answer.wait} ms`);
    await page.click(id('Tab-Pipes'));
    await page.waitForSelector(`${id('Pipes')}[data-state="done"]`, { timeout: 120_000 });
    const seen = await page.evaluate(() => window.progressSeen);
    assert.ok(new Set(seen.filter((value) => value > 0 && value < 1)).size >= 2,
              `the bar showed ${[...new Set(seen)]}`);
    const native = cli(path, ['--bom'], { district: '' });
    assert.equal(await page.textContent(id('Pipes-Summary')), native.message.replace(/^pipes：/, ''));
    assert.deepEqual(await download(page, 'CSV'), native.stdout);
    await page.close();
  });
});
