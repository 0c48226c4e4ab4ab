// exceljs's browser build without its polyfills (the browsers the page
// supports have what they provide): the same interface as the package.
declare module 'exceljs/dist/exceljs.bare.min.js' {
  export * from 'exceljs';
}
