// What web/bind_tables.cpp gives the page.
export interface TablesBindings {
}
