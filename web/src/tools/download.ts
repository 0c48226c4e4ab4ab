// Saving what a tab computed as a file: a button per format, named
// "<Tab>-Download-<FORMAT>", enabled only while its result is ready. The
// file is made in the page (a Blob) and never leaves the computer.
import { Version } from '../version';

// What made a file, where the file has a place for it (a workbook's author,
// an SVG's <desc>), as the command line writes it: "Tavrelon 1.01".
export const MadeBy = `Tavrelon ${Version}`;

export type FileContent = string | Uint8Array | ArrayBuffer | Blob;

export interface FileToSave {
  name: string;
  type: string; // the MIME type
  content: FileContent | FileContent[];
}

// A file's contents, or a promise of them, made when the button is pressed.
export type FileMaker = () => FileToSave | Promise<FileToSave>;

// The byte order mark that tells Excel a CSV file is UTF-8. Every CSV the
// page saves begins with it, whatever the input's encoding was: the page's
// users open its files in Excel on Windows. BomRule says so beside the
// buttons.
export const Utf8Bom = '\uFEFF';
export const BomRule = 'CSV 文件均为带 BOM 的 UTF-8，Excel 双击即可打开。';

// Characters Windows refuses in a file's name (and the control characters),
// each put as "_"; a name that ends in a dot or a space is refused too.
const RefusedInNames = /[\\/:*?"<>|\u0000-\u001f]/g;

// A file's name from what it holds: the non-empty parts joined by "_", as
// given (numbers as the user typed them, never through the locale), then
// the extension: fileName(['越秀区', 'P5年', '芝加哥雨型'], 'csv').
export function fileName(parts: readonly (string | null | undefined)[], extension: string): string {
  const stem = parts
    .map((part) => (part ?? '').trim())
    .filter((part) => part !== '')
    .join('_')
    .replace(RefusedInNames, '_')
    .replace(/[. ]+$/, '');
  return `${stem || 'tavrelon'}.${extension}`;
}

// A period as the user typed it, in the page's file names: "P5年".
export function periodPart(typed: string): string {
  const text = typed.trim();
  return text ? `P${text}年` : '';
}

export function saveFile(file: FileToSave): void {
  const parts = Array.isArray(file.content) ? file.content : [file.content];
  const url = URL.createObjectURL(new Blob(parts as BlobPart[], { type: file.type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = file.name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export class DownloadBar {
  readonly element: HTMLElement;
  private readonly buttons = new Map<string, HTMLButtonElement>();
  private readonly makers = new Map<string, FileMaker>();

  // formats: [FORMAT, caption], e.g. ['CSV', 'CSV'], ['SWMM', 'SWMM (.inp)'].
  constructor(readonly tab: string, formats: readonly (readonly [string, string])[]) {
    this.element = document.createElement('div');
    this.element.className = 'download-bar';
    const caption = document.createElement('span');
    caption.className = 'download-caption';
    caption.textContent = '下载：';
    this.element.append(caption);
    for (const [format, text] of formats) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text;
      button.dataset.testid = `${tab}-Download-${format}`;
      button.disabled = true;
      button.addEventListener('click', () => void this.save(format));
      this.buttons.set(format, button);
      this.element.append(button);
    }
    if (formats.some(([format]) => format === 'CSV')) {
      const rule = document.createElement('span');
      rule.className = 'download-note';
      rule.dataset.testid = `${tab}-BomRule`;
      rule.textContent = BomRule;
      this.element.append(rule);
    }
  }

  // What each format's button saves from now on; a format not named is
  // disabled. Called with nothing when the result is gone.
  ready(makers: Partial<Record<string, FileMaker>> = {}): void {
    this.makers.clear();
    for (const [format, button] of this.buttons) {
      const maker = makers[format];
      if (maker)
        this.makers.set(format, maker);
      button.disabled = !maker;
    }
  }

  private async save(format: string): Promise<void> {
    const maker = this.makers.get(format);
    if (maker)
      saveFile(await maker());
  }
}
