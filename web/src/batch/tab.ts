// 批量计算: a CSV file's rows computed as `tavrelon-cli batch` computes them,
// in a worker (worker.ts), with a progress bar; the result's first rows as
// a table, the command line's summary line, and the whole output to save.
// The page does not split CSV or judge a row: the library's decoder, reader
// and row rules run in the worker's WebAssembly; the page only hands over
// the file and the options, and shows what comes back.
import { DownloadBar } from '../tools/download';
import { Fields, type FieldDeclaration } from '../tools/fields';
import { toolSection } from '../tools/section';
import { textTable } from '../tools/texts';
import type { Context, Form } from '../frame';
import type { BatchMethod, BatchOptions } from './bindings';
import { startBatchWorker, type BatchMessage, type BatchRequest } from './worker';

// How the page names the stop option in the library's summary line.
const StopCaption = '“遇错即停”';
// The summary line is the command line's, which names its command first;
// the page is not a command.
const CommandPrefix = 'batch：';
// The output's error column, by the library's names for it (English or
// Chinese header): the last column so named, since the file's own columns
// come first and may be called so too.
const ErrorHeadings = ['error', '错误'];
// A column with a text longer than this is one of sentences.
const SentenceLength = 24;

// tavrelon-cli batch's options, one field each (ψ and F are columns of the
// file, as on the command line), the methods by the library's Chinese
// names. No BOM option: every CSV the page saves has one (tools/download.ts).
function batchFields(methods: readonly BatchMethod[]): FieldDeclaration[] {
  return [
    { id: 'File', label: 'CSV 文件', kind: 'file', accept: '.csv,.txt,text/csv,text/plain' },
    { id: 'Method', label: '没有“方法”列或其为空的行所用的方法', kind: 'choice',
      entries: methods.map((method) => method.label) },
    { id: 'Stop', label: '遇错即停（遇到第一个出错的行即停止，不生成文件）', kind: 'check' },
  ];
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string,
                                                        testId?: string): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  made.className = className;
  if (testId)
    made.dataset.testid = testId;
  return made;
}

// "3.2 MB": how far the reading is.
function megabytes(bytes: number): string {
  return `${(bytes / 1e6).toFixed(1)} MB`;
}

function outputName(input: string): string {
  const dot = input.lastIndexOf('.');
  return `${dot > 0 ? input.slice(0, dot) : input}_结果.csv`;
}

// The output's first records: the header, then the rows, every text as text;
// the first column frozen, and a row with an error marked.
function fillTable(table: HTMLTableElement, records: string[][], rows: number): void {
  const [header = [], ...body] = records;
  textTable(table, header, body);
  table.createCaption().textContent =
    body.length < rows ? `前 ${body.length} 行，共 ${rows} 行` : `共 ${rows} 行`;
  const errorColumn = Math.max(...ErrorHeadings.map((name) => header.lastIndexOf(name)));
  // Columns of sentences (the error, the library's notes, a file's own
  // remarks) wrap, whatever columns there are, so that a laptop's screen
  // holds the whole row.
  const longest = header.map((_, column) => Math.max(0, ...body.map((row) => row[column]?.length ?? 0)));
  for (const line of Array.from(table.rows)) {
    line.cells[0]?.classList.add('frozen-column');
    line.cells[errorColumn]?.classList.add('batch-error');
    longest.forEach((length, column) => {
      if (length > SentenceLength)
        line.cells[column]?.classList.add('batch-sentence');
    });
  }
  for (const heading of Array.from(table.tHead?.rows[0]?.cells ?? []))
    breakBeforeUnit(heading);
  for (const line of Array.from(table.tBodies[0]?.rows ?? [])) {
    if (line.cells[errorColumn]?.textContent) {
      line.classList.add('batch-row-error');
      line.setAttribute('aria-invalid', 'true');
    }
  }
}

