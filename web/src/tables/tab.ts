// 计算图表: the intensity table of a district and method beside its IDF curves.
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';

export function createTablesTab(context: Context): Form {
  void context;
  const section = toolSection('Tables', '计算图表');
  return { element: section.element, firstFocus: section.heading };
}
