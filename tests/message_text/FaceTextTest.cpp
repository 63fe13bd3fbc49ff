// The face text pipeline: face codes, the face pattern, the face maps,
// backward delete and summaries.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "screens/messages/text/FaceCodes.h"
#include "screens/messages/text/FaceEditing.h"
#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/FaceMatches.h"
#include "screens/messages/text/Utf16.h"
#include "support/FaceCodeMixes.h"
#include "support/TempDir.h"

namespace screens {
namespace {

using testsupport::readTable;

TEST(FaceCodes, TableHoldsTheFiftyTwoPairsInOrder) {
  const auto rows = readTable("face_codes.tsv");
  ASSERT_EQ(rows.size(), kFaceCodes.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(kFaceCodes[i].code, rows[i][0]) << i;
    EXPECT_EQ(kFaceCodes[i].name, rows[i][1]) << i;
    // Each code alone turns into its name.
    EXPECT_EQ(faceReplace(rows[i][0]), rows[i][1]);
  }
}

TEST(FaceCodes, NoCodeBeginsAnotherAndAllAreDistinct) {
  std::set<std::string_view> codes, names;
  for (const FaceCode& a : kFaceCodes) {
    codes.insert(a.code);
    names.insert(a.name);
    for (const FaceCode& b : kFaceCodes) {
      if (&a != &b) {
        EXPECT_NE(b.code.substr(0, a.code.size()), a.code) << a.code << " begins " << b.code;
      }
    }
  }
  EXPECT_EQ(codes.size(), 52u);
  EXPECT_EQ(names.size(), 52u);
}

TEST(FaceCodes, ReplaceTable) {
  for (const auto& row : readTable("face_replace.tsv")) {
    EXPECT_EQ(faceReplace(row[0]), row[1]) << row[0];
  }
}

TEST(FaceCodes, ReplaceLeavesItsArgumentAlone) {
  const std::string text = "/:wx";
  EXPECT_EQ(faceReplace(text), "[微笑]");
  EXPECT_EQ(text, "/:wx");
}

// The conversion as the face code table describes it: one pass per code,
// in table order, each replacing every occurrence from left to right.
std::string faceReplaceByPasses(std::string text) {
  for (const FaceCode& c : kFaceCodes) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(c.code); at != std::string::npos; at = text.find(c.code, from)) {
      out.append(text, from, at - from).append(c.name);
      from = at + c.code.size();
    }
    text = out.append(text, from);
  }
  return text;
}

TEST(FaceCodes, ReplaceGivesWhatOnePassPerCodeGives) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = testsupport::faceCodeMix(random);
    ASSERT_EQ(faceReplace(text), faceReplaceByPasses(text)) << text;
    // The walk gives the whole text back, in order, each run of text between
    // codes once and never empty.
    std::string walked;
    bool emptyRun = false;
    forEachFaceCode(
        text,
        [&](std::string_view run) {
          emptyRun = emptyRun || run.empty();
          walked += run;
        },
        [&](const FaceCode& c) { walked += c.code; });
    ASSERT_EQ(walked, text);
    ASSERT_FALSE(emptyRun) << text;
  }
}

TEST(FaceCodes, ACodeIsFoundOnlyWhereItBeginsAndWhole) {
  for (const FaceCode& c : kFaceCodes) {
    const std::string text = "x" + std::string(c.code) + "y";
    EXPECT_EQ(faceCodeAt(text, 1), &c) << c.code;
    EXPECT_EQ(faceCodeAt(text, 0), nullptr) << c.code;
    EXPECT_EQ(faceCodeAt(text, 2), nullptr) << c.code;
    const std::string cut(c.code.substr(0, c.code.size() - 1));
    EXPECT_EQ(faceCodeAt(cut, 0), nullptr) << c.code;
    EXPECT_EQ(faceCodeAt(text, text.size()), nullptr);
    EXPECT_EQ(faceCodeAt(text, text.size() + 1), nullptr);
  }
}

std::string joinedFaceNames(const std::string& text, const FaceDictionary& map) {
  const std::u16string u = toUtf16(text);
  std::string out;
  for (const FaceMatch& m : findFaces(u, facePattern(), map)) {
    if (!out.empty()) out += "|";
    out += toUtf8(std::u16string_view(u).substr(m.range.location, m.range.length));
  }
  return out.empty() ? "-" : out;
}

