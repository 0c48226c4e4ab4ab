// A design tool's tab: its heading, then whatever the tab puts in it. The
// section is named by the tab ("Tables", "Batch", …) for tests and styles.
export interface ToolSection {
  element: HTMLElement;
  heading: HTMLElement; // where the focus goes when the tab first opens
}

export function toolSection(tab: string, caption: string): ToolSection {
  const element = document.createElement('section');
  element.className = 'form tool';
  element.dataset.testid = tab;
  const heading = document.createElement('h2');
  heading.id = `${tab}-caption`;
  heading.textContent = caption;
  heading.tabIndex = -1;
  element.setAttribute('aria-labelledby', heading.id);
  element.append(heading);
  return { element, heading };
}
