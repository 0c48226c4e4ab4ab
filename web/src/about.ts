// The About information (the desktop's Form1): the publisher and the
// documents the calculators evaluate, as the library words them.
import { Controls, type ControlSpec } from './controls';
import { formSection, type Context, type Form } from './frame';
import { Version } from './version';

export function createAboutForm(context: Context): Form {
  const about = context.library.about();
  const declared: ControlSpec[] = [
    { id: 'Label2', kind: 'heading', text: about.heading, row: 1, column: 'all', tabIndex: 0 },
    { id: 'Label1', kind: 'paragraph', text: about.statement, row: 2, column: 'all', tabIndex: 1 },
    { id: 'Label3', kind: 'paragraph', text: about.basisHeading, row: 3, column: 'all', tabIndex: 2 },
    ...about.basis.map((text, i): ControlSpec => ({
      id: `Label${4 + i}`, kind: 'paragraph', text, row: 4 + i, column: 'all', tabIndex: 3 + i,
    })),
  ];
  const controls = new Controls('Form1', declared, context.choices);
  const heading = controls.label('Label2');
  heading.tabIndex = -1; // the focus goes here, for a screen reader to start from
  const section = formSection('Form1', null, controls.grid);
  section.classList.add('about');
  section.setAttribute('aria-label', '关于');
  // The page's version, below the window's six labels and apart from them.
  const version = document.createElement('p');
  version.className = 'about-version';
  version.dataset.testid = 'About-Version';
  version.textContent = `Tavrelon 网页版 ${Version}`;
  section.append(version);
  return { element: section, firstFocus: heading };
}
