// The page's own logic, what is left of it after the library: the forms'
// control lists and the layout and tab order built from them. Bundled from
// the TypeScript sources by esbuild and run in Node, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as esbuild from 'esbuild';
import { readdirSync, readFileSync } from 'node:fs';

const entry = `
  export { Form2Controls } from './general';
  export { Form3Controls } from './single';
  export { Form4Controls } from './interval';
  export { Form5Controls } from './lookup';
  export { placement, inTabOrder, reportText } from './controls';
  export { fileName, periodPart } from './tools/download';
`;
const bundle = await esbuild.build({
  stdin: { contents: entry, resolveDir: new URL('../src', import.meta.url).pathname, loader: 'ts' },
  bundle: true, write: false, format: 'esm', platform: 'neutral', logLevel: 'error',
  external: ['tavrelon-module'],
  // The version build.mjs sets (tools/download.ts names it in files).
  define: { TAVRELON_VERSION: '"1.01"' },
});
const page = await import(`data:text/javascript;base64,${Buffer.from(bundle.outputFiles[0].text).toString('base64')}`);

const Forms = {
  Form2: page.Form2Controls, Form3: page.Form3Controls,
  Form4: page.Form4Controls, Form5: page.Form5Controls,
};

// The grid cells a control covers: columns label 1, field 2, unit 3,
// side 4 on a wide screen; on a narrow one the side goes across.
function cells(control, narrow) {
  const { row, narrowRow } = page.placement(control);
  const across = narrow ? [1, 2, 3] : [1, 2, 3, 4];
  const columns = {
    label: [1], field: [2], unit: [3], side: narrow ? across : [4],
    action: [1, 2, 3], all: across,
  }[control.column];
  const rows = narrow ? [narrowRow]
                      : Array.from({ length: control.rows ?? 1 }, (_, i) => row + i);
  return rows.flatMap((r) => columns.map((c) => `${r}:${c}`));
}

test('no two controls of a form share a place, on a wide or a narrow screen', () => {
  for (const [form, declared] of Object.entries(Forms)) {
    for (const narrow of [false, true]) {
      const taken = new Map();
      for (const control of declared) {
        for (const cell of cells(control, narrow)) {
          assert.equal(taken.get(cell), undefined,
                       `${form} ${narrow ? 'narrow' : 'wide'}: ${control.id} on ${taken.get(cell)}`);
          taken.set(cell, control.id);
        }
      }
    }
  }
});

test('on a narrow screen the note comes first and the rows keep their order', () => {
  for (const [form, declared] of Object.entries(Forms)) {
    const rows = declared.filter((control) => control.kind !== 'note')
      .map((control) => [control.row, page.placement(control).narrowRow]);
    for (const [a, narrowA] of rows)
      for (const [b, narrowB] of rows)
        assert.equal(Math.sign(a - b), Math.sign(narrowA - narrowB), form);
    const note = declared.find((control) => control.kind === 'note');
    assert.ok(rows.every(([, narrow]) => narrow > page.placement(note).narrowRow), form);
  }
});

test("the DOM follows the tab indices, whatever the list's order", () => {
  const order = page.inTabOrder(page.Form4Controls).map((control) => control.id);
  assert.deepEqual(order.filter((name) => /^(Combo|Text|Command|List)/.test(name)),
                   ['Combo1', 'Text1', 'Command1', 'List1', 'Combo2', 'Text2']);
});

test('the copied report is its lines, one per line', () => {
  assert.equal(page.reportText(['〔计算条件〕', '', '在上述条件下，']), '〔计算条件〕\n\n在上述条件下，');
});

// Typed texts and the library's sentences reach the page as text only.
test('the page writes no markup from strings', () => {
  const sources = new URL('../src/', import.meta.url);
  for (const name of readdirSync(sources).filter((file) => file.endsWith('.ts'))) {
    const text = readFileSync(new URL(name, sources), 'utf8');
    assert.doesNotMatch(text, /innerHTML|outerHTML|insertAdjacentHTML|document\.write|eval\(|new Function/,
                        name);
  }
});

// Every download's name: the parts that apply joined by "_", numbers as
// typed, and nothing Windows refuses in a name (a user's file name or a
// manhole id can carry any of them).
test('file names join what applies and keep out what Windows refuses', () => {
  const cases = [
    [['越秀区', 'P5年', '芝加哥雨型', '120分钟'], 'csv', '越秀区_P5年_芝加哥雨型_120分钟.csv'],
    [['越秀区', 'P5年', '交替区块雨型', '120分钟'], 'csv', '越秀区_P5年_交替区块雨型_120分钟.csv'],
    [['越秀区', '', null, undefined, '  ', '计算图表'], 'xlsx', '越秀区_计算图表.xlsx'],
    [['a\\b/c:d*e?f"g<h>i|j', '实测重现期'], 'csv', 'a_b_c_d_e_f_g_h_i_j_实测重现期.csv'],
    [['tab\there\r\n', 'x'], 'md', 'tab_here_x.md'],
    [['网络.', '纵断面', 'J1. '], 'svg', '网络._纵断面_J1.svg'],
    [[], 'csv', 'tavrelon.csv'],
    [['P1e3年', '0.50'], 'csv', 'P1e3年_0.50.csv'],
  ];
  for (const [parts, extension, expected] of cases)
    assert.equal(page.fileName(parts, extension), expected, JSON.stringify(parts));
  for (const [typed, expected] of [['5', 'P5年'], [' 7.50 ', 'P7.50年'], ['', ''], ['  ', '']])
    assert.equal(page.periodPart(typed), expected);
});
