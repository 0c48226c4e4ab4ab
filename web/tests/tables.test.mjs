// The Tables tab and the Compare tab in a real browser, driven as a user:
// every download read back and held to tavrelon-cli's output for the same
// choices (CSV and Markdown byte for byte), the workbook read by openpyxl,
// the curves' SVG by an XML parser. Nothing fetched, no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chooseTables as choose, guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Cli = process.env.TAVRELON_CLI;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none
// Debian's Python, which has openpyxl.
const Python = process.env.TAVRELON_PYTHON ?? '/usr/bin/python3';
const Bom = Buffer.from([0xef, 0xbb, 0xbf]);
const id = (name) => `[data-testid="${name}"]`;

function cli(...args) {
  const run = spawnSync(Cli, args, { maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.error?.message ?? run.stderr.toString());
  return run.stdout;
}

// What the user chooses, and the same choices as tavrelon-cli table takes them.
const Cases = [
  { district: '越秀区', method: 'auto', untick: [], typed: '', from: '1', to: '200', step: '1',
    periods: '0.25,0.33,0.5,1,2,3,5,10,20,50,100', durations: '1-200/1' },
  { district: '花都区', method: 'interval',
    untick: ['0.25', '0.33', '0.5', '1', '2', '3', '5', '10', '20', '30', '50', '100'],
    typed: '15, 4,7.5', from: '5', to: '60', step: '5', periods: '4,7.5,15', durations: '5-60/5' },
  { district: '从化区', method: 'auto', untick: [], typed: '4', from: '0.5', to: '30', step: '0.5',
    periods: '0.25,0.33,0.5,1,2,3,4,5,10,20,30,50,100', durations: '0.5-30/0.5' },
  { district: '番禺区', method: 'general', untick: ['0.25', '0.33', '0.5', '1', '3', '5', '20', '30', '50'],
    typed: '150', from: '10', to: '250', step: '20', periods: '2,10,100,150', durations: '10-250/20' },
];

function cliArgs(c, format) {
  return ['table', c.district, '--method', c.method, '--periods', c.periods,
          '--durations', c.durations, '--format', format];
}

async function typeInto(page, control, text) {
  await page.fill(id(control), text);
  await page.press(id(control), 'Enter');
}


async function tableRows(page, table = 'Tables-Table') {
  return page.$$eval(`${id(table)} tr`, (rows) =>
    rows.map((row) => [...row.children].map((cell) => cell.textContent)));
}

async function download(page, button) {
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click(id(button))]);
  return { name: saved.suggestedFilename(), bytes: readFileSync(await saved.path()) };
}

const csvRows = (text) => text.trimEnd().split('\r\n').map((line) => line.split(','));

