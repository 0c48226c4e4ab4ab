// 计算图表: the intensity table of a district and method beside its IDF curves,
// as the companion window's tab shows them. The library reads the periods
// and durations, builds the table and writes its CSV and Markdown; the page
// lays them out and draws the curves.
import { chartPicture, createChart, PictureWidth } from '../tools/chart';
import { DownloadBar, fileName, Utf8Bom } from '../tools/download';
import { Fields, type FieldDeclaration } from '../tools/fields';
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';
import type { CalculationTable, PeriodEntry, Refusal, TablesBindings } from './bindings';
import { curvesOption } from './curves';
import { TableView, type TableTexts } from './table_view';

const Tab = 'Tables';

// The fixed periods are ticked in their own box (built per district group);
// these are the rest of the tab's inputs.
const Declared: readonly FieldDeclaration[] = [
  { id: 'District', label: '行政区：', kind: 'choice' },
  { id: 'Method', label: '计算方法：', kind: 'choice' },
  { id: 'Periods', label: '其他重现期：', kind: 'text', unit: '年', placeholder: '如 3, 7.5', wide: true },
  { id: 'DurationFrom', label: '历时从：', kind: 'text', unit: '分钟', value: '1' },
  { id: 'DurationTo', label: '到：', kind: 'text', unit: '分钟', value: '200' },
  { id: 'DurationStep', label: '步长：', kind: 'text', unit: '分钟', value: '1' },
  { id: 'Log', label: '对数坐标', kind: 'check' },
];

// The field beside which a refusal goes, by the library's name of the
// input it concerns; the others go beside the periods typed.
const FieldOfRefusal: Record<string, string> = {
  地区: 'Method',
  方法: 'Method',
  历时: 'DurationFrom',
  '降雨历时 t': 'DurationFrom',
  历时起点: 'DurationFrom',
  历时终点: 'DurationTo',
  历时步长: 'DurationStep',
};

