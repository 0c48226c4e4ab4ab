// The longitudinal profile (纵断面图) of one path, as the command line's
// picture shows it: the ground line, each pipe's crown and invert, the
// manholes from the ground down to the lowest invert there with their ids
// above, and under the drawing a band of 管径, 坡度 and 管长 under each pipe.
// Every level, length and text is the library's (design::BuildSewerProfile
// and the table's texts); the page only places them.
import type { Library } from '../library';
import {
  ChartFont, chartPicture, createChart, optionSvg, type Chart, type ChartOption,
} from '../tools/chart';
import type { SewerProfile } from './bindings';

// The band's rows, top to bottom, as the command line's picture heads them.
const BandRows = ['管径（毫米）', '坡度（‰）', '管长（米）'] as const;
const BandRowHeight = 20; // px
const Ink = '#1b1b1b';
const ManholeColour = '#767676';

// A tip's lines, made as text: the ids come from the user's file.
function tip(lines: readonly string[]): HTMLElement {
  const box = document.createElement('div');
  for (const line of lines) {
    const row = document.createElement('div');
    row.textContent = line;
    box.append(row);
  }
  return box;
}

// Two pipes, for warmUp; no design of the library's.
const WarmUpProfile: SewerProfile = {
  title: '',
  stations: [0, 40, 80].map((chainage) => ({ manhole: '', chainage, ground: 10, groundText: '' })),
  pipes: [0, 40].map((from, segment) => ({
    segment, id: '', fromChainage: from, toChainage: from + 40, crownFrom: 9, crownTo: 8.8,
    invertFrom: 8.5, invertTo: 8.3, diameterText: '', slopeText: '', lengthText: '', levelTexts: [],
  })),
};

interface Tipped {
  tip?: string[];
}

export function profileOption(library: Library, profile: SewerProfile, narrow: boolean): ChartOption {
  const { stations, pipes } = profile;
  const pipeColour = library.seriesStyle?.(0).colour;
  const length = stations[stations.length - 1].chainage;
  const bandHeight = BandRows.length * BandRowHeight;
  const left = narrow ? 76 : 88;
  const right = narrow ? 12 : 24;

  // Each manhole a stroke from the ground through the inverts of the pipes
  // that meet there (the lowest of them is where it ends), apart from the
  // next one; its id above it.
  const manholes: unknown[] = [];
  stations.forEach((station, k) => {
    const tipLines = [`检查井 ${station.manhole}`, `地面标高 ${station.groundText} 米`];
    // The ends' ids stand inside the drawing, clear of the axis.
    const align = k === 0 ? 'left' : k === stations.length - 1 ? 'right' : 'center';
    manholes.push({
      value: [station.chainage, station.ground],
      label: { show: true, formatter: station.manhole, align },
      tip: tipLines,
    });
    if (k > 0)
      manholes.push({ value: [station.chainage, pipes[k - 1].invertTo], tip: tipLines });
    if (k < pipes.length)
      manholes.push({ value: [station.chainage, pipes[k].invertFrom], tip: tipLines });
    manholes.push('-');
  });

  const band: unknown[] = [];
  for (const pipe of pipes) {
    const middle = (pipe.fromChainage + pipe.toChainage) / 2;
    const tipLines = [
      `管段 ${pipe.id}`,
      `管径 D ${pipe.diameterText} 毫米，坡度 i ${pipe.slopeText}‰，管长 L ${pipe.lengthText} 米`,
      `管顶标高 ${pipe.levelTexts[0]} → ${pipe.levelTexts[1]} 米`,
      `管内底标高 ${pipe.levelTexts[2]} → ${pipe.levelTexts[3]} 米`,
    ];
    [pipe.diameterText, pipe.slopeText, pipe.lengthText].forEach((text, row) =>
      band.push({ value: [middle, row], label: { formatter: text }, tip: tipLines }));
    band.push('-');
  }

  const ends = (from: keyof SewerProfile['pipes'][number], to: keyof SewerProfile['pipes'][number]) =>
    pipes.flatMap((pipe) => [[pipe.fromChainage, pipe[from] as number],
                             [pipe.toChainage, pipe[to] as number]]);

  return {
    textStyle: { fontFamily: ChartFont },
    animation: false,
    title: {
      text: profile.title, left: 'center', top: 0,
      textStyle: { fontSize: narrow ? 13 : 15, fontWeight: 'bold' },
    },
    legend: { top: narrow ? 22 : 26, itemGap: narrow ? 8 : 16, data: ['地面线', '管顶', '管内底', '检查井'] },
    tooltip: {
      trigger: 'item',
      formatter: (item: { data: Tipped }) => (item.data?.tip ? tip(item.data.tip) : ''),
    },
    grid: [
      { left, right, top: narrow ? 76 : 70, bottom: bandHeight + 44 },
      { left, right, bottom: 8, height: bandHeight },
    ],
    xAxis: [
      {
        gridIndex: 0, type: 'value', min: 0, max: length,
        name: '桩号（米）', nameLocation: 'middle', nameGap: 24,
        splitLine: { show: false },
      },
      { gridIndex: 1, type: 'value', min: 0, max: length, show: false },
    ],
    yAxis: [
      // Room above the ground for the manholes' ids.
      { gridIndex: 0, type: 'value', scale: true, boundaryGap: ['4%', '14%'], name: '标高（米）',
        nameTextStyle: { align: 'right' } },
      {
        gridIndex: 1, type: 'category', inverse: true, data: [...BandRows],
        axisTick: { show: false }, axisLine: { show: false },
        axisLabel: { fontSize: 11, margin: 6 },
        splitLine: { show: true },
      },
    ],
    series: [
      {
        name: '地面线', type: 'line', data: stations.map((station) => [station.chainage, station.ground]),
        showSymbol: false, silent: true, itemStyle: { color: Ink }, lineStyle: { color: Ink, width: 1.6 },
      },
      {
        name: '管顶', type: 'line', data: ends('crownFrom', 'crownTo'), showSymbol: false, silent: true,
        itemStyle: { color: pipeColour }, lineStyle: { color: pipeColour, width: 1.4 },
      },
      {
        name: '管内底', type: 'line', data: ends('invertFrom', 'invertTo'), showSymbol: false, silent: true,
        itemStyle: { color: pipeColour }, lineStyle: { color: pipeColour, width: 1.4, type: [6, 3] },
      },
      {
        name: '检查井', type: 'line', data: manholes,
        symbol: 'rect', symbolSize: [6, 1], connectNulls: false,
        itemStyle: { color: ManholeColour }, lineStyle: { color: ManholeColour, width: 3 },
        label: { show: false, position: 'top', color: Ink, fontSize: narrow ? 11 : 12 },
        labelLayout: { hideOverlap: true },
      },
      {
        name: '管径、坡度、管长', type: 'line', xAxisIndex: 1, yAxisIndex: 1, data: band,
        // Labels are drawn at symbols: a transparent one under each.
        symbol: 'rect', symbolSize: 1, connectNulls: false,
        itemStyle: { color: 'transparent' }, lineStyle: { width: 0 },
        label: { show: true, position: 'inside', color: Ink, fontSize: 11 },
        labelLayout: { hideOverlap: true },
      },
    ],
  };
}

