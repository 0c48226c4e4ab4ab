// 管渠设计: a storm sewer network's 雨水管渠水力计算表 and longitudinal
// profile, as tavrelon-cli pipes makes them. The library reads the file,
// reads and checks the settings, designs every segment, builds the profile
// and writes the CSV and the SWMM model, all in the tab's worker
// (worker.ts); the tab hands over the file and the settings' texts, and
// shows what comes back.
import type { Context, Form } from '../frame';
import { DownloadBar, fileName as makeName, periodPart, Utf8Bom } from '../tools/download';
import { Fields, type FieldDeclaration } from '../tools/fields';
import { toolSection } from '../tools/section';
import { lineList } from '../tools/texts';
import type { ProfileResult, SewerDesigned, SewerRow, SewerSettingsInfo } from './bindings';
import { ProfileChart } from './chart';
import { DesignTable } from './table';
import { PipesClient, type PipesAnswer, type PipesDesign, type PipesProgress } from './worker';

const Tab = 'Pipes';
// The settings typed as numbers.
const NumberIds = ['Period', 'T1', 'Roughness', 'MinVelocity', 'MaxVelocity', 'Cover',
                   'LeastDiameter'] as const;
// How the district box says "each row's own 地区".
const RowsOwnDistrict = '按各行的“地区”列';

// tavrelon-cli pipes' settings, in its order, each named as the library's
// sentences name it and holding the library's default; the least slope and
// the diameter series keep theirs, as when the command line is not given them.
function settingFields(info: SewerSettingsInfo): FieldDeclaration[] {
  const label = (id: string) => info.labels[id];
  const declared: FieldDeclaration[] = [
    { id: 'File', label: '管段表 CSV 文件', kind: 'file', accept: '.csv,.txt,text/csv,text/plain' },
    { id: 'District', label: label('District'), kind: 'choice',
      entries: [RowsOwnDistrict, ...info.districts] },
    { id: 'Period', label: label('Period'), kind: 'text', unit: '年', placeholder: '必填' },
    { id: 'T1', label: label('T1'), kind: 'text', unit: '分钟' },
    { id: 'Roughness', label: label('Roughness'), kind: 'text' },
    { id: 'MinVelocity', label: label('MinVelocity'), kind: 'text', unit: '米/秒' },
    { id: 'MaxVelocity', label: label('MaxVelocity'), kind: 'text', unit: '米/秒' },
    { id: 'Cover', label: label('Cover'), kind: 'text', unit: '米' },
    { id: 'LeastDiameter', label: label('LeastDiameter'), kind: 'text', unit: '毫米' },
  ];
  return declared.map((field) => ({ ...field, value: info.values[field.id] }));
}

// What the results are looked at by: the path drawn and the rows shown.
const ViewFields: readonly FieldDeclaration[] = [
  { id: 'Path', label: '纵断面：起点检查井', kind: 'choice' },
  { id: 'Rows', label: '显示', kind: 'choice' },
];

// The page of rows shown at once: a table of 10⁴ rows would take the page
// seconds to lay out, and even 100 rows of 31 cells a tenth of one.
const PageRows = 50;
// Sentences of the rows not designed listed above the table.
const ListedFaults = 20;
// Entries put in the path box at once, between frames.
const HeadsAtOnce = 1000;
// The longest path, in the path box.
const LongestPath = '最长的一条路径';

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string,
                                                        testId?: string): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  made.className = className;
  if (testId)
    made.dataset.testid = `${Tab}-${testId}`;
  return made;
}

function range(from: number, to: number): number[] {
  return Array.from({ length: Math.max(0, to - from) }, (_, k) => from + k);
}

function baseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// A group of rows the table shows at once: a page of all, or of those not designed.
interface RowView {
  label: string;
  rows: number[];
}

function rowViews(designed: SewerDesigned): RowView[] {
  const views: RowView[] = [];
  const pages = (rows: number[], label: (from: number, to: number) => string) => {
    for (let at = 0; at < rows.length; at += PageRows) {
      const to = Math.min(rows.length, at + PageRows);
      views.push({ label: label(at + 1, to), rows: rows.slice(at, to) });
    }
  };
  pages(range(0, designed.segments), (from, to) =>
    (designed.segments <= PageRows ? `全部 ${designed.segments} 段` : `第 ${from}–${to} 段`));
  const faults = Array.from(designed.faults);
  pages(faults, (from, to) => (faults.length <= PageRows
    ? `未能设计的 ${faults.length} 段` : `未能设计的第 ${from}–${to} 段`));
  return views;
}

