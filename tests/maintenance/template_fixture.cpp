#include "template_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "maintenance/template/installation_template.h"
#include "store/table/schema.h"
#include "store/index/tagged_table.h"

namespace balnex::maintenance::testing {

const std::filesystem::path& shared_template() {
  static const std::unique_ptr<temp_folder> folder = [] {
    auto f = std::make_unique<temp_folder>();
    write_template(f->path());
    return f;
  }();
  return folder->path();
}

store::table open_read(const std::filesystem::path& file) {
  store::table_options o;
  o.mode = store::open_mode::read_only;
  return store::table::open(store::posix_vfs(), file, o);
}

void expect_tags_fit(const std::filesystem::path& folder) {
  int tagged = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".dbf") continue;
    const store::table_def& def = store::table_definition(entry.path().stem().string());
    if (def.tags.empty()) continue;
    SCOPED_TRACE(entry.path().string());
    ++tagged;
    store::table_options o;
    o.mode = store::open_mode::read_only;
    store::tagged_table t(store::posix_vfs(), entry.path(), def.tags, o);
    ASSERT_TRUE(t.has_index());
    EXPECT_FALSE(t.index_was_rebuilt().has_value())
        << store::to_string(t.index_was_rebuilt()->why) << ": " << t.index_was_rebuilt()->detail;
    ASSERT_EQ(t.tag_count(), def.tags.size());
    for (const store::tag_def& tag : def.tags) {
      const std::optional<std::size_t> i = t.index().find_tag(tag.name);
      ASSERT_TRUE(i.has_value()) << tag.name;
      EXPECT_EQ(t.index().entry_count(*i), t.record_count_with_deleted()) << tag.name;
    }
  }
  EXPECT_GT(tagged, 0);
}

}  // namespace balnex::maintenance::testing
