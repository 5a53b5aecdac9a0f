// The manual generator: the PDF it makes from the manual's source reads back
// through pdftotext with every chapter title and the Hungarian letters, on
// A4 pages; a screenshot that is there is placed, a missing one is named in
// a note instead, or with --strict stops it; an unreadable source fails.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

int make_manual(const fs::path& source, const fs::path& shots, const fs::path& pdf,
                const std::string& options = "", const fs::path& errors = "/dev/null") {
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + BALNEX_MAKE_MANUAL + " " +
                              options + " " + quoted(source) + " " + quoted(shots) + " " +
                              quoted(pdf) + " 2>" + quoted(errors);
  return std::system(command.c_str());
}

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Runs of blanks and line ends as one blank: the page breaks long lines.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

std::vector<std::string> chapter_titles(const fs::path& source) {
  std::ifstream in(source);
  std::vector<std::string> titles;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0)
      titles.push_back(line.substr(line.find(' ') + 1));
  return titles;
}

TEST(docs_manual, the_pdf_reads_back_with_its_chapters_and_hungarian_letters) {
  balnex::testing::temp_folder dir;
  const fs::path shots = dir.path() / "screenshots";
  fs::create_directories(shots);
  QImage menu(320, 200, QImage::Format_RGB32);
  menu.fill(QColor(40, 90, 160));
  ASSERT_TRUE(menu.save(QString::fromStdString((shots / "menu.png").string())));
  const fs::path pdf = dir.path() / "kezikonyv.pdf";

  ASSERT_EQ(make_manual(BALNEX_MANUAL_SOURCE, shots, pdf), 0);
  const std::string text = one_line(output_of("pdftotext -enc UTF-8 " + quoted(pdf) + " -"));
  const auto titles = chapter_titles(BALNEX_MANUAL_SOURCE);
  ASSERT_GE(titles.size(), 10u);
  for (const std::string& title : titles) EXPECT_NE(text.find(title), std::string::npos) << title;
  for (const char* word : {"Felhasználói kézikönyv", "Előző tétel", "Kezelési dátumok kijelölése",
                           "Az elszámolás zárása megtörtént!", "ÉÉÉÉHHNN"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
  EXPECT_NE(text.find("ő"), std::string::npos);
  EXPECT_NE(text.find("ű"), std::string::npos);
  // The missing window pictures are named; the one that is there is placed.
  EXPECT_NE(text.find("forg_browse.png"), std::string::npos);
  EXPECT_EQ(text.find("menu.png"), std::string::npos);
  EXPECT_NE(output_of("pdfimages -list " + quoted(pdf)).find("image"), std::string::npos);
  EXPECT_NE(output_of("pdfinfo " + quoted(pdf)).find("(A4)"), std::string::npos);
}

// The shipped manual has every picture: with --strict the manual is made
// when all are there, and a missing one stops it, named, leaving the manual
// made before untouched.
TEST(docs_manual, strict_needs_every_screenshot_the_source_names) {
  balnex::testing::temp_folder dir;
  const fs::path shots = dir.path() / "screenshots";
  fs::create_directories(shots);
  const fs::path source = dir.path() / "kezikonyv.md";
  {
    std::ofstream md(source);
    md << "# Első fejezet\n\nSzöveg.\n\n![Főmenü](menu.png)\n\n![Vények rögzítése](forg_browse.png)\n";
  }
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(QColor(40, 90, 160));
  for (const char* name : {"menu.png", "forg_browse.png"})
    ASSERT_TRUE(picture.save(QString::fromStdString((shots / name).string())));
  const fs::path pdf = dir.path() / "kezikonyv.pdf";
  ASSERT_EQ(make_manual(source, shots, pdf, "--strict"), 0);
  const std::string made = output_of("cat " + quoted(pdf));
  ASSERT_FALSE(made.empty());

  fs::remove(shots / "forg_browse.png");
  const fs::path errors = dir.path() / "errors.txt";
  EXPECT_NE(make_manual(source, shots, pdf, "--strict", errors), 0);
  EXPECT_NE(output_of("cat " + quoted(errors)).find("forg_browse.png"), std::string::npos);
  EXPECT_EQ(output_of("cat " + quoted(pdf)), made);
  EXPECT_FALSE(fs::exists(dir.path() / "kezikonyv.pdf.tmp"));
}

TEST(docs_manual, a_missing_source_fails_and_writes_nothing) {
  balnex::testing::temp_folder dir;
  const fs::path pdf = dir.path() / "kezikonyv.pdf";
  EXPECT_NE(make_manual(dir.path() / "nincs.md", dir.path(), pdf), 0);
  EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