// "暴雨强度q（升/秒·公顷）" may wrap before its unit, and only there: each
// part a piece that does not break, put in as text.
function breakBeforeUnit(heading: HTMLTableCellElement): void {
  const text = heading.textContent ?? '';
  const at = text.search(/(?<=.)[（(]/u);
  if (at < 0)
    return;
  heading.replaceChildren(...[text.slice(0, at), text.slice(at)].map((part) => {
    const piece = document.createElement('span');
    piece.className = 'heading-part';
    piece.textContent = part;
    return piece;
  }));
}

// The library's summary without the command's name.
function pageSummary(summary: string): string {
  return summary.startsWith(CommandPrefix) ? summary.slice(CommandPrefix.length) : summary;
}

export function createBatchTab(context: Context): Form {
  const methods = context.library.batchMethods();
  const section = toolSection('Batch', '批量计算');
  const fields = new Fields('Batch', batchFields(methods));
  const fileInput = fields.text('File');
  const method = fields.choice('Method');
  const stop = fields.text('Stop');

  const drop = element('div', 'batch-drop', 'Batch-Drop');
  drop.textContent = '或把 CSV 文件拖放到这里（UTF-8、带 BOM 的 UTF-8 或 GB18030）。文件只在本机读取，不上传。';
  const progressRow = element('div', 'batch-progress');
  const progress = element('progress', '', 'Batch-Progress');
  progress.max = 1;
  progress.value = 0;
  progress.setAttribute('aria-label', '进度');
  const status = element('span', 'batch-status', 'Batch-Status');
  status.setAttribute('aria-live', 'polite');
  progressRow.append(progress, status);
  const downloads = new DownloadBar('Batch', [['CSV', 'CSV']]);
  const summary = element('p', 'batch-summary', 'Batch-Summary');
  const tableBox = element('div', 'batch-table');
  const table = element('table', '', 'Batch-Table');
  tableBox.append(table);
  section.element.append(fields.element, drop, progressRow, downloads.element, summary, tableBox);

  let file: File | null = null;
  // Started with the tab, so that its script and the library are compiled
  // by the time a file is chosen.
  let worker: Worker | null = startBatchWorker();
  let busy = false; // a new run while one goes ends that worker's job

  // What the worker says: how far it is, or what the job gave.
  const answer = (request: BatchRequest, message: BatchMessage) => {
    if (message.kind === 'progress') {
      progress.value = message.total > 0 ? message.done / message.total : 1;
      status.textContent = `正在计算：已读 ${megabytes(message.done)}，共 ${megabytes(message.total)}`;
      return;
    }
    busy = false;
    section.element.dataset.state = 'done';
    if (message.kind === 'failed') {
      status.textContent = '';
      fields.showError('File', message.message);
      return;
    }
    const report = message.report;
    if (report.status === 'Unusable' || report.status === 'ReadFailed' ||
        report.status === 'WriteFailed') {
      // The last good result stays; the sentence says why this file gave none.
      status.textContent = '';
      fields.showError('File', report.status === 'Unusable'
        ? `文件“${request.file.name}”：${report.message}` : report.message);
      return;
    }
    fields.showError('File', null);
    status.textContent = '';
    summary.textContent = pageSummary(report.summary);
    fillTable(table, message.records, report.rows);
    // As with -o, a job stopped at its first bad row leaves no file.
    const output = message.output;
    downloads.ready(report.status === 'Stopped' ? {} : {
      CSV: () => ({ name: outputName(request.file.name), type: 'text/csv', content: output }),
    });
  };

  const run = () => {
    if (!file)
      return;
    const request: BatchRequest = {
      file,
      options: {
        method: methods[method.selectedIndex]?.name ?? 'auto',
        bom: true, // the page's one rule for CSV files
        stopOnError: stop.checked,
        stopCaption: StopCaption,
      } satisfies BatchOptions,
    };
    if (busy || !worker) {
      worker?.terminate();
      worker = startBatchWorker();
    }
    const started = worker;
    started.onmessage = (event: MessageEvent<BatchMessage>) => {
      if (worker === started)
        answer(request, event.data);
    };
    started.onerror = (event) => {
      event.preventDefault();
      if (worker === started)
        answer(request, { kind: 'failed', message: event.message });
    };
    busy = true;
    section.element.dataset.state = 'running';
    progress.value = 0;
    status.textContent = `正在读取“${file.name}”……`;
    started.postMessage(request);
  };

  const choose = (chosen: File | undefined) => {
    if (!chosen)
      return;
    file = chosen;
    run();
  };
  fileInput.addEventListener('change', () => choose(fileInput.files?.[0]));
  for (const option of [method, stop])
    option.addEventListener('change', run);
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('batch-drop-over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('batch-drop-over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('batch-drop-over');
    choose(event.dataTransfer?.files[0]);
  });

  return { element: section.element, firstFocus: section.heading };
}
