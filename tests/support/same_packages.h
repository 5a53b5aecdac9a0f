// Two zip packages (.xlsx workbooks) compared by Python's zipfile, entry by
// entry: names in order, dates, attributes, CRCs, sizes and the
// uncompressed bytes (the compressed ones may differ), the times of writing
// in the document properties aside. Header only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/python_runner.h"

namespace balnex::testing {

// `path` as a Python expression, whatever bytes it holds.
inline std::string python_path(const std::filesystem::path& path) {
  std::string literal = "b\"";
  for (unsigned char c : path.string()) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", c);
    literal += code;
  }
  return literal + "\".decode('utf-8')";
}

// Fails the test, naming the first difference, unless the packages match.
inline void expect_same_packages(const std::filesystem::path& a, const std::filesystem::path& b) {
  run_python("import re, sys, zipfile\n"
             "a, b = zipfile.ZipFile(" + python_path(a) + "), zipfile.ZipFile(" + python_path(b) + ")\n" +
             R"py(ia, ib = a.infolist(), b.infolist()
if [i.filename for i in ia] != [i.filename for i in ib]:
    sys.exit(f"entries {[i.filename for i in ia]} / {[i.filename for i in ib]}")
def content(book, info):
    data = book.read(info)
    if info.filename == "docProps/core.xml":
        return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"", data)
    return data
for x, y in zip(ia, ib):
    timed = x.filename == "docProps/core.xml"
    for field in ("date_time", "compress_type", "comment", "extra", "create_system", "create_version",
                  "extract_version", "flag_bits", "volume", "internal_attr", "external_attr", "CRC",
                  "file_size"):
        if getattr(x, field) != getattr(y, field) and not (timed and field == "CRC"):
            sys.exit(f"{x.filename} {field}: {getattr(x, field)!r} / {getattr(y, field)!r}")
    left, right = content(a, x), content(b, y)
    if left != right:
        at = next((i for i in range(min(len(left), len(right))) if left[i] != right[i]),
                  min(len(left), len(right)))
        sys.exit(f"{x.filename} differs at {at}: {left[at-80:at+80]!r} / {right[at-80:at+80]!r}")
)py");
}

}  // namespace balnex::testing