export function createPipesTab(context: Context): Form {
  const { library } = context;
  const info = library.sewerSettings();
  const section = toolSection(Tab, '管渠设计');
  const fields = new Fields(Tab, settingFields(info));
  fields.element.classList.add('pipes-settings');
  const fileInput = fields.text('File');

  const note = element('p', 'tool-note');
  const columnNames = (required: boolean) => info.fileColumns
    .filter((column) => column.required === required)
    .map((column) => column.names.join('/')).join('、');
  note.textContent = `管段表每行一个管段，列按表头找，次序不限：${columnNames(true)}；` +
    `可选 ${columnNames(false)}。文件（UTF-8 或 GB18030）只在本机读取，不上传。`;
  const progressRow = element('div', 'batch-progress pipes-progress');
  progressRow.hidden = true;
  const progress = element('progress', '', 'Progress');
  progress.max = 1;
  progress.value = 0;
  progress.setAttribute('aria-label', '进度');
  const status = element('span', 'batch-status', 'Status');
  status.setAttribute('aria-live', 'polite');
  progressRow.append(progress, status);
  const downloads = new DownloadBar(Tab, [['CSV', 'CSV'], ['XLSX', 'Excel (.xlsx)'],
                                          ['INP', 'SWMM (.inp)'], ['PNG', '纵断面 PNG'], ['SVG', '纵断面 SVG']]);
  const summary = element('p', 'tool-summary', 'Summary');
  summary.setAttribute('aria-live', 'polite');
  const faults = element('ul', 'tool-faults', 'Faults');

  const views = new Fields(Tab, ViewFields);
  const pathBox = views.choice('Path');
  const rowsBox = views.choice('Rows');
  const rowsField = rowsBox.parentElement as HTMLElement;
  const results = element('div', 'pipes-results');
  results.hidden = true;
  const chart = new ProfileChart(library, `${Tab}-Profile`);
  const table = new DesignTable(`${Tab}-Table`);
  results.append(views.element, chart.element, table.element);
  // The bar under the downloads: shown when a field's change designs again,
  // it must not move the button the pointer is on.
  section.element.append(fields.element, note, downloads.element, progressRow, summary, faults,
                         results);

  let file: (File & { name: string }) | null = null;
  let fileVersion = 0;
  let edited = false; // P stands empty until the user first types or chooses a file
  let shown: { designed: SewerDesigned; views: RowView[]; fileName: string;
               district: string | null } | null = null;

  const client = new PipesClient((told: PipesProgress) => {
    progressRow.hidden = false;
    if (told.stage === 'reading') {
      progress.value = told.total > 0 ? told.done / told.total : 1;
      status.textContent = `正在读取：已读 ${(told.done / 1e6).toFixed(1)} MB，共 ${(told.total / 1e6).toFixed(1)} MB`;
    } else {
      progress.value = 1;
      status.textContent = '正在设计……';
    }
  });

  const settingTexts = (): Record<string, string> => {
    const district = fields.choice('District').selectedIndex;
    return {
      District: district > 0 ? info.districts[district - 1] : '',
      ...Object.fromEntries(NumberIds.map((id) => [id, fields.text(id).value])),
    };
  };

  // The library's sentence beside the setting it concerns; true when none.
  const checkSettings = (): boolean => {
    fields.clearErrors();
    const refused = library.checkSewerSettings(settingTexts());
    if (refused && edited)
      fields.showError(refused.failure.control, refused.failure.message);
    return refused === null;
  };

  const failed = (answer: Extract<PipesAnswer, { kind: 'failed' }>) => {
    progressRow.hidden = true;
    section.element.dataset.state = 'done';
    // The last good result stays; the sentence says why this one gave none.
    const message = answer.control === 'File' && file
      ? `文件“${file.name}”：${answer.message}` : answer.message;
    fields.showError(answer.control, message);
  };

  // The file and settings of the design asked for last: leaving a field
  // unchanged asks for nothing.
  let asked = '';
  const design = async () => {
    if (!file || !checkSettings())
      return;
    const settings = settingTexts();
    const key = JSON.stringify([fileVersion, settings]);
    if (key === asked)
      return;
    asked = key;
    const chosen = file;
    section.element.dataset.state = 'running';
    progress.value = 0;
    status.textContent = `正在读取“${chosen.name}”……`;
    progressRow.hidden = false;
    const answer = await client.ask({
      kind: 'design', file: chosen, fileVersion, settings,
      rows: range(0, PageRows),
    });
    if (answer === null) // a later design took its place
      return;
    if (answer.kind === 'failed')
      return failed(answer);
    if (answer.kind === 'design')
      show(answer.design, chosen.name);
  };

  const show = (result: PipesDesign, fileName: string) => {
    const { designed } = result;
    const district = settingTexts().District || null;
    shown = { designed, views: rowViews(designed), fileName, district };
    progressRow.hidden = true;
    summary.textContent = designed.summary;
    results.hidden = false;
    // The profile first: ECharts measures where its chart sits, which lays
    // the page out; done before the table and the boxes grow, that costs little.
    pathBox.replaceChildren(new Option(LongestPath, ''));
    showProfile(result.profile);
    rowsBox.replaceChildren(...shown.views.map((view) => new Option(view.label)));
    // One group of rows needs no choice.
    rowsField.hidden = shown.views.length < 2;
    showRows(shown.views[0], JSON.parse(result.rows) as SewerRow[]);
    void listFaults(designed);
    void fillHeads(shown);

    // The district chosen (none: each row's own), the network's file and P
    // as typed; the profile adds the manhole its path starts from.
    const parts = [district, baseName(fileName), periodPart(fields.text('Period').value), '管渠设计'];
    const name = (extension: string) => makeName(parts, extension);
    const profileName = (extension: string) =>
      makeName([...parts, '纵断面', pathBox.value], extension);
    const allDesigned = designed.designed === designed.segments;
    downloads.ready({
      CSV: async () => ({ name: name('csv'), type: 'text/csv;charset=utf-8',
                          content: [Utf8Bom, await writtenFile('csv')] }),
      XLSX: async () => {
        const { sewerWorkbook } = await import('./workbook');
        const rows = await askRows(range(0, designed.segments));
        return { name: name('xlsx'),
                 type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
                 content: await sewerWorkbook(designed, info.columns, rows, district) };
      },
      // As --inp, only for a network whose every segment is designed.
      ...(allDesigned ? {
        INP: async () => ({ name: name('inp'), type: 'text/plain', content: await writtenFile('swmm') }),
      } : {}),
      PNG: async () => ({ name: profileName('png'), type: 'image/png', content: await chart.picture('png') }),
      SVG: async () => ({ name: profileName('svg'), type: 'image/svg+xml',
                          content: await chart.picture('svg') }),
    });
    section.element.dataset.state = 'done';
  };

  const writtenFile = async (format: 'csv' | 'swmm'): Promise<Uint8Array> => {
    const answer = await client.ask({ kind: 'file', format });
    return answer?.kind === 'file' && answer.bytes ? answer.bytes : new Uint8Array(0);
  };

  const askRows = async (rows: number[]): Promise<SewerRow[]> => {
    const answer = await client.ask({ kind: 'rows', rows });
    return answer?.kind === 'rows' ? JSON.parse(answer.rows) as SewerRow[] : [];
  };

  const showRows = (view: RowView | undefined, rows: SewerRow[]) => {
    if (!shown || !view) {
      table.clear();
      return;
    }
    const { designed } = shown;
    table.show({ header: designed.header, columns: info.columns,
                 segmentColumn: designed.segmentColumn }, rows, view.label);
  };

  // Thousands of heads: their entries once the result is on screen, a
  // thousand at a time, so the page answers meanwhile.
  const fillHeads = async (result: NonNullable<typeof shown>) => {
    const { heads } = result.designed;
    for (let at = 0; at < heads.length; at += HeadsAtOnce) {
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      if (shown !== result)
        return;
      pathBox.append(...heads.slice(at, at + HeadsAtOnce).map((head) => new Option(head, head)));
    }
  };

  const listFaults = async (designed: SewerDesigned) => {
    const first = Array.from(designed.faults.subarray(0, ListedFaults));
    const rows = first.length ? await askRows(first) : [];
    if (shown?.designed !== designed)
      return;
    const sentences = rows.map(([, , texts]) => texts[texts.length - 1]);
    if (designed.faults.length > ListedFaults)
      sentences.push(`…… 共 ${designed.faults.length} 段未能设计，见下表。`);
    lineList(faults, sentences);
  };

  const showProfile = (result: ProfileResult) => {
    views.showError('Path', null);
    if (result.failure) {
      chart.show(null);
      views.showError('Path', result.failure.message);
      return;
    }
    chart.show(result.profile);
  };

  fileInput.addEventListener('change', () => {
    const chosen = fileInput.files?.[0];
    if (!chosen)
      return;
    file = chosen;
    ++fileVersion;
    edited = true;
    void design();
  });
  fields.element.addEventListener('input', (event) => {
    if (event.target === fileInput)
      return;
    edited = true;
    checkSettings();
  });
  // A setting's change designs again (a number when its field is left).
  fields.element.addEventListener('change', (event) => {
    if (event.target !== fileInput)
      void design();
  });
  pathBox.addEventListener('change', async () => {
    const from = pathBox.value;
    const answer = await client.ask({ kind: 'profile', from });
    if (answer?.kind === 'profile' && pathBox.value === from)
      showProfile(answer.profile);
  });
  rowsBox.addEventListener('change', async () => {
    const view = shown?.views[rowsBox.selectedIndex];
    if (!view)
      return;
    const rows = await askRows(view.rows);
    if (shown?.views[rowsBox.selectedIndex] === view)
      showRows(view, rows);
  });

  setTimeout(() => chart.warmUp(), 0);
  return { element: section.element, firstFocus: section.heading };
}