// The workbook as openpyxl reads it.
function readWorkbook(bytes) {
  const path = join(mkdtempSync(join(tmpdir(), 'tavrelon-tables-')), 'table.xlsx');
  writeFileSync(path, bytes);
  const script = `
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
formats = sorted({cell.number_format for row in sheet.iter_rows(min_row=3, min_col=2)
                  for cell in row if isinstance(cell.value, float)})
comments = {cell.coordinate: cell.comment.text for row in sheet.iter_rows() for cell in row if cell.comment}
print(json.dumps({'freeze': sheet.freeze_panes, 'rows': rows, 'formats': formats, 'comments': comments}))
`;
  const run = spawnSync(Python, ['-c', script, path], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The SVG's elements by an XML parser: the texts, and the colours of the
// lines drawn (the curves and their legend samples).
function readSvg(text) {
  const script = `
import json, sys, xml.etree.ElementTree as tree
root = tree.fromstring(sys.stdin.read())
texts = [element.text for element in root.iter('{http://www.w3.org/2000/svg}text')]
lines = [element.get('stroke') for element in root.iter('{http://www.w3.org/2000/svg}path')
         if element.get('fill') == 'none' and element.get('stroke-width') == '2']
print(json.dumps({'texts': texts, 'lines': lines}))
`;
  const run = spawnSync(Python, ['-c', script], { input: text, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

async function shoot(page, name) {
  if (!Screenshots)
    return;
  mkdirSync(Screenshots, { recursive: true });
  // The rows a reader would see on scrolling there: a picture of the whole
  // page reaches past the screen, where the browser skips rendering them.
  const rows = '.tables-table tbody tr';
  await page.$$eval(rows, (all) => all.forEach((row) => { row.style.contentVisibility = 'visible'; }));
  await page.screenshot({ path: join(Screenshots, `${name}.png`), fullPage: true });
  await page.$$eval(rows, (all) => all.forEach((row) => { row.style.contentVisibility = ''; }));
}

describe('the Tables tab', () => {
  let browser;
  before(async () => { browser = await launchChromium(); });
  after(async () => { await browser.close(); });

  async function withTab(tab, body, viewport = { width: 1366, height: 768 }) {
    const { context, trouble } = await guardedContext(browser, { viewport });
    try {
      const page = await openPage(context, Page);
      await page.click(id(`Tab-${tab}`));
      await page.waitForSelector(`${id(`${tab}-Table`)} tbody tr`);
      await body(page);
    } finally {
      await context.close();
    }
    assert.deepEqual(trouble.requests, [], 'requests beyond the file');
    assert.deepEqual(trouble.errors, [], 'console errors');
  }

  for (const c of Cases) {
    it(`gives tavrelon-cli table's texts for ${c.district} ${c.method} ${c.periods} ${c.durations}`,
       () => withTab('Tables', async (page) => {
      await choose(page, c);
      const csv = cli(...cliArgs(c, 'csv'), '--bom');
      const shown = await tableRows(page);
      shown[0] = shown[0].map((heading) => heading.replace(/ ※$/, ''));
      // The table's records, then the extrapolation line as one of one field.
      const records = csvRows(csv.subarray(Bom.length).toString('utf8'));
      const table = records.filter((record) => record.length > 1);
      const beyond = records.slice(table.length).map(([line]) => line);
      assert.deepEqual(shown, table);
      const over = c.periods.split(',').some((P) => Number(P) > 100) || Number(c.to) > 200;
      assert.equal(beyond.length, over ? 1 : 0);
      const notes = await page.$$eval(`${id('Tables-Notes')} p`, (lines) => lines.map((line) => line.textContent));
      assert.deepEqual(notes.filter((line) => line.startsWith('外推：')), beyond, 'the line under the table');

      const savedCsv = await download(page, 'Tables-Download-CSV');
      assert.deepEqual(savedCsv.bytes.subarray(0, 3), Bom);
      assert.ok(savedCsv.bytes.equals(csv), 'CSV as tavrelon-cli table --bom writes it');
      assert.match(savedCsv.name, /\.csv$/);
      const savedMd = await download(page, 'Tables-Download-MD');
      assert.equal(savedMd.bytes.toString('utf8'), cli(...cliArgs(c, 'md')).toString('utf8'));

      const book = readWorkbook((await download(page, 'Tables-Download-XLSX')).bytes);
      assert.equal(book.freeze, 'B3');
      assert.deepEqual(book.formats, ['0.000']);
      table.slice(1).forEach((row, r) => {
        assert.deepEqual(book.rows[2 + r].slice(0, row.length), row.map(Number), `row ${r + 1}`);
      });
      const under = book.rows.slice(2 + table.length - 1).map((row) => row[0]).filter(Boolean);
      assert.deepEqual(under.filter((line) => line.startsWith('外推：')), beyond, 'the line in the workbook');
    }));
  }

  it('marks the published anomaly columns and gives the library\'s note, as the Markdown does',
     () => withTab('Tables', async (page) => {
    const headings = (await tableRows(page))[0];
    assert.deepEqual(headings.filter((text) => text.endsWith('※')), ['1 年 ※', '10 年 ※']);
    const markdown = cli('table', '越秀区', '--format', 'md').toString('utf8');
    const notes = markdown.split('\n').filter((line) => line.startsWith('※'));
    assert.equal(notes.length, 2);
    const shown = await page.$$eval(`${id('Tables-Notes')} p`, (lines) => lines.map((line) => line.textContent));
    assert.deepEqual(shown.filter((line) => line.startsWith('※')), notes);
    const book = readWorkbook((await download(page, 'Tables-Download-XLSX')).bytes);
    assert.equal(book.rows[1][4], '1 年 ※');
    assert.equal(book.comments.E2, notes[0].slice(2));
    assert.ok(book.rows.some((row) => row[0] === notes[1]), 'the note under the table');
  }));

  it('shows the next district\'s texts and marks in the cells a table of the same shape reuses',
     () => withTab('Tables', async (page) => {
    // 花都区 and 从化区 have the same twelve periods: the second change keeps
    // every cell and only rewrites it.
    for (const district of ['花都区', '从化区', '花都区']) {
      await page.selectOption(id('Tables-District'), { label: district });
      const shown = await tableRows(page);
      const marked = shown[0].map((heading) => heading.endsWith(' ※'));
      assert.ok(marked.some(Boolean), `${district} has a published anomaly column`);
      shown[0] = shown[0].map((heading) => heading.replace(/ ※$/, ''));
      const csv = cli('table', district, '--format', 'csv').toString('utf8');
      assert.deepEqual(shown, csvRows(csv), district);
      const classes = await page.$$eval(`${id('Tables-Table')} tbody tr`, (rows) =>
        rows.map((row) => [...row.children].map((cell) => cell.className === 'tabulated')));
      classes.forEach((row) => assert.deepEqual(row, marked, district));
    }
  }));

  it('offers only the methods a district has', () => withTab('Tables', async (page) => {
    const methods = () => page.$$eval(`${id('Tables-Method')} option`,
                                      (options) => options.map((option) => option.value));
    assert.deepEqual(await methods(), ['auto', 'table', 'single', 'interval', 'general']);
    await page.selectOption(id('Tables-Method'), 'interval');
    await page.selectOption(id('Tables-District'), { label: '番禺区' });
    assert.deepEqual(await methods(), ['auto', 'general']);
    assert.equal(await page.inputValue(id('Tables-Method')), 'auto');
    await page.selectOption(id('Tables-District'), { label: '从化区' });
    assert.deepEqual(await methods(), ['auto', 'table', 'single', 'interval', 'general']);
  }));

  it('says the library\'s sentence beside the field and keeps the last table', () => withTab('Tables', async (page) => {
    const cases = [
      { field: 'Periods', text: 'abc', error: 'Tables-Periods-Error' },
      { field: 'Periods', text: '5-', error: 'Tables-Periods-Error' },
      { field: 'DurationFrom', text: '0', error: 'Tables-DurationFrom-Error' },
      { field: 'DurationTo', text: 'x', error: 'Tables-DurationTo-Error' },
      { field: 'DurationStep', text: '0', error: 'Tables-DurationStep-Error' },
    ];
    const expected = {
      abc: '其他重现期：“abc”不是数字。',
      '5-': '其他重现期：范围“5-”不完整，应如 1-200 或 5-60/5。',
      0: null, // by field below
      x: '历时终点：“x”不是数字。',
    };
    const good = await tableRows(page);
    for (const c of cases) {
      const reset = c.field === 'Periods' ? '' : { DurationFrom: '1', DurationTo: '200', DurationStep: '1' }[c.field];
      await typeInto(page, `Tables-${c.field}`, c.text);
      const sentence = await page.textContent(id(c.error));
      const wanted = expected[c.text] ??
        (c.field === 'DurationFrom' ? '历时起点：应大于 0 分钟。' : '历时步长：应大于 0 分钟。');
      assert.equal(sentence, wanted);
      assert.equal(await page.isVisible(id(c.error)), true);
      assert.equal(await page.getAttribute(id(`Tables-${c.field}`), 'aria-invalid'), 'true');
      assert.deepEqual(await tableRows(page), good, 'the last table stays');
      await typeInto(page, `Tables-${c.field}`, reset);
      assert.equal(await page.isVisible(id(c.error)), false);
    }
    // A period the method has no value for: the library's sentence, the table kept.
    await page.selectOption(id('Tables-Method'), 'table');
    await typeInto(page, 'Tables-Periods', '7.5');
    assert.match(await page.textContent(id('Tables-Periods-Error')), /重现期/);
    assert.deepEqual(await tableRows(page), good);
    // No period at all.
    await typeInto(page, 'Tables-Periods', '');
    await page.selectOption(id('Tables-Method'), 'auto');
    for (const period of ['0.25', '0.33', '0.5', '1', '2', '3', '5', '10', '20', '50', '100'])
      await page.uncheck(id(`Tables-Period-${period}`));
    assert.equal(await page.textContent(id('Tables-Periods-Error')), '重现期 P：请至少选择一个重现期。');
  }));

  it('saves the curves as SVG, a line per period in the desktop\'s colours, and as PNG',
     () => withTab('Tables', async (page) => {
    await choose(page, Cases[2]);
    const labels = await page.$$eval(`${id('Tables-Table')} thead th`,
                                     (cells) => cells.slice(1).map((cell) => cell.textContent.replace(' ※', '')));
    const svg = readSvg((await download(page, 'Tables-Download-SVG')).bytes.toString('utf8'));
    for (const label of labels)
      assert.ok(svg.texts.includes(label), `${label} in the legend`);
    // A curve per period in the desktop's colours: all twelve for thirteen
    // periods, one of them again.
    const colours = new Set(svg.lines);
    assert.equal(colours.size, 12);
    assert.equal(svg.lines.length, labels.length);
    assert.ok(colours.has('#0072b2') && colours.has('#17808a'));
    await page.check(id('Tables-Log'));
    const png = (await download(page, 'Tables-Download-PNG')).bytes;
    assert.deepEqual(png.subarray(1, 4).toString('latin1'), 'PNG');
  }));

  // Every picture at the command line's size whatever the screen, every
  // file named by the district and the method chosen.
  for (const viewport of [{ name: 'laptop', width: 1366, height: 768 }, { name: 'phone', width: 360, height: 740 }]) {
    it(`saves the curves at 960 × 640 on a ${viewport.name}, each file named by what it holds`,
       () => withTab('Tables', async (page) => {
      await choose(page, Cases[1]);
      const stem = '花都区_计算图表_重现期区间公式';
      for (const [log, curves] of [[false, '暴雨强度曲线'], [true, '暴雨强度曲线_对数坐标']]) {
        await page.setChecked(id('Tables-Log'), log);
        const png = await download(page, 'Tables-Download-PNG');
        assert.deepEqual([png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)], [960, 640]);
        assert.equal(png.name, `${stem}_${curves}.png`);
        const svg = await download(page, 'Tables-Download-SVG');
        assert.match(svg.bytes.toString('utf8'), /^<svg [^>]*width="960" height="640"[^>]*><desc>Tavrelon 1\.01<\/desc>/);
        assert.equal(svg.name, `${stem}_${curves}.svg`);
      }
      for (const [format, extension] of [['CSV', 'csv'], ['MD', 'md']])
        assert.equal((await download(page, `Tables-Download-${format}`)).name, `${stem}.${extension}`);
      // The workbook names what made it, as the command line's does.
      const book = await download(page, 'Tables-Download-XLSX');
      assert.equal(book.name, `${stem}.xlsx`);
      const path = join(mkdtempSync(join(tmpdir(), 'tavrelon-tables-')), 'author.xlsx');
      writeFileSync(path, book.bytes);
      const author = spawnSync(Python, ['-c', 'import sys, openpyxl; print(openpyxl.load_workbook(sys.argv[1]).properties.creator)',
                                        path], { encoding: 'utf8' });
      assert.equal(author.stdout.trim(), 'Tavrelon 1.01', author.stderr);
    }, viewport));
  }

  // Log axes bounded by the data as the command line's pictures are: the
  // 1, 2 or 5 times a power of ten at or around the least and the greatest
  // duration and q (worked out by hand from the tables shown).
  it('bounds the log axes by the data', () => withTab('Tables', async (page) => {
    const axes = async () => JSON.parse(await page.getAttribute(id('Tables-Chart'), 'data-axes'));
    // (Cases[1] unticks periods that choose does not tick again: last.)
    for (const [c, x, y] of [[Cases[0], [1, 200], [20, 2000]], [Cases[2], [0.5, 50], [100, 2000]],
                             [Cases[1], [5, 100], [100, 1000]]]) {
      await choose(page, c);
      await page.setChecked(id('Tables-Log'), true);
      const values = (await tableRows(page)).slice(1).flatMap((row) => row.slice(1).map(Number));
      const bounds = await axes();
      assert.deepEqual(bounds, { x, y }, c.district);
      assert.ok(y[0] <= Math.min(...values) && Math.max(...values) <= y[1]);
      await page.setChecked(id('Tables-Log'), false);
      assert.deepEqual((await axes()).y, [null, null], 'a linear axis as ECharts takes it');
    }
  }));

  it('keeps the curves\' read-out inside a phone\'s screen', () => withTab('Tables', async (page) => {
    const chart = page.locator(id('Tables-Chart'));
    await chart.scrollIntoViewIfNeeded();
    const box = await chart.boundingBox();
    // Right of the middle, where a read-out too wide for the room on its
    // right went to the pointer's left, off the screen.
    await page.mouse.move(box.x + box.width * 0.7, box.y + box.height * 0.4);
    const tip = page.locator(`${id('Tables-Chart')} > div:not(:first-child)`);
    await tip.waitFor({ state: 'visible' });
    await page.waitForFunction((selector) => getComputedStyle(document.querySelector(selector)).opacity === '1',
                               `${id('Tables-Chart')} > div:not(:first-child)`);
    assert.match(await tip.textContent(), /^t = /);
    const shown = await tip.boundingBox();
    assert.ok(shown.x >= 0 && shown.x + shown.width <= 360, JSON.stringify(shown));
  }, { width: 360, height: 740 }));

  for (const viewport of [{ name: 'laptop', width: 1366, height: 768 }, { name: 'phone', width: 360, height: 740 }]) {
    it(`shows both tabs on a ${viewport.name}'s screen`, () => withTab('Tables', async (page) => {
      await shoot(page, `web-tables-${viewport.name}`);
      await page.click(id('Tab-Compare'));
      await page.waitForSelector(`${id('Compare-Table')} tbody tr`);
      await shoot(page, `web-compare-${viewport.name}`);
    }, viewport));
  }
});

describe('the Compare tab', () => {
  let browser;
  before(async () => { browser = await launchChromium(); });
  after(async () => { await browser.close(); });

  // The central group's table is titled by the group, not by 越秀区.
  const Series = [
    { district: '越秀区', period: '1', titled: '中心城区' },
    { district: '越秀区', period: '10', titled: '中心城区' },
    { district: '花都区', period: '30', titled: '花都区' },
    { district: '从化区', period: '30', titled: '从化区' },
  ];

  it('sets each published series beside the formula, with their difference, and saves it', async () => {
    const { context, trouble } = await guardedContext(browser);
    const page = await openPage(context, Page);
    await page.click(id('Tab-Compare'));
    for (const [index, series] of Series.entries()) {
      await page.selectOption(id('Compare-Series'), { index });
      await page.waitForSelector(`${id('Compare-Title')}:has-text("${series.titled}，重现期 ${series.period} 年：")`);
      const rows = await tableRows(page, 'Compare-Table');
      const column = (method) => csvRows(cli('table', series.district, '--method', method, '--periods',
                                             series.period, '--format', 'csv').toString('utf8'))
        .slice(1).map((row) => row[1]);
      const published = column('table');
      const formula = column('single');
      assert.equal(rows.length, published.length + 1);
      let differs = false;
      rows.slice(1).forEach(([, table, single, difference, percent], r) => {
        assert.equal(table, published[r]);
        assert.equal(single, formula[r]);
        // The table's value less the formula's: within the texts' rounding, and of its sign.
        assert.ok(Math.abs(Number(difference) - (Number(table) - Number(single))) <= 0.0011, `row ${r + 1}`);
        assert.ok(Math.abs(Number(percent) - (Number(difference) / Number(single)) * 100) <= 0.0011 +
                  Math.abs(0.0005 / Number(single) * 100), `row ${r + 1}`);
        differs ||= table !== single;
      });
      assert.ok(differs);
      const saved = await download(page, 'Compare-Download-CSV');
      assert.deepEqual(saved.bytes.subarray(0, 3), Bom);
      assert.deepEqual(csvRows(saved.bytes.subarray(3).toString('utf8')), rows);
      assert.match(await page.textContent(id('Compare-Largest')), /^最大差值：/);
    }
    await context.close();
    assert.deepEqual(trouble, { requests: [], errors: [] });
  });
});
