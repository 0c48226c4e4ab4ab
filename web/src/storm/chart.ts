// The hyetograph: a bar per step (mean intensity, mm/h) and the cumulative
// depth as a line on its own axis, as the desktop's storm chart draws them.
import { ChartFont, createChart, type Chart } from '../tools/chart';
import type { Library } from '../library';
import type { StormSteps } from './bindings';

export class StormChart {
  readonly element: HTMLElement;
  private chart: Chart | null = null;

  constructor(private readonly library: Library) {
    this.element = document.createElement('div');
    this.element.className = 'tool-chart';
    this.element.dataset.testid = 'Storm-Chart';
  }

  show(steps: StormSteps): void {
    // ECharts measures its container: made once the tab is in the page.
    this.chart ??= createChart(this.element);
    const decimals = (value: number) => this.library.formatThreeDecimals(value);
    const minutes = (value: number) => this.library.numberText(value);
    const colour = (index: number) => this.library.seriesStyle?.(index).colour;
    const bars = steps.start.map((start, k) =>
      [(start + steps.end[k]) / 2, steps.millimetresPerHour[k], start, steps.end[k]]);
    const cumulative = [[0, 0], ...steps.end.map((end, k) => [end, steps.cumulative[k]])];
    const duration = steps.end[steps.end.length - 1];
    this.chart.setOption({
      textStyle: { fontFamily: ChartFont },
      animation: false,
      grid: { left: 56, right: 64, top: 40, bottom: 72 },
      legend: { bottom: 0, data: ['雨强', '累计雨量'] },
      tooltip: {
        trigger: 'item',
        valueFormatter: (value: unknown) => typeof value === 'number' ? decimals(value) : '',
      },
      xAxis: {
        type: 'value', name: '时间（分钟）', nameLocation: 'middle', nameGap: 28,
        min: 0, max: duration,
      },
      yAxis: [
        { type: 'value', name: '雨强（毫米/小时）', nameTextStyle: { align: 'left' } },
        { type: 'value', name: '累计雨量（毫米）', splitLine: { show: false },
          nameTextStyle: { align: 'right' } },
      ],
      series: [
        {
          name: '雨强', type: 'bar', yAxisIndex: 0, data: bars, barWidth: '80%',
          itemStyle: { color: colour(0) },
          encode: { x: 0, y: 1 },
          tooltip: {
            formatter: (item: { value: number[] }) =>
              `${minutes(item.value[2])}–${minutes(item.value[3])} 分钟：${decimals(item.value[1])} 毫米/小时`,
          },
        },
        {
          name: '累计雨量', type: 'line', yAxisIndex: 1, data: cumulative, showSymbol: false,
          itemStyle: { color: colour(1) }, lineStyle: { color: colour(1) },
          tooltip: {
            formatter: (item: { value: number[] }) =>
              `${minutes(item.value[0])} 分钟：累计 ${decimals(item.value[1])} 毫米`,
          },
        },
      ],
    }, { notMerge: true });
  }
}
