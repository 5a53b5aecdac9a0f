/*
 * Creates the template folder from the table definitions: catalogues, an empty code folder with
 * its container, the settings table and the maker's text file. Tables are made before the
 * container that lists them. The empty code folder can also be written on its own, and the
 * container step serves folders whose tables were copied rather than created.
 */
#include "maintenance/template/installation_template.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "maintenance/template/template_table.h"
#include "routines/maker_info.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::maintenance {
namespace {

using store::table_definition;
using store::table_home;

void write_settings(const std::filesystem::path& folder, const std::filesystem::path& code_folder) {
  template_table t = create_template_table(folder, table_definition("balnex"));
  store::record_buffer r = t.new_record();
  put_text(r, "aktdir", code_folder.string());
  t.append(r);
}

// The maker's texts of the About box; invented sample contacts until the
// maker's own are written in.
void write_maker_texts(const std::filesystem::path& folder) {
  const maker_info maker{.name = std::string(default_maker_name),
                         .address = "1111 Budapest, Minta utca 1. (minta)",
                         .phone = "+36 1 555 0100",
                         .fax = "+36 1 555 0101",
                         .email = "info@aquivel.example",
                         .support_phone = "+36 1 555 0199"};
  const std::filesystem::path file = folder / maker_file_name;
  // Binary mode keeps the line ends exactly as maker_file_text returns them.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << maker_file_text(maker);
  // Flushing here brings a failed write, such as on a full disk, to light as an exception; the
  // stream's destructor would drop the error.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void write_empty_code_folder(const std::filesystem::path& code_folder) {
  std::filesystem::create_directories(code_folder);
  for (table_home home : {table_home::code_folder, table_home::code_work}) {
    for (const store::table_def* def : store::tables_in(home)) {
      // The table object ends with each pass of the loop, so none is still held when
      // write_container runs.
      template_table t = create_template_table(code_folder, *def);
      if (def->name == "ceg") {
        // The one company record that the installation fills in.
        store::record_buffer r = t.new_record();
        put_number(r, "tbsorsz", 0);
        t.append(r);
      } else if (def->name == "forg") {
        // The placeholder that the first new prescription removes.
        t.append_blank();
      }
    }
  }
  write_container(code_folder);
}

void write_container(const std::filesystem::path& code_folder) {
  store::vfs& fs = store::posix_vfs();
  store::container::create(fs, code_folder);
  const std::unique_ptr<store::container> c = store::container::open(fs, code_folder);
  // Every name listed must also have a schema definition, which supplies the table's file path.
  // The work tables are created above as well, but what enters the container is decided by this
  // list alone.
  for (std::string_view name : store::container_tables()) {
    c->add_table(name, store::table_file(code_folder, table_definition(name)));
  }
  c->close();
}

void write_template(const std::filesystem::path& folder, const template_sources& sources) {
  // Made absolute because write_settings stores the code folder's path as text, which must not
  // depend on the current folder.
  const std::filesystem::path root = std::filesystem::absolute(folder).lexically_normal();
  const std::filesystem::path code_folder = root / template_code_folder;
  std::filesystem::create_directories(root);
  write_catalogues(root / data_folder_name, sources);
  write_empty_code_folder(code_folder);
  write_settings(root, code_folder);
  write_maker_texts(root);
}

}  // namespace balnex::maintenance
