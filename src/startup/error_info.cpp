/*
 * Turns a thrown object into five plain fields and those fields into the handler's message text.
 * describe_error rethrows the exception to sort it by type; program_error supplies its own
 * details, while from_std fills them in for other standard exceptions.
 */
#include "startup/error_info.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "routines/program_error.h"
#include "store/file/vfs.h"

namespace balnex {
namespace {

std::string type_name(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter; when demangling
  // fails the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// "void balnex::ns::routine(int) const" -> "balnex::ns::routine".
std::string routine_name(const std::string& signature) {
  // Cutting at the first parenthesis and then after the last space drops the parameters and return
  // type; a signature without a space before the parenthesis, such as "main()", gives "main".
  const auto open = signature.find('(');
  const std::string head = signature.substr(0, open);
  const auto space = head.rfind(' ');
  return space == std::string::npos ? head : head.substr(space + 1);
}

error_info from_std(const std::exception& e, int number, std::string_view where) {
  // typeid on the reference yields the type actually thrown, not std::exception, so the message
  // can name a derived class.
  return {number, e.what(), type_name(typeid(e)), 0, std::string(where)};
}

}  // namespace

error_info describe_error(std::exception_ptr error, std::string_view where) {
  // The handlers are tried in order, so the special types must stand before std::exception; placed
  // after it, a filesystem_error would be numbered other instead of file_access.
  try {
    if (error) std::rethrow_exception(error);
    // A null exception_ptr must not be rethrown; it gets the same text as an object of unknown
    // type.
    return {error_number::unknown, "ismeretlen hiba", "", 0, std::string(where)};
  } catch (const program_error& e) {
    return {e.number(), e.what(), e.source(), e.line(),
            e.routine().empty() ? std::string(where) : routine_name(e.routine())};
  } catch (const store::store_error& e) {
    return from_std(e, error_number::table_read_write, where);
  } catch (const std::filesystem::filesystem_error& e) {
    return from_std(e, error_number::file_access, where);
  } catch (const std::bad_alloc& e) {
    return from_std(e, error_number::out_of_memory, where);
  } catch (const std::logic_error& e) {
    return from_std(e, error_number::invalid_argument, where);
  } catch (const std::exception& e) {
    return from_std(e, error_number::other, where);
  } catch (...) {
    return {error_number::unknown, "ismeretlen hiba", "", 0, std::string(where)};
  }
}

std::string errhand_text(const error_info& info) {
  constexpr std::string_view end_of_line = "\n\r";
  std::string text;
  const auto add = [&](std::string_view line) { text.append(line).append(end_of_line); };
  add("Hiba kod:    " + std::to_string(info.number));
  add("Hiba uzenet: " + info.message);
  add("Hibas kod:   " + info.source);
  add("Sor száma:   " + std::to_string(info.line));
  add("Program:     " + info.routine);
  add("");
  add("(OK=DEBUGGER)");
  return text;
}

}  // namespace balnex
