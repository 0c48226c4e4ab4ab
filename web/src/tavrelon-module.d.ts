// The emscripten module (tavrelon.js), aliased by the page's build.
declare module 'tavrelon-module' {
  const createTavrelon: () => unknown;
  export default createTavrelon;
}
