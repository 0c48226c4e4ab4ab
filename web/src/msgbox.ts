// The one way the page tells the user something: a modal box with its
// title, right-aligned text and a single OK button, as the desktop's.
// Closing it by OK or by Escape returns the focus where it was.
export type NoticeIcon = 'exclamation' | 'question';

export class MsgBox {
  private readonly dialog: HTMLDialogElement;
  private readonly title: HTMLElement;
  private readonly icon: HTMLElement;
  private readonly text: HTMLElement;

  constructor() {
    this.dialog = document.createElement('dialog');
    this.dialog.className = 'msgbox';
    this.dialog.dataset.testid = 'MsgBox';
    this.dialog.setAttribute('aria-labelledby', 'msgbox-title');
    this.dialog.setAttribute('aria-describedby', 'msgbox-text');
    this.title = document.createElement('h2');
    this.title.id = 'msgbox-title';
    this.icon = document.createElement('span');
    this.icon.className = 'msgbox-icon';
    this.icon.setAttribute('aria-hidden', 'true');
    this.text = document.createElement('p');
    this.text.id = 'msgbox-text';
    this.text.dataset.testid = 'MsgBox-Text';
    const body = document.createElement('div');
    body.className = 'msgbox-body';
    body.append(this.icon, this.text);
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = '确定';
    ok.dataset.testid = 'MsgBox-OK';
    ok.addEventListener('click', () => this.dialog.close());
    const buttons = document.createElement('div');
    buttons.className = 'msgbox-buttons';
    buttons.append(ok);
    this.dialog.append(this.title, body, buttons);
    document.body.append(this.dialog);
  }

  // Resolves when the box is closed.
  show(title: string, text: string, icon: NoticeIcon): Promise<void> {
    this.title.textContent = title;
    this.text.textContent = text;
    this.icon.dataset.icon = icon;
    this.icon.textContent = icon === 'exclamation' ? '!' : '?';
    return new Promise((resolve) => {
      this.dialog.addEventListener('close', () => resolve(), { once: true });
      this.dialog.showModal();
    });
  }

  get open(): boolean {
    return this.dialog.open;
  }
}
