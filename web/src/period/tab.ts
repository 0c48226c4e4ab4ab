// 实测重现期: the return period of one observation, as the command line's
// period, and of a gauge record's heaviest rains, as its event. The library
// reads the record's bytes, finds the maxima and writes the files; the tab
// reads the fields and the file and shows what comes back.
import { fillChoices } from '../controls';
import type { Context, Form } from '../frame';
import { DownloadBar, fileName, Utf8Bom } from '../tools/download';
import { Fields, type FieldDeclaration } from '../tools/fields';
import { toolSection } from '../tools/section';
import type { GaugeRecordResult } from './bindings';
import { RecordChart } from './chart';
import { lineList, textTable } from '../tools/texts';

// What both parts share: the district and whether to extrapolate (the
// command line's DISTRICT and --extrapolate).
const CommonFields: readonly FieldDeclaration[] = [
  { id: 'District', label: '地区', kind: 'choice' },
  { id: 'Extrapolate', label: '超出 0.25～100 年时外推（至多 500 年）', kind: 'check' },
];

// One observation: t and the rain over it in one of the library's units.
const ObservationFields: readonly FieldDeclaration[] = [
  { id: 'Duration', label: '降雨历时 t', kind: 'text', unit: '分钟', value: '60' },
  { id: 'Value', label: '观测值', kind: 'text', placeholder: '如 95.4' },
  { id: 'Unit', label: '单位', kind: 'choice' },
];

// A gauge record: the file, the durations and the step (empty: the
// command line's defaults), and where each reading's depth fell (--label).
// Chinese names only: the library is given the entry's index.
const LabelEntries = ['读数为时段终点的雨量', '读数为时段起点的雨量'];
const RecordFields: readonly FieldDeclaration[] = [
  { id: 'File', label: '雨量记录 CSV', kind: 'file', accept: '.csv,.txt,text/csv,text/plain' },
  { id: 'Durations', label: '历时', kind: 'text', unit: '分钟', wide: true,
    placeholder: '默认：标准历时中步长的整数倍' },
  { id: 'Step', label: '步长', kind: 'text', unit: '分钟', placeholder: '默认：读数间隔' },
  { id: 'Label', label: '读数时刻', kind: 'choice', entries: LabelEntries },
];

type RainEvent = Extract<GaugeRecordResult, { failure: null }>;

// A file's name without its extension.
function baseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function heading(text: string): HTMLElement {
  const element = document.createElement('h3');
  element.textContent = text;
  return element;
}

function output(testId: string, className: string): HTMLElement {
  const element = document.createElement('div');
  element.className = className;
  element.dataset.testid = testId;
  element.setAttribute('aria-live', 'polite');
  return element;
}

export function createPeriodTab(context: Context): Form {
  const { library } = context;
  const section = toolSection('Period', '实测重现期');
  const common = new Fields('Period', CommonFields);
  const observation = new Fields('Period', ObservationFields);
  const record = new Fields('Period', RecordFields);
  fillChoices(common.choice('District'), context.choices.elevenDistricts);
  fillChoices(observation.choice('Unit'), library.observedUnits());
  const district = () => {
    const box = common.choice('District');
    return box.options[box.selectedIndex]?.textContent ?? '';
  };
  const extrapolate = () => common.text('Extrapolate').checked;

  // One observation: the command line's line, then what --explain adds.
  const result = output('Period-Result', 'tool-result');
  const explanation = document.createElement('ol');
  explanation.className = 'tool-lines';
  explanation.dataset.testid = 'Period-Explanation';
  let observationEdited = false;
  const refreshObservation = () => {
    const found = library.returnPeriod(district(), observation.text('Duration').value,
                                       observation.choice('Unit').selectedIndex,
                                       observation.text('Value').value, extrapolate());
    observation.clearErrors();
    common.clearErrors();
    if (found.failure) {
      if (observationEdited) {
        const { control, message } = found.failure;
        (control === 'District' ? common : observation).showError(control, message);
      }
      return;
    }
    result.textContent = `重现期：${found.text} 年`;
    result.dataset.value = found.text;
    lineList(explanation, found.explanation);
  };

  // The record: read again whenever an option changes.
  const downloads = new DownloadBar('Period', [['CSV', 'CSV'], ['MD', 'Markdown']]);
  const summary = output('Period-Record-Summary', 'tool-summary');
  const faults = document.createElement('ul');
  faults.className = 'tool-faults';
  faults.dataset.testid = 'Period-Record-Faults';
  const title = output('Period-Record-Title', 'tool-caption');
  const chart = new RecordChart(library);
  const table = document.createElement('table');
  table.className = 'tool-table';
  table.dataset.testid = 'Period-Table';
  const notes = document.createElement('ol');
  notes.className = 'tool-lines';
  notes.dataset.testid = 'Period-Record-Explanation';
  let bytes: Uint8Array | null = null;
  let recordName = '';
  const refreshRecord = () => {
    if (!bytes)
      return;
    const read = library.readGaugeRecord(district(), bytes, record.text('Durations').value,
                                         record.text('Step').value,
                                         record.choice('Label').selectedIndex, extrapolate());
    record.clearErrors();
    lineList(faults, read.faults);
    if (read.failure) {
      const { control, message } = read.failure;
      (control === 'District' ? common : record).showError(control, message);
      return;
    }
    showEvent(read);
  };
  const showEvent = (event: RainEvent) => {
    summary.textContent = event.summary;
    title.textContent = event.title;
    textTable(table, event.columns, event.rows);
    lineList(notes, event.explanation);
    chart.show(event.bars);
    // The district, the record's file and what was done with it.
    const name = (extension: string) =>
      fileName([district(), baseName(recordName), '实测重现期'], extension);
    downloads.ready({
      CSV: () => ({ name: name('csv'), type: 'text/csv;charset=utf-8', content: [Utf8Bom, event.csv] }),
      MD: () => ({ name: name('md'), type: 'text/markdown;charset=utf-8', content: event.markdown }),
    });
  };

  const fileInput = record.text('File');
  fileInput.addEventListener('change', () => {
    const file = fileInput.files?.[0];
    if (!file)
      return;
    void file.arrayBuffer().then((buffer) => {
      bytes = new Uint8Array(buffer);
      recordName = file.name;
      refreshRecord();
    });
  });
  common.element.addEventListener('change', () => {
    refreshObservation();
    refreshRecord();
  });
  observation.element.addEventListener('input', () => {
    observationEdited = true;
    refreshObservation();
  });
  observation.element.addEventListener('change', () => {
    observationEdited = true;
    refreshObservation();
  });
  for (const control of ['Durations', 'Step'])
    record.text(control).addEventListener('input', refreshRecord);
  record.choice('Label').addEventListener('change', refreshRecord);

  const observationPart = document.createElement('div');
  observationPart.className = 'tool-part';
  observationPart.append(heading('一次观测'), observation.element, result, explanation);
  const recordPart = document.createElement('div');
  recordPart.className = 'tool-part';
  recordPart.append(heading('雨量记录中各历时的最大雨量'), record.element, summary, faults,
                    downloads.element, title, chart.element, table, notes);
  section.element.append(common.element, observationPart, recordPart);
  refreshObservation();
  return { element: section.element, firstFocus: section.heading };
}
