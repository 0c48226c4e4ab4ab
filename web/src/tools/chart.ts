// Charts with Apache ECharts, only the parts the tabs use (tree-shaken):
// lines and bars on a grid, with tooltip, legend and title, drawn as SVG
// so that what is saved is what is shown.
import { BarChart, LineChart } from 'echarts/charts';
import {
  GridComponent, LegendComponent, MarkPointComponent, TitleComponent, TooltipComponent,
} from 'echarts/components';
import * as echarts from 'echarts/core';
import { SVGRenderer } from 'echarts/renderers';

echarts.use([LineChart, BarChart, GridComponent, LegendComponent, MarkPointComponent,
             TitleComponent, TooltipComponent, SVGRenderer]);

export type Chart = echarts.ECharts;
export type ChartOption = echarts.EChartsCoreOption;

// The desktop charts' fonts, so Chinese reads the same in the page; quoted
// with single quotes, as ECharts writes them into SVG attributes unescaped.
export const ChartFont =
  "'Microsoft YaHei', 'PingFang SC', 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', sans-serif";

// A chart in container, redrawn at the container's size whenever it changes
// (not when the observer first reports the size the chart was made at: a
// second drawing of the first frame).
export function createChart(container: HTMLElement): Chart {
  const chart = echarts.init(container, null, { renderer: 'svg' });
  new ResizeObserver(() => {
    if (container.clientWidth !== chart.getWidth() || container.clientHeight !== chart.getHeight())
      chart.resize();
  }).observe(container);
  return chart;
}

// A series' look as the desktop draws it (charts/series_styles.h, as the
// library gives it): colour, dash and gap lengths in line widths (none for a
// solid line), and a marker by ECharts' name of its shape.
export interface SeriesLook {
  colour: string;
  dash: ArrayLike<number>;
  marker: string;
}

// ECharts has no cross among its symbols: the desktop's two strokes as one
// shape.
const CrossSymbol = 'path://M1,0L5,4L9,0L10,1L6,5L10,9L9,10L5,6L1,10L0,9L4,5L0,1Z';

// ECharts' settings of a line series drawn in a look, its points given, with
// a marker on one in every `every`, the first at `offset`, so that
// neighbouring curves do not stack their markers (as the desktop spaces
// them). The markers are marked points: a symbol on every point, even an
// empty one, costs ECharts more than the whole curve.
export function lineSeries(look: SeriesLook, lineWidth: number, markerSize: number,
                           points: [number, number][], every: number, offset: number) {
  const symbol = look.marker === 'cross' ? CrossSymbol : look.marker;
  const marked: { coord: [number, number] }[] = [];
  for (let index = offset; index < points.length; index += every)
    marked.push({ coord: points[index] });
  return {
    type: 'line',
    data: points,
    lineStyle: {
      color: look.colour,
      width: lineWidth,
      type: look.dash.length ? Array.from(look.dash, (length) => length * lineWidth) : 'solid',
      cap: 'butt',
    },
    itemStyle: { color: look.colour },
    symbol, // the legend's
    symbolSize: markerSize,
    showSymbol: false,
    emphasis: { disabled: true },
    markPoint: {
      symbol,
      symbolSize: markerSize,
      silent: true,
      animation: false,
      label: { show: false },
      itemStyle: { color: look.colour },
      data: marked,
    },
  };
}

// The chart as shown, as an SVG document.
export function chartSvg(chart: Chart): string {
  return chart.renderToSVGString();
}

// A chart drawn apart from the page at a size of its own, as an SVG
// document: a saved picture that does not depend on the screen it was
// saved from.
export function optionSvg(option: ChartOption, width: number, height: number): string {
  const chart = echarts.init(null, null, { renderer: 'svg', ssr: true, width, height });
  try {
    chart.setOption(option);
    return chart.renderToSVGString();
  } finally {
    chart.dispose();
  }
}

// The chart as shown, as a PNG image at twice its size on white: its SVG
// drawn on a canvas (a data: URL, which the page's policy allows for images).
export async function chartPng(chart: Chart): Promise<Blob> {
  const scale = 2;
  const image = new Image();
  image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(chartSvg(chart));
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = chart.getWidth() * scale;
  canvas.height = chart.getHeight() * scale;
  const context = canvas.getContext('2d');
  if (!context)
    throw new Error('no 2d canvas');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return new Promise((resolve, reject) => canvas.toBlob(
    (blob) => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png'));
}