export class ProfileChart {
  readonly element: HTMLElement;
  private chart: Chart | null = null;
  private profile: SewerProfile | null = null;
  private drawnNarrow = false;

  constructor(private readonly library: Library, testId: string) {
    this.element = document.createElement('div');
    this.element.className = 'tool-chart pipes-profile';
    this.element.dataset.testid = testId;
    this.element.hidden = true;
    // A phone turned sideways gets the wide layout's margins and type.
    new ResizeObserver(() => {
      if (this.profile && this.narrow() !== this.drawnNarrow)
        this.draw();
    }).observe(this.element);
  }

  show(profile: SewerProfile | null): void {
    this.profile = profile;
    this.element.hidden = profile === null;
    if (profile)
      this.draw();
  }

  // The browser compiles ECharts' code the first time a chart is drawn:
  // a small profile drawn into nowhere while the user chooses a file keeps
  // that out of the first result.
  warmUp(): void {
    optionSvg(profileOption(this.library, WarmUpProfile, true), 320, 240);
  }

  // The profile shown, drawn at the command line's picture size (its wide
  // layout, whatever the screen).
  picture(format: 'svg'): Promise<string>;
  picture(format: 'png'): Promise<Blob>;
  picture(format: 'svg' | 'png'): Promise<string | Blob> {
    if (!this.profile)
      return Promise.reject(new Error('no profile'));
    const option = profileOption(this.library, this.profile, false);
    return format === 'svg' ? chartPicture(option, 'svg') : chartPicture(option, 'png');
  }

  private draw(): void {
    if (!this.profile)
      return;
    // ECharts measures its container: made once the tab is in the page.
    this.chart ??= createChart(this.element);
    this.drawnNarrow = this.narrow();
    this.chart.setOption(profileOption(this.library, this.profile, this.drawnNarrow),
                         { notMerge: true });
  }

  private narrow(): boolean {
    return this.element.clientWidth < 480;
  }
}
