// Charts with Apache ECharts, only the parts the tabs use (tree-shaken):
// lines and bars on a grid, with tooltip, legend and title, drawn as SVG
// so that what is saved is what is shown.
import { BarChart, LineChart } from 'echarts/charts';
import {
  GridComponent, LegendComponent, MarkPointComponent, TitleComponent, TooltipComponent,
} from 'echarts/components';
import * as echarts from 'echarts/core';
import { SVGRenderer } from 'echarts/renderers';
import { MadeBy } from './download';

echarts.use([LineChart, BarChart, GridComponent, LegendComponent, MarkPointComponent,
             TitleComponent, TooltipComponent, SVGRenderer]);

export type Chart = echarts.ECharts;
export type ChartOption = echarts.EChartsCoreOption;

// The desktop charts' fonts, so Chinese reads the same in the page; quoted
// with single quotes, as ECharts writes them into SVG attributes unescaped.
export const ChartFont =
  "'Microsoft YaHei', 'PingFang SC', 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', sans-serif";

// The size every saved picture is drawn at, whatever the screen: the
// command line's (writers::DefaultPictureSize).
export const PictureWidth = 960;
export const PictureHeight = 640;

// Every chart's defaults, given as ECharts' theme so that no tab can leave
// them out: a tooltip kept inside the chart (on a phone it would otherwise
// run off the screen's left edge), its lines wrapped to the chart's width.
const PageTheme = {
  tooltip: {
    confine: true,
    extraCssText: 'max-width: calc(100vw - 48px); white-space: normal; overflow-wrap: anywhere;',
  },
};

// A chart in container, redrawn at the container's size whenever it changes
// (not when the observer first reports the size the chart was made at: a
// second drawing of the first frame).
export function createChart(container: HTMLElement): Chart {
  const chart = echarts.init(container, PageTheme, { renderer: 'svg' });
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

// A log axis's range as the command line's pictures take it
// (charts/ticks.cpp, NiceLogRange): from the largest 1, 2 or 5 times a power
// of ten at or below the data's least value to the smallest at or above its
// greatest; values that are not positive are not drawn on a log axis.
export function logAxisRange(values: Iterable<number>): { min: number; max: number } | null {
  let least = Infinity;
  let greatest = -Infinity;
  for (const value of values) {
    if (value > 0 && Number.isFinite(value)) {
      least = Math.min(least, value);
      greatest = Math.max(greatest, value);
    }
  }
  if (least > greatest)
    return null;
  const slack = 1e-9;
  const decade = (value: number) => Math.floor(Math.log10(value) + slack);
  const mantissas = [1, 2, 5];
  const low = decade(least);
  let min = 10 ** low;
  for (const mantissa of mantissas) {
    if (mantissa * 10 ** low <= least * (1 + slack))
      min = mantissa * 10 ** low;
  }
  const high = decade(greatest);
  let max = 10 ** (high + 1);
  for (const mantissa of [...mantissas].reverse()) {
    if (mantissa * 10 ** high >= greatest * (1 - slack))
      max = mantissa * 10 ** high;
  }
  // One value alone: a decade either side, as the command line widens it.
  return max > min ? { min, max } : { min: min / 10, max: max * 10 };
}

// What made the picture, in the SVG's <desc> as the command line's.
function describedSvg(svg: string): string {
  return svg.replace(/<svg\b[^>]*>/, (opening) => `${opening}<desc>${MadeBy}</desc>`);
}

// A chart drawn apart from the page, on white, at a size of its own, as an
// SVG document: a saved picture that does not depend on the screen it was
// saved from.
export function optionSvg(option: ChartOption, width: number, height: number): string {
  const chart = echarts.init(null, PageTheme, { renderer: 'svg', ssr: true, width, height });
  try {
    chart.setOption({ ...option, backgroundColor: '#fff' });
    return describedSvg(chart.renderToSVGString());
  } finally {
    chart.dispose();
  }
}

// An SVG document drawn into a PNG of its size: through a data: URL, the
// only kind of image the page's security policy allows.
async function svgPng(svg: string, width: number, height: number): Promise<Blob> {
  const image = new Image();
  image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context)
    throw new Error('no 2d canvas');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  return new Promise((resolve, reject) => canvas.toBlob(
    (blob) => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png'));
}

// The one routine every saved chart picture is made by (and the tables'
// workbook may take the curves' PNG from): the option drawn off-screen at
// width × height, the command line's 960 × 640 unless told, as an SVG
// document (text) or a PNG image.
export function chartPicture(option: ChartOption, format: 'svg', width?: number,
                             height?: number): Promise<string>;
export function chartPicture(option: ChartOption, format: 'png', width?: number,
                             height?: number): Promise<Blob>;
export async function chartPicture(option: ChartOption, format: 'svg' | 'png',
                                   width = PictureWidth, height = PictureHeight):
  Promise<string | Blob> {
  const svg = optionSvg(option, width, height);
  return format === 'svg' ? svg : svgPng(svg, width, height);
}

// A chart on the page saved as a picture: what it shows, drawn again at the
// pictures' size (its option as ECharts holds it).
export function chartSvg(chart: Chart): string {
  return optionSvg(chart.getOption(), PictureWidth, PictureHeight);
}

export function chartPng(chart: Chart): Promise<Blob> {
  return chartPicture(chart.getOption(), 'png');
}
