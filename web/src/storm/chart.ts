// The hyetograph: a bar per step (mean intensity, mm/h) and the cumulative
// depth as a line on its own axis, as the desktop's storm chart draws them.
import { ChartFont, chartPicture, createChart, type Chart, type ChartOption } from '../tools/chart';
import type { Library } from '../library';
import type { StormSteps } from './bindings';

export class StormChart {
  readonly element: HTMLElement;
  private chart: Chart | null = null;
  private steps: StormSteps | null = null;

  constructor(private readonly library: Library) {
    this.element = document.createElement('div');
    this.element.className = 'tool-chart';
    this.element.dataset.testid = 'Storm-Chart';
  }

  show(steps: StormSteps): void {
    // ECharts measures its container: made once the tab is in the page.
    this.chart ??= createChart(this.element);
    this.steps = steps;
    this.chart.setOption(this.option(steps), { notMerge: true });
  }

  // The storm shown, drawn at the command line's picture size under its
  // title (the tab's read-outs say on screen what the title says).
  picture(format: 'svg', title: string): Promise<string>;
  picture(format: 'png', title: string): Promise<Blob>;
  picture(format: 'svg' | 'png', title: string): Promise<string | Blob> {
    if (!this.steps)
      return Promise.reject(new Error('no storm'));
    const option = {
      ...this.option(this.steps),
      title: { text: title, left: 'center', top: 8, textStyle: { fontSize: 16 } },
      grid: { left: 64, right: 72, top: 72, bottom: 80 },
    };
    return format === 'svg' ? chartPicture(option, 'svg') : chartPicture(option, 'png');
  }

  private option(steps: StormSteps): ChartOption {
    const decimals = (value: number) => this.library.formatThreeDecimals(value);
    const minutes = (value: number) => this.library.numberText(value);
    const colour = (index: number) => this.library.seriesStyle?.(index).colour;
    const bars = steps.start.map((start, k) =>
      [(start + steps.end[k]) / 2, steps.millimetresPerHour[k], start, steps.end[k]]);
    const cumulative = [[0, 0], ...steps.end.map((end, k) => [end, steps.cumulative[k]])];
    const duration = steps.end[steps.end.length - 1];
    return {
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
    };
  }
}
