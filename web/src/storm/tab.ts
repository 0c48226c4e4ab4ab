// 设计雨型: Chicago and alternating-block design storms, as the command line's
// storm. The library builds the storm and writes every file; the tab reads
// the fields, states the total and the peak and draws the hyetograph.
import { fillChoices } from '../controls';
import type { Context, Form } from '../frame';
import { DownloadBar, fileName, periodPart, Utf8Bom } from '../tools/download';
import { Fields, type FieldDeclaration } from '../tools/fields';
import { toolSection } from '../tools/section';
import type { StormResult } from './bindings';
import { StormChart } from './chart';

// The command line's arguments, in its order; the choice boxes are filled
// with the library's lists.
const StormFields: readonly FieldDeclaration[] = [
  { id: 'District', label: '地区', kind: 'choice' },
  { id: 'Period', label: '重现期 P', kind: 'text', unit: '年', value: '2' },
  { id: 'Duration', label: '降雨历时 T', kind: 'text', unit: '分钟', value: '120' },
  { id: 'Step', label: '时间步长 Δt', kind: 'text', unit: '分钟', value: '5' },
  // r has no default: it is a statistic of local rain records.
  { id: 'Peak', label: '雨峰系数 r', kind: 'text', placeholder: '0～1，按当地资料' },
  { id: 'Pattern', label: '雨型', kind: 'choice' },
];

const PeakNote =
  'r 为雨峰位置系数：雨峰出现的时刻与降雨历时 T 之比，在 0 与 1 之间。' +
  '它是由当地降雨资料统计得出的数值，本程序不设默认值，请按当地资料填写。';

type Storm = Extract<StormResult, { failure: null }>;

export function createStormTab(context: Context): Form {
  const { library } = context;
  const section = toolSection('Storm', '设计雨型');
  const fields = new Fields('Storm', StormFields);
  fillChoices(fields.choice('District'), context.choices.elevenDistricts);
  fillChoices(fields.choice('Pattern'), library.stormPatterns());

  const note = document.createElement('p');
  note.className = 'tool-note';
  note.textContent = PeakNote;
  const downloads = new DownloadBar('Storm', [
    ['CSV', 'CSV'], ['SWMM', 'SWMM (.inp)'], ['MD', 'Markdown'], ['PNG', 'PNG'], ['SVG', 'SVG'],
  ]);
  const totals = document.createElement('div');
  totals.className = 'tool-totals';
  totals.dataset.testid = 'Storm-Totals';
  totals.setAttribute('aria-live', 'polite');
  const chart = new StormChart(library);
  const explanation = document.createElement('details');
  explanation.className = 'tool-explanation';
  const summary = document.createElement('summary');
  summary.textContent = '计算说明';
  const lines = document.createElement('ol');
  lines.dataset.testid = 'Storm-Explanation';
  explanation.append(summary, lines);
  section.element.append(fields.element, note, downloads.element, totals, chart.element,
                         explanation);

  const text = (id: string) => fields.text(id).value;
  const choice = (id: string) => {
    const box = fields.choice(id);
    return box.options[box.selectedIndex]?.textContent ?? '';
  };

  // The storm of the fields as they stand; while one is wrong, its sentence
  // stands beside it and the last storm stays.
  let edited = false;
  const refresh = () => {
    const result = library.storm(choice('District'), text('Period'), text('Duration'),
                                 text('Step'), text('Peak'), choice('Pattern'));
    fields.clearErrors();
    if (result.failure) {
      // Until a field is first edited, r stands empty on purpose.
      if (edited)
        fields.showError(result.failure.control, result.failure.message);
      return;
    }
    show(result);
  };

  const show = (storm: Storm) => {
    totals.replaceChildren(...storm.totals.map((line) => {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    }));
    lines.replaceChildren(...storm.explanation.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    chart.show(storm.steps);
    // The storm's own inputs name its files, as typed: the two patterns of
    // one storm must not save over each other.
    const district = choice('District');
    const pattern = choice('Pattern');
    const name = (extension: string) => fileName(
      [district, periodPart(text('Period')), pattern, `${text('Duration').trim()}分钟`], extension);
    const title = `${district}设计暴雨（P = ${text('Period').trim()} 年，T = ${text('Duration').trim()} 分钟，` +
                  `r = ${text('Peak').trim()}，${pattern}）`;
    downloads.ready({
      CSV: () => ({ name: name('csv'), type: 'text/csv;charset=utf-8', content: [Utf8Bom, storm.csv] }),
      SWMM: () => ({ name: name('inp'), type: 'text/plain', content: storm.swmm }),
      MD: () => ({ name: name('md'), type: 'text/markdown;charset=utf-8', content: storm.markdown }),
      PNG: async () => ({ name: name('png'), type: 'image/png', content: await chart.picture('png', title) }),
      SVG: async () => ({ name: name('svg'), type: 'image/svg+xml',
                          content: await chart.picture('svg', title) }),
    });
  };

  fields.element.addEventListener('input', () => {
    edited = true;
    refresh();
  });
  fields.element.addEventListener('change', () => {
    edited = true;
    refresh();
  });
  refresh();
  return { element: section.element, firstFocus: section.heading };
}
