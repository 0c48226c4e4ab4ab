// 公式与图表对照: a published series that differs from the single-period
// formula beside the formula, with their difference in 升/秒·公顷 and in per
// cent, its largest value, a chart and the library's CSV — as the companion
// window's comparison tab shows them.
import { chartPng, chartSvg, ChartFont, createChart, lineSeries } from '../tools/chart';
import { DownloadBar, Utf8Bom } from '../tools/download';
import { Fields } from '../tools/fields';
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';
import type { Comparison, TablesBindings } from './bindings';

const Tab = 'Compare';
// The difference's columns in the rows' texts.
const DifferenceColumns = [3, 4];

export function createCompareTab(context: Context): Form {
  const library: TablesBindings = context.library;
  const section = toolSection(Tab, '公式与图表对照');
  const fields = new Fields(Tab, [
    { id: 'Series', label: '对照：', kind: 'choice', entries: library.differingSeries() },
  ]);
  const seriesBox = fields.choice('Series');
  const explanation = document.createElement('p');
  explanation.textContent = '公布的计算图表中，以下几列的数值与单一重现期公式的计算值不同。' +
    '这里把两者并列，并给出差值及其最大值。';
  const downloads = new DownloadBar(Tab, [['CSV', 'CSV'], ['PNG', '图 PNG'], ['SVG', '图 SVG']]);
  const title = document.createElement('h3');
  title.dataset.testid = `${Tab}-Title`;
  const largest = document.createElement('p');
  largest.dataset.testid = `${Tab}-Largest`;
  const tableBox = document.createElement('div');
  tableBox.className = 'tables-table compare-table';
  tableBox.tabIndex = 0;
  const table = document.createElement('table');
  table.dataset.testid = `${Tab}-Table`;
  tableBox.append(table);
  const chartBox = document.createElement('div');
  chartBox.className = 'tables-chart';
  chartBox.dataset.testid = `${Tab}-Chart`;
  const results = document.createElement('div');
  results.className = 'tables-results compare-results';
  results.append(tableBox, chartBox);
  const source = document.createElement('p');
  source.className = 'tables-notes';
  source.dataset.testid = `${Tab}-Source`;
  section.element.append(fields.element, explanation, downloads.element, title, largest, results, source);
  const chart = createChart(chartBox);

  function refresh(): void {
    const comparison = library.compareWithFormula(seriesBox.selectedIndex);
    if ('failure' in comparison) {
      // Never for the library's four series; said rather than hidden.
      fields.showError('Series', comparison.failure.message);
      downloads.ready();
      return;
    }
    fields.clearErrors();
    title.textContent = comparison.title;
    largest.textContent = comparison.largest;
    source.textContent = comparison.source;
    showTable(comparison);
    chart.setOption(comparisonOption(library, comparison, chart.getWidth()), { notMerge: true });
    const name = `${seriesBox.selectedOptions[0]?.textContent ?? ''}_公式与图表对照`;
    downloads.ready({
      CSV: () => ({ name: `${name}.csv`, type: 'text/csv;charset=utf-8', content: [Utf8Bom, comparison.csv] }),
      PNG: async () => ({ name: `${name}.png`, type: 'image/png', content: await chartPng(chart) }),
      SVG: () => ({ name: `${name}.svg`, type: 'image/svg+xml', content: chartSvg(chart) }),
    });
  }

  function showTable(comparison: Comparison): void {
    const head = document.createElement('tr');
    head.append(...comparison.headings.map((text) => textCell('th', text)));
    // The 历时 column stays in view while the table scrolls sideways.
    head.firstElementChild?.classList.add('frozen-column');
    const rows = comparison.rows.map((row, index) => {
      const line = document.createElement('tr');
      line.append(...row.texts.map((text, column) => textCell(column ? 'td' : 'th', text)));
      line.firstElementChild?.classList.add('frozen-column');
      if (index === comparison.largestRow)
        line.className = 'largest';
      return line;
    });
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    tbody.append(...rows);
    table.replaceChildren(thead, tbody);
    table.style.setProperty('--columns', String(comparison.headings.length - 1));
  }

  seriesBox.addEventListener('change', refresh);
  // The title's lines and the legend's rows follow the width.
  let drawnWidth = 0;
  new ResizeObserver(() => {
    if (chartBox.clientWidth !== drawnWidth) {
      drawnWidth = chartBox.clientWidth;
      chart.resize();
      refresh();
    }
  }).observe(chartBox);
  refresh();
  return { element: section.element, firstFocus: seriesBox };
}

function textCell(kind: 'th' | 'td', text: string): HTMLElement {
  const element = document.createElement(kind);
  element.textContent = text;
  return element;
}

// The two curves on the left axis, the difference on the right, each in the
// desktop's first styles.
function comparisonOption(library: TablesBindings, comparison: Comparison, width: number) {
  const [durationHeading, publishedHeading, formulaHeading, differenceHeading] = comparison.headings;
  const every = Math.max(1, Math.ceil(comparison.rows.length / 8));
  type Value = 'published' | 'formula' | 'difference';
  const line = (index: number, name: string, value: Value, axis: number) => ({
    ...lineSeries(library.seriesStyle(index), library.seriesLineWidth, library.seriesMarkerSize,
                  comparison.rows.map((row): [number, number] => [row.duration, row[value]]),
                  every, Math.floor((every * (index + 0.5)) / 3)),
    name,
    yAxisIndex: axis,
  });
  const readOut = (params: { dataIndex: number }[]): HTMLElement => {
    const box = document.createElement('div');
    const row = comparison.rows[params[0]?.dataIndex ?? 0];
    comparison.headings.forEach((heading, column) => {
      const entry = document.createElement('div');
      entry.textContent = `${heading}：${row.texts[column]}`;
      if (DifferenceColumns.includes(column))
        entry.style.fontWeight = 'bold';
      box.append(entry);
    });
    return box;
  };
  return {
    animation: false,
    textStyle: { fontFamily: ChartFont },
    title: {
      text: comparison.title, left: 'center',
      textStyle: { fontSize: 15, width: Math.max(100, width - 24), overflow: 'break' },
    },
    legend: { bottom: 0, itemWidth: 40 },
    grid: { left: 64, right: 72, top: width < 560 ? 72 : 48, bottom: width < 560 ? 96 : 72 },
    tooltip: { trigger: 'axis', formatter: readOut },
    xAxis: { type: 'value', name: durationHeading, nameLocation: 'middle', nameGap: 28, min: 0 },
    yAxis: [
      { type: 'value', name: '暴雨强度 q（升/秒·公顷）', nameLocation: 'middle', nameGap: 44, scale: true },
      { type: 'value', name: differenceHeading, nameLocation: 'middle', nameGap: 48, splitLine: { show: false } },
    ],
    series: [
      line(0, publishedHeading, 'published', 0),
      line(1, formulaHeading, 'formula', 0),
      line(2, differenceHeading, 'difference', 1),
    ],
  };
}
