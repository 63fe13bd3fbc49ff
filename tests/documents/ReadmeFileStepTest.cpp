// The README's "Send a picture or a file." step, its document part followed
// as written on an English desktop: the folders it names, from the
// Documents tab down, against a document server holding the tree the demo
// makes (scripts/lib/demo_servers.sh), then the button it names. The
// README, the demo's tree and the program cannot drift apart.
#include <fstream>
#include <regex>

#include "DocumentsFixture.h"
#include "platform/Files.h"
#include "support/ReadmeSteps.h"
#include "support/TempDir.h"
#include "support/qt/EnglishScreens.h"
#include "ui/UiTestSupport.h"

namespace {

using doctest::DocumentsTest;

class ReadmeFileStep : public DocumentsTest {
 protected:
  // The documents the demo's script writes, as it writes them, under `root`.
  static std::vector<std::filesystem::path> writeDemoTree(const std::filesystem::path& root) {
    const std::string script = testsupport::sourceFile("scripts/lib/demo_servers.sh");
    const std::regex written(R"re(printf '([^']*)' >"\$demo/documents/([^"]+)")re");
    std::vector<std::filesystem::path> files;
    for (std::sregex_iterator it(script.begin(), script.end(), written), end; it != end; ++it) {
      std::string text = (*it)[1].str();
      if (text.size() >= 2 && text.ends_with("\\n")) text.replace(text.size() - 2, 2, "\n");
      const std::filesystem::path file = root / (*it)[2].str();
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << text;
      files.push_back(file);
    }
    return files;
  }
  testsupport::ScopedEnglishTable english;
  testsupport::TempDir demo;
};

TEST_F(ReadmeFileStep, TheDocumentNamedInTheReadmeIsDownloadedAsItSays) {
  const std::string step = testsupport::readmeBullet("Send a picture or a file.");
  ASSERT_FALSE(step.empty()) << "the README has the step";
  // "on the Documents tab, open "A", then "B", then "file", and press Download)".
  const std::vector<std::string> path = testsupport::quotedTexts(step, "on the Documents tab", ")");
  ASSERT_GE(path.size(), 2u) << step;
  const std::size_t press = step.find("press ", step.find("on the Documents tab"));
  ASSERT_NE(press, std::string::npos) << step;
  const std::string button = step.substr(press + 6, step.find_first_of(") ,.", press + 6) - press - 6);

  ASSERT_FALSE(writeDemoTree(demo.path()).empty()) << "the demo's script writes no documents";
  docServer.loadTree(demo.path());
  ASSERT_NE(openDocumentsTab(), nullptr);
  for (const std::string& name : path) {
    auto* level = top<screens::DocumentsViewController>();
    ASSERT_NE(level, nullptr) << name;
    const Texts shown = titles(level->tableView());
    ASSERT_TRUE(tapRow(name)) << "\"" << name << "\" is not shown; shown: " << ::testing::PrintToString(shown);
    run(1);
  }
  auto* details = top<screens::DocDetailViewController>();
  ASSERT_NE(details, nullptr) << "the last name is a document";
  EXPECT_EQ(details->buttonTitle().toStdString(), button);
  uitest::tap(details->bottomButton());
  run(1);
  const std::string document = path.back();
  std::string stored = document;
  std::erase(stored, ' ');  // a local copy's name has no blanks
  EXPECT_TRUE(std::filesystem::exists(docFolder() / stored)) << "not downloaded: " << document;
  EXPECT_EQ(details->buttonTitle().toStdString(), "Open");
}

}  // namespace
