// The gauge record as the library shows it: the stretch around its heaviest
// windows, as bars of depth on a time axis; a long record's steps are summed
// into bars few enough to draw, and gaps in the record stay gaps.
import { ChartFont, createChart, type Chart } from '../tools/chart';
import type { Library } from '../library';
import type { RecordBars } from './bindings';

export class RecordChart {
  readonly element: HTMLElement;
  private chart: Chart | null = null;

  constructor(private readonly library: Library) {
    this.element = document.createElement('div');
    this.element.className = 'tool-chart';
    this.element.dataset.testid = 'Period-Chart';
  }

  show(bars: RecordBars): void {
    this.chart ??= createChart(this.element);
    const time = (seconds: number) => this.library.timestampText(seconds);
    const depth = (value: number) => this.library.formatThreeDecimals(value);
    // ECharts' time axis counts milliseconds; in UTC, its ticks fall on round
    // times of the record's own clock.
    const ms = (seconds: number) => seconds * 1000;
    const data = bars.depths.map((value, k) =>
      [ms((bars.starts[k] + bars.ends[k]) / 2), value, bars.starts[k], bars.ends[k]]);
    this.chart.setOption({
      textStyle: { fontFamily: ChartFont },
      animation: false,
      useUTC: true,
      grid: { left: 56, right: 32, top: 32, bottom: 56 },
      tooltip: {
        trigger: 'item',
        formatter: (item: { value: number[] }) =>
          `${time(item.value[2])} 至 ${time(item.value[3])}：${depth(item.value[1])} 毫米`,
      },
      xAxis: {
        type: 'time', min: ms(bars.from), max: ms(bars.to), name: '时间', nameLocation: 'middle',
        nameGap: 32, splitNumber: 4,
        axisLabel: { formatter: (value: number) => time(value / 1000), hideOverlap: true },
      },
      yAxis: { type: 'value', name: '雨量（毫米）', nameTextStyle: { align: 'left' } },
      series: [{
        name: '雨量', type: 'bar', barWidth: '80%', data, encode: { x: 0, y: 1 },
        itemStyle: { color: this.library.seriesStyle?.(0).colour },
      }],
    }, { notMerge: true });
  }
}
