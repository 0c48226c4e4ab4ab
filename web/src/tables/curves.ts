// The IDF curves of a table as an ECharts option: a line per period in the
// desktop's style for that period, linear or logarithmic axes, and a
// read-out of P, t and q (the table's own texts) under the pointer.
import { ChartFont, lineSeries, logAxisRange, type ChartOption } from '../tools/chart';
import type { CalculationTable, TablesBindings } from './bindings';
import type { TableTexts } from './table_view';

// About as many markers along a curve as the desktop's spacing gives.
const MarkersPerCurve = 8;
// The legend's rows, under the axis's title: each entry about this wide.
const LegendEntryWidth = 100;
const LegendRowHeight = 22;

interface PointerParams {
  seriesIndex: number;
  dataIndex: number;
}

export function curvesOption(library: TablesBindings, table: CalculationTable, shown: TableTexts,
                             logAxes: boolean, width: number): ChartOption {
  const { columns, durations: durationTexts, cells: texts } = shown;
  const durations = table.durations();
  const values = table.cellValues();
  const looks = library.periodStyles(columns.map((column) => column.period));
  const every = Math.max(1, Math.ceil(durations.length / MarkersPerCurve));
  const labels = columns.map((column) => (column.extrapolation ? `${column.label}（外推）` : column.label));

  const series = columns.map((_column, c) => {
    const points: [number, number][] = [];
    for (let row = 0; row < durations.length; ++row)
      points.push([durations[row], values[row * columns.length + c]]);
    return {
      ...lineSeries(looks[c], library.seriesLineWidth, library.seriesMarkerSize, points, every,
                    Math.floor((every * (c + 0.5)) / columns.length)),
      name: labels[c],
    };
  });

  // Built as text nodes: nothing of the table's becomes markup.
  const readOut = (params: PointerParams | PointerParams[]): HTMLElement => {
    const pointed = Array.isArray(params) ? params : [params];
    const box = document.createElement('div');
    if (!pointed.length)
      return box;
    const row = pointed[0].dataIndex;
    const line = (text: string) => {
      const element = document.createElement('div');
      element.textContent = text;
      box.append(element);
    };
    line(`t = ${durationTexts[row]} 分钟`);
    for (const point of pointed)
      line(`P = ${labels[point.seriesIndex]}：q = ${texts[row * columns.length + point.seriesIndex]} 升/秒·公顷`);
    return box;
  };

  const legendRows = Math.ceil(columns.length / Math.max(1, Math.floor(width / LegendEntryWidth)));
  const axis = (name: string) => ({
    type: logAxes ? 'log' : 'value',
    name,
    nameLocation: 'middle',
    nameGap: 32,
    scale: logAxes,
    minorTick: { show: logAxes },
    minorSplitLine: { show: logAxes, lineStyle: { color: '#ececec' } },
    splitLine: { lineStyle: { color: '#d0d0d0' } },
    axisLine: { onZero: false },
  });
  // On log axes the curves fill the plot as in the command line's picture:
  // each axis bounded by the data, not by ECharts' whole decades.
  const bounds = (range: { min: number; max: number } | null) =>
    (logAxes && range ? { min: range.min, max: range.max } : {});
  return {
    animation: false,
    textStyle: { fontFamily: ChartFont },
    title: { text: `${table.district()}暴雨强度曲线`, left: 'center', textStyle: { fontSize: 17 } },
    legend: { bottom: 0, itemWidth: 40, textStyle: { fontSize: 13 } },
    grid: { left: 64, right: 24, top: 48, bottom: 48 + legendRows * LegendRowHeight },
    tooltip: { trigger: 'axis', formatter: readOut, axisPointer: { type: 'line' } },
    xAxis: { ...axis('历时 t（分钟）'), min: logAxes ? undefined : 0, ...bounds(logAxisRange(durations)) },
    yAxis: { ...axis('暴雨强度 q（升/秒·公顷）'), nameGap: 48, ...bounds(logAxisRange(values)) },
    series,
  };
}
