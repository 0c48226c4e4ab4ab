// The XLSX writer, loaded by tavrelon-cli only when a workbook is asked for.
#include "module_api.h"

#include "tavrelon_info.h"
#include "xlsx_writer.h"

namespace {

const tavrelon::cli::XlsxModule Module{TAVRELON_VERSION_TEXT, &tavrelon::writers::WriteTablesXlsx};

} // namespace

extern "C" __attribute__((visibility("default"))) const tavrelon::cli::XlsxModule *
tavrelon_xlsx_module()
{
    return &Module;
}
