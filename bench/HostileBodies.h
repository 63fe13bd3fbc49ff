#pragma once
// The large hostile bodies a colleague may send, up to the largest body the
// readers read (8 MiB), shaped as the hostile-input table shapes them: for
// the benchmarks of receipt and of the page loads that read a stored body.
#include <cstddef>
#include <string>
#include <vector>

#include "data/MessageCodes.h"
#include "platform/XmlDocument.h"

namespace hostilebodies {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kLargestRead = platform::XmlDocument::kMaxBytes;

inline const char* const kHead = R"(<VKF><Font name="宋体" size="13" clr="0" flags="0" />)";
inline const char* const kTail = "</VKF>";

inline std::string vkf(const std::string& pieces) { return kHead + pieces + kTail; }

// `unit` repeated `count` times.
inline std::string repeated(const std::string& unit, std::size_t count) {
  std::string out;
  out.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// A "VKF" body of `total` bytes at most: `before`, `unit` as often as fits, `after`.
inline std::string vkfFilled(const std::string& before, const std::string& unit, const std::string& after,
                             std::size_t total) {
  const std::size_t frame = std::string(kHead).size() + before.size() + after.size() + std::string(kTail).size();
  return vkf(before + repeated(unit, (total - frame) / unit.size()) + after);
}

// Words of ordinary length, `count` characters in all.
inline std::string words(std::size_t count) {
  static const std::string text = "the quarterly figures are attached and the meeting moves to Thursday ";
  std::string out;
  out.reserve(count);
  while (out.size() < count) out += text;
  out.resize(count);
  return out;
}

// A Text piece of distinct attributes up to `total` bytes, then a plain one.
inline std::string attributeFlood(std::size_t total, const std::string& head) {
  const std::string after = ">flooded</Text><Text>second piece</Text>";
  std::string body = head + "<Text";
  for (std::size_t i = 0;; ++i) {
    const std::string attribute = " a" + std::to_string(i) + (i % 1000 == 999 ? R"(="a=b>c.txt")" : R"(="")");
    if (body.size() + attribute.size() + after.size() + std::string(kTail).size() > total) break;
    body += attribute;
  }
  return body + after + kTail;
}

struct Body {
  const char* name;
  std::string text;
  const char* type = data::kContentTypeVkf;
};

// The plain text first (the baseline), then each large shape.
inline const std::vector<Body>& largeBodies() {
  static const std::vector<Body> all = [] {
    std::vector<Body> b;
    b.push_back({"plain text", vkf("<Text>Are we still meeting at three?</Text>")});
    b.push_back({"attribute flood, 8 MiB", attributeFlood(kLargestRead, kHead)});
    b.push_back({"attribute flood of another type, 8 MiB", attributeFlood(kLargestRead, "<VKF>"), "Text/Xml"});
    b.push_back({"CDATA of <a>, 8 MiB", vkfFilled("<Text><![CDATA[", "<a>", "]]></Text>", kLargestRead)});
    b.push_back({"processing instruction of <a>, 8 MiB",
                 vkfFilled("<Text>see below</Text><?note ", "<a>", "?>", kLargestRead)});
    b.push_back({"1,000,000 empty mentions", vkf(repeated("<at/>", 1000000))});
    b.push_back({"<File>a;b</File> to 8 MiB", vkfFilled("", "<File>a;b</File>", "", kLargestRead)});
    b.push_back({"1,000 Text pieces of 8 KiB", vkf(repeated("<Text>" + words(8 * 1024) + "</Text>", 1000))});
    b.push_back({"texts of 4,000 between 200 files", [] {
                   std::string pieces;
                   for (int i = 0; i < 200; ++i)
                     pieces += "<Text>" + words(4000) + R"(</Text><File name="report)" + std::to_string(i) +
                               R"(.pdf" size="52000" fshost="FileServer_Default" filetype="0" type="1">report)" +
                               std::to_string(i) + ".pdf;DOC-" + std::to_string(i) + "</File>";
                   return vkf(pieces);
                 }()});
    b.push_back({"text of ], 8 MiB", vkfFilled("<Text>", "]", "</Text>", kLargestRead)});
    b.push_back({"text of face codes, 8 MiB", vkfFilled("<Text>", "/:wx/:dx/:ka/:tp", "</Text>", kLargestRead)});
    b.push_back({"text of 9 MiB (over the largest read)", vkfFilled("<Text>", words(1024), "</Text>", 9 * kMiB)});
    return b;
  }();
  return all;
}

}  // namespace hostilebodies