export function createTablesTab(context: Context): Form {
  const library: TablesBindings = context.library;
  const section = toolSection(Tab, '计算图表');
  const fields = new Fields(Tab, Declared);
  const districtBox = fields.choice('District');
  const methodBox = fields.choice('Method');
  const logBox = fields.text('Log');
  districtBox.replaceChildren(...library.tableDistricts().map((name) => new Option(name)));

  const periodBox = document.createElement('fieldset');
  periodBox.className = 'tables-periods';
  periodBox.dataset.testid = `${Tab}-FixedPeriods`;
  const legend = document.createElement('legend');
  legend.textContent = '重现期 P（年）';
  periodBox.append(legend);
  const periodTicks = document.createElement('div');
  periodTicks.className = 'tables-period-ticks';
  periodBox.append(periodTicks);
  fields.element.insertBefore(periodBox, fields.element.children[2] ?? null);

  const downloads = new DownloadBar(Tab, [['CSV', 'CSV'], ['MD', 'Markdown'], ['XLSX', 'Excel (.xlsx)'],
                                          ['PNG', '曲线 PNG'], ['SVG', '曲线 SVG']]);
  const title = document.createElement('h3');
  title.className = 'tables-title';
  title.dataset.testid = `${Tab}-Title`;
  const view = new TableView(Tab, library.tableDurationHeading);
  const chartBox = document.createElement('div');
  chartBox.className = 'tables-chart';
  chartBox.dataset.testid = `${Tab}-Chart`;
  const results = document.createElement('div');
  results.className = 'tables-results';
  results.append(view.element, chartBox);
  section.element.append(fields.element, downloads.element, title, results, view.notes);
  const chart = createChart(chartBox);

  let offered: PeriodEntry[] = [];
  const unticked = new Set<number>(); // fixed periods the user unticked
  let shown: CalculationTable | null = null;
  let texts: TableTexts | null = null;

  function fillMethods(): void {
    const chosen = methodBox.value;
    const methods = library.districtMethods(districtBox.selectedIndex);
    methodBox.replaceChildren(...methods.map((method) => new Option(method.label, method.name)));
    methodBox.value = methods.some((method) => method.name === chosen) ? chosen : methods[0].name;
  }

  // Most district changes keep the group's periods: the boxes stay.
  function fillPeriods(): void {
    const periods = library.fixedPeriods(districtBox.selectedIndex);
    if (periods.length === offered.length &&
        periods.every((entry, i) => entry.period === offered[i].period))
      return;
    offered = periods;
    periodTicks.replaceChildren(...periods.map((entry) => {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = !unticked.has(entry.period);
      box.dataset.testid = `${Tab}-Period-${entry.period}`;
      box.addEventListener('change', () => {
        if (box.checked)
          unticked.delete(entry.period);
        else
          unticked.add(entry.period);
        refresh();
      });
      label.append(box, entry.label);
      return label;
    }));
  }

  function refuse(refusal: Refusal): void {
    fields.clearErrors();
    fields.showError(FieldOfRefusal[refusal.field] ?? 'Periods', refusal.message);
  }

  function refresh(): void {
    const ticked = offered.filter((entry) => !unticked.has(entry.period)).map((entry) => entry.period);
    const periods = library.chosenPeriods(ticked, fields.text('Periods').value);
    if ('failure' in periods)
      return refuse(periods.failure);
    const durations = library.typedDurations(fields.text('DurationFrom').value,
                                             fields.text('DurationTo').value,
                                             fields.text('DurationStep').value);
    if ('failure' in durations)
      return refuse(durations.failure);
    const built = library.buildTable(districtBox.selectedIndex, methodBox.value, periods.values,
                                     durations.values);
    if ('failure' in built)
      return refuse(built.failure);
    fields.clearErrors();
    show(built.table);
  }

  function show(table: CalculationTable): void {
    shown?.delete();
    shown = table;
    const tableTexts = { columns: table.columns(), durations: table.durationTexts(), cells: table.cellTexts() };
    texts = tableTexts;
    title.textContent = table.title();
    // The curves first: ECharts measures where its chart sits, which lays the
    // page out; done before the table changes, that costs nothing.
    redraw();
    view.show(table, texts);
    // Named by the district and the method chosen (its Chinese name).
    const parts = [table.district(), '计算图表', methodBox.selectedOptions[0]?.textContent];
    const name = (extension: string) => fileName(parts, extension);
    // The curves as drawn now (linear or log), at the command line's size.
    const picture = () => ({
      option: curvesOption(library, table, tableTexts, logBox.checked, PictureWidth),
      name: (extension: string) =>
        fileName([...parts, '暴雨强度曲线', logBox.checked ? '对数坐标' : ''], extension),
    });
    downloads.ready({
      CSV: () => ({ name: name('csv'), type: 'text/csv;charset=utf-8', content: [Utf8Bom, table.csv()] }),
      MD: () => ({ name: name('md'), type: 'text/markdown;charset=utf-8', content: table.markdown() }),
      XLSX: async () => {
        const { tableWorkbook } = await import('./workbook');
        return { name: name('xlsx'), type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
                 content: await tableWorkbook(table, library.tableDurationHeading, (width) =>
                   curvesOption(library, table, tableTexts, logBox.checked, width)) };
      },
      PNG: async () => {
        const { option, name } = picture();
        return { name: name('png'), type: 'image/png', content: await chartPicture(option, 'png') };
      },
      SVG: async () => {
        const { option, name } = picture();
        return { name: name('svg'), type: 'image/svg+xml', content: await chartPicture(option, 'svg') };
      },
    });
  }

  function redraw(): void {
    if (shown && texts) {
      const option = curvesOption(library, shown, texts, logBox.checked, chart.getWidth());
      chart.setOption(option, { replaceMerge: ['series'] });
      // The axes' bounds as drawn, for whoever checks them against the data.
      const bounds = (axis: unknown) => {
        const { min, max } = axis as { min?: number; max?: number };
        return [min ?? null, max ?? null];
      };
      chartBox.dataset.axes = JSON.stringify({ x: bounds(option.xAxis), y: bounds(option.yAxis) });
    }
  }

  districtBox.addEventListener('change', () => {
    fillMethods();
    fillPeriods();
    refresh();
  });
  methodBox.addEventListener('change', refresh);
  for (const id of ['Periods', 'DurationFrom', 'DurationTo', 'DurationStep'])
    fields.text(id).addEventListener('change', refresh);
  logBox.addEventListener('change', redraw);
  // The legend's rows, and so the room under the plot, follow the width.
  let drawnWidth = 0;
  new ResizeObserver(() => {
    if (chartBox.clientWidth !== drawnWidth) {
      drawnWidth = chartBox.clientWidth;
      chart.resize();
      redraw();
    }
  }).observe(chartBox);

  fillMethods();
  fillPeriods();
  refresh();
  return { element: section.element, firstFocus: districtBox };
}
