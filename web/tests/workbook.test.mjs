// The 计算图表 tab's Excel download against tavrelon-cli table's workbook
// for the same choices: both read back by openpyxl (read_workbook.py),
// the table's sheet equal piece for piece (cells, formats, comments, widths,
// panes, print settings, header and footer), the chart sheet matched by a
// sheet of the same name holding the tab's curves as one 960 × 640 PNG and
// set up to print as the chart sheet does; then, where LibreOffice is
// installed, both printed to PDF on the same number of pages, with the
// header row on the same pages.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chooseTables as choose, guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Cli = process.env.TAVRELON_CLI;
// Debian's Python, which has openpyxl.
const Python = process.env.TAVRELON_PYTHON ?? '/usr/bin/python3';
const Reader = new URL('read_workbook.py', import.meta.url).pathname;
const Work = mkdtempSync(join(tmpdir(), 'tavrelon-workbook-'));
const id = (name) => `[data-testid="${name}"]`;

// What the user chooses, and the same choices as tavrelon-cli table takes
// them: every fixed period with two marked columns and 200 rows over
// several printed pages; typed periods alone, on log axes; durations in
// halves of a minute and a period and durations beyond the published ones.
const Cases = [
  { district: '越秀区', method: 'auto', untick: [], typed: '', from: '1', to: '200', step: '1', log: false,
    periods: '0.25,0.33,0.5,1,2,3,5,10,20,50,100', durations: '1-200/1' },
  { district: '花都区', method: 'interval',
    untick: ['0.25', '0.33', '0.5', '1', '2', '3', '5', '10', '20', '30', '50', '100'],
    typed: '15, 4,7.5', from: '5', to: '60', step: '5', log: true, periods: '4,7.5,15', durations: '5-60/5' },
  { district: '番禺区', method: 'general', untick: ['0.25', '0.33', '0.5', '1', '3', '5', '20', '30', '50'],
    typed: '150', from: '2.5', to: '250', step: '2.5', log: false, periods: '2,10,100,150',
    durations: '2.5-250/2.5' },
];


async function download(page, button) {
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click(id(button))]);
  return readFileSync(await saved.path());
}

function readWorkbook(path) {
  const run = spawnSync(Python, [Reader, path], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The picture of a workbook's picture sheet: its only PNG.
function workbookPng(path) {
  const run = spawnSync(Python, ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as book:
    [name] = [name for name in book.namelist() if name.startswith('xl/media/') and name.endswith('.png')]
    sys.stdout.buffer.write(book.read(name))
`, path], { maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr?.toString());
  return run.stdout;
}

// The printing a chart sheet and the sheet standing for it share.
const printing = ({ orientation, paper, margins, header, footer }) =>
  ({ orientation, paper, margins, header, footer });

const workbooks = []; // [the page's, the command line's] per case, for printing

describe('the Tables tab\'s workbook', () => {
  let browser;
  before(async () => { browser = await launchChromium(); });
  after(async () => { await browser.close(); });

  for (const [index, c] of Cases.entries()) {
    it(`is tavrelon-cli table's for ${c.district} ${c.method} ${c.periods} ${c.durations}${c.log ? ' --log' : ''}`,
       async () => {
      const { context, trouble } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
      const dir = join(Work, String(index));
      mkdirSync(dir);
      const paths = [join(dir, 'page.xlsx'), join(dir, 'cli.xlsx')];
      let png;
      try {
        const page = await openPage(context, Page);
        await page.click(id('Tab-Tables'));
        await page.waitForSelector(`${id('Tables-Table')} tbody tr`);
        await choose(page, c);
        writeFileSync(paths[0], await download(page, 'Tables-Download-XLSX'));
        png = await download(page, 'Tables-Download-PNG');
      } finally {
        await context.close();
      }
      assert.deepEqual(trouble, { requests: [], errors: [] });
      const run = spawnSync(Cli, ['table', c.district, '--method', c.method, '--periods', c.periods,
                                  '--durations', c.durations, ...(c.log ? ['--log'] : []),
                                  '--format', 'xlsx', '-o', paths[1]]);
      assert.equal(run.status, 0, run.stderr.toString());
      workbooks.push(paths);

      const [ours, theirs] = paths.map(readWorkbook);
      assert.deepEqual(ours.sheets.map((sheet) => sheet.name), theirs.sheets.map((sheet) => sheet.name));
      assert.deepEqual(theirs.sheets.map((sheet) => sheet.kind), ['worksheet', 'chartsheet']);
      const [table, curves] = ours.sheets;
      assert.deepEqual(table, theirs.sheets[0]);
      // Not equal by both lacking it: what a printed table needs.
      assert.deepEqual([table.printTitles, table.orientation, table.paper, table.fit],
                       [['$2:$2', '$A:$A'], 'landscape', 9, [true, 1, 0]]);

      // The chart sheet's place: a sheet of the same name, printed the same
      // way on a page of its own, holding the tab's curves as one picture.
      assert.equal(theirs.sheets[1].charts, 1);
      assert.deepEqual(printing(curves), printing(theirs.sheets[1]));
      assert.equal(curves.kind, 'worksheet');
      assert.deepEqual(curves.fit, [true, 1, 1]);
      assert.deepEqual(curves.cells, []);
      assert.deepEqual(curves.pictures, [{ png: [960, 640], shown: [960, 640] }]);
      assert.ok(workbookPng(paths[0]).equals(png), 'the curves the tab saves as PNG');
    });
  }
});

// The pages LibreOffice prints a workbook on, as pdftotext reads them.
function printedPages(pdf) {
  const run = spawnSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.split('\f').slice(0, -1);
}

const Soffice = spawnSync('soffice', ['--version']).status === 0;

describe('the Tables tab\'s workbook printed', { skip: !Soffice && 'LibreOffice (soffice) is not installed' }, () => {
  it('takes as many pages as tavrelon-cli table\'s, the header row on each of the table\'s', (t) => {
    assert.equal(workbooks.length, Cases.length, 'every workbook made above');
    const out = join(Work, 'pdf');
    // One run for every file: LibreOffice's start is most of its time.
    const files = workbooks.flat().map((path, k) => {
      const named = join(Work, `${k}-${path.endsWith('cli.xlsx') ? 'cli' : 'page'}.xlsx`);
      writeFileSync(named, readFileSync(path));
      return named;
    });
    const started = performance.now();
    const run = spawnSync('soffice', [`-env:UserInstallation=file://${join(Work, 'profile')}`, '--headless',
                                      '--convert-to', 'pdf', '--outdir', out, ...files], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    t.diagnostic(`LibreOffice printed ${files.length} workbooks in ${Math.round(performance.now() - started)} ms`);
    for (let k = 0; k < files.length; k += 2) {
      const [ours, theirs] = [files[k], files[k + 1]].map((file) =>
        printedPages(join(out, file.replace(/^.*\//, '').replace(/\.xlsx$/, '.pdf'))));
      const case_ = Cases[k / 2].district;
      assert.equal(ours.length, theirs.length, `${case_}: pages`);
      const headed = (pages) => pages.map((text) => text.includes('历时（分钟）'));
      assert.deepEqual(headed(ours), headed(theirs), `${case_}: the header row on the same pages`);
      assert.ok(headed(ours).slice(0, -1).every(Boolean), `${case_}: the header row on every page of the table`);
      // The picture's page: the chart sheet's header, no table.
      assert.match(ours.at(-1), new RegExp(`${case_}暴雨强度曲线`));
      assert.equal(headed(ours).at(-1), false);
    }
  });
});