TEST(FacePattern, MatchesAndNonMatches) {
  // A map that knows every name the pattern finds, so only the pattern decides.
  FaceDictionary everything;
  for (const auto& row : readTable("face_names.tsv")) {
    if (row[1] == "-") continue;
    std::size_t from = 0;
    for (;;) {
      const std::size_t bar = row[1].find('|', from);
      everything[row[1].substr(from, bar - from)] = "x";
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
  }
  for (const auto& row : readTable("face_names.tsv")) {
    EXPECT_EQ(joinedFaceNames(row[0], everything), row[1]) << row[0];
  }
}

TEST(FacePattern, OnlyNamesOfTheImageMapBecomePictures) {
  const std::u16string text = u"[abc][微笑]x[囧]";
  const auto faces = findFaces(text, facePattern(), faceImageMap());
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].range, (TextRange{5, 4}));
  EXPECT_EQ(faces[0].imageName, "微笑");
  EXPECT_EQ(faces[1].range, (TextRange{10, 3}));
  EXPECT_EQ(faces[1].imageName, "囧");
}

TEST(FaceMaps, NinetyThreeFacesWithoutGapsEachDrawn) {
  const FaceDictionary& names = faceMap();
  const FaceDictionary& images = faceImageMap();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kMaxFaces));
  std::set<std::string> distinct;
  for (int n = 0; n < kMaxFaces; ++n) {
    auto name = faceNameForNumber(names, n);
    ASSERT_TRUE(name) << n;
    distinct.insert(*name);
    // Every offered face is a face name that the labels draw.
    EXPECT_TRUE(facePattern().matchesWhole(toUtf16(*name))) << *name;
    EXPECT_TRUE(images.count(*name)) << *name;
  }
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(images.size(), names.size());
  EXPECT_FALSE(faceNameForNumber(names, kMaxFaces));
  EXPECT_FALSE(faceNameForNumber(names, -1));
}

TEST(FaceMaps, TheCodeTableFacesComeFirstInTableOrder) {
  // Received codes show as pictures: their names are the keyboard's first 52.
  for (std::size_t i = 0; i < kFaceCodes.size(); ++i) {
    EXPECT_EQ(faceNameForNumber(faceMap(), static_cast<int>(i)), std::string(kFaceCodes[i].name));
  }
}

TEST(FaceMaps, UnknownResourceIsEmpty) {
  EXPECT_TRUE(bundleDictionary("nothing.plist").empty());
  EXPECT_EQ(faceImageName(7), "smiley_7");
}

TEST(FaceEditing, BackwardDeleteTable) {
  for (const auto& row : readTable("face_backward_delete.tsv")) {
    EXPECT_EQ(deleteBackward(row[0]), row[1]) << row[0];
  }
}

TEST(FaceEditing, BackwardDeleteNeverSplitsASurrogatePair) {
  const std::u16string text = u"a\U0001F604";
  EXPECT_EQ(backwardDeleteLength(text), 2);
  // A lone trailing half goes alone.
  EXPECT_EQ(backwardDeleteLength(std::u16string(u"a") + char16_t(0xD83D)), 1);
  EXPECT_EQ(backwardDeleteLength(u""), 0);
}

TEST(FaceEditing, SummaryKeepsWholeFaceNames) {
  struct Case {
    std::u16string text, summary;
  } cases[] = {
      {u"abcdefghijklmnop", u"abcdefghijkl..."},
      {u"[a][b][c][d][e][f]", u"[a][b][c][d][e]..."},
      {u"[a][b][c]", u"[a][b][c]"},
      {u"abcdefghij]klmnopqrstuvwxyz", u"abcdefghij]klmnopqrs"},
      {u"", u""},
      // Pieces met while the summary is still empty take no "]".
      {u"]]a]b]c]d]e", u"a]b]c]..."},
      // The 12-unit cut keeps a surrogate pair whole.
      {u"abcdefghijk\U0001F604xyz", u"abcdefghijk..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summaryCutAtFaceEnds(c.text), c.summary) << toUtf8(c.text);
  }
}

}  // namespace
}  // namespace screens
