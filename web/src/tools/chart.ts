// Charts with Apache ECharts, only the parts the tabs use (tree-shaken):
// lines and bars on a grid, with tooltip, legend and title, drawn as SVG
// so that what is saved is what is shown.
import { BarChart, LineChart } from 'echarts/charts';
import {
  GridComponent, LegendComponent, TitleComponent, TooltipComponent,
} from 'echarts/components';
import * as echarts from 'echarts/core';
import { SVGRenderer } from 'echarts/renderers';

echarts.use([LineChart, BarChart, GridComponent, LegendComponent, TitleComponent,
             TooltipComponent, SVGRenderer]);

export type Chart = echarts.ECharts;
export type ChartOption = echarts.EChartsCoreOption;

// The desktop charts' fonts, so Chinese reads the same in the page.
export const ChartFont =
  '"Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif';

// A chart in container, redrawn at the container's size whenever it changes.
export function createChart(container: HTMLElement): Chart {
  const chart = echarts.init(container, null, { renderer: 'svg' });
  new ResizeObserver(() => chart.resize()).observe(container);
  return chart;
}
