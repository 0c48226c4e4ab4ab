// 设计雨型: Chicago and alternating-block design storms, as the command line's storm.
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';

export function createStormTab(context: Context): Form {
  void context;
  const section = toolSection('Storm', '设计雨型');
  return { element: section.element, firstFocus: section.heading };
}
