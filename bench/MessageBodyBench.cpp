// Reading received bodies costs time in proportion to their size, whatever
// they hold: a colleague's 105 KB body (a 100 KB entity used 1,500 times in
// a file's name), 1 MiB bodies with a document type whose entities are used
// in a text, a file's name or a mixed message's attributes, 1 MiB of undeclared
// references in a file's name, plain mixed
// bodies of 1 MiB (many small pieces, or a few large ones), pieces nested
// 200 deep, a name of dots; and the first page
// of a chat whose stored mixed message has such a body (the store reads
// every mixed body again). Bodies of 8 MiB, the largest read: an element of
// tens of thousands of attributes, in a "Text/Vkf" body and in one of
// another type (the document reader); "<File>a;b</File>" repeated; a million
// tiny pieces; a CDATA section and a processing instruction full of "<a>".
// The baseline copies the body once; "kept_MB" is what the read record holds
// besides its body. Then the large shapes of the receipt benchmark
// (bench/HostileBodies.h): the read alone, with the heap it added at its
// peak, beside libxml2's own pass over the same text with no handler at all
// (the floor of any read through it).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "HeapPeak.h"
#include "HostileBodies.h"
#include "core/SharedInstance.h"
#include "data/Message.h"
#include "data/QZDAO.h"
#include "support/HeapInUse.h"
#include "platform/ThreadQueues.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlStreamReader.h"
#include "platform/sim/SimRunLoop.h"

namespace {

using namespace data;

constexpr std::size_t kMiB = 1024 * 1024;
// The largest body a reader reads, less room for its closing tags.
constexpr std::size_t kLargest = 8 * kMiB - 64;
const char* const kFont = R"(<Font name="宋体" size="13" clr="0" flags="1" />)";

std::string entityReferences(std::size_t count) {
  std::string refs;
  refs.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) refs += "&w;";
  return refs;
}

// A document type declaring an entity of `size` characters, then the VKF
// document `document` made of the references.
std::string withEntity(std::size_t size, const std::string& document) {
  return R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w ")" + std::string(size, 'W') + R"(">]>)" + document;
}

std::string fileNamed(const std::string& name, const std::string& fileType, const std::string& type,
                      const std::string& text) {
  return R"(<File name=")" + name + R"(" size="7" fshost="h" filetype=")" + fileType + R"(" type=")" + type + R"(">)" +
         text + "</File>";
}

// Distinct attributes (a0="" a1="" ...) up to `bytes` in all.
std::string attributeFlood(std::size_t bytes) {
  std::string attrs;
  for (std::size_t i = 0; attrs.size() < bytes; ++i) attrs += " a" + std::to_string(i) + "=\"\"";
  return attrs;
}

// `unit` repeated while the text stays under `bytes`.
std::string repeated(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() + unit.size() <= bytes) out += unit;
  return out;
}

struct Body {
  const char* name;
  std::string text;
  const char* type = kContentTypeVkf;
};

const std::vector<Body>& bodies() {
  static const std::vector<Body> all = [] {
    std::vector<Body> b;
    const std::string refs = entityReferences(15000);
    b.push_back({"colleague's 105 KB, entity in a file's name",
                 withEntity(100 * 1024, "<VKF>" + std::string(kFont) +
                                            fileNamed(entityReferences(1500), "262144", "1", "p.jpg;G1") + "</VKF>")});
    b.push_back({"1 MiB, entity in a text",
                 withEntity(kMiB - refs.size() - 200, "<VKF>" + std::string(kFont) + "<Text>" + refs + "</Text></VKF>")});
    b.push_back({"1 MiB, entity in a file's name",
                 withEntity(kMiB - refs.size() - 300,
                            "<VKF>" + std::string(kFont) + fileNamed(refs, "262144", "1", "p.jpg;G1") + "</VKF>")});
    b.push_back({"1 MiB, undeclared entity in a file's name",
                 "<VKF>" + std::string(kFont) + fileNamed(entityReferences(kMiB / 3 - 200), "262144", "1", "p.jpg;G1") +
                     "</VKF>"});
    const std::string third = entityReferences(5000);
    b.push_back({"1 MiB, entity in a mixed message's folder and picture",
                 withEntity(kMiB - 3 * third.size() - 400,
                            "<VKF>" + std::string(kFont) + "<Text>see</Text>" +
                                fileNamed(third, "0", "2", "docs;a.txt/3") + fileNamed(third, "262144", "1", "p.jpg;G2") +
                                fileNamed(third, "0", "1", "r.doc;G3") + "</VKF>")});
    std::string mixed = "<VKF>" + std::string(kFont);
    for (int i = 0; mixed.size() < kMiB - 200; ++i)
      mixed += "<Text>line " + std::to_string(i) + " &amp; &#x4E2D;</Text><at>u;U</at>" +
               fileNamed("f" + std::to_string(i) + ".jpg", "262144", "1", "f.jpg;G" + std::to_string(i));
    b.push_back({"1 MiB mixed of 13,500 small pieces, no document type", mixed + "</VKF>"});
    std::string large = "<VKF>" + std::string(kFont);
    for (int i = 0; large.size() < kMiB - 20000; ++i)
      large += "<Text>" + std::string(10000, 'x') + "</Text>" +
               fileNamed("f" + std::to_string(i) + ".pdf", "0", "1", "f.pdf;G" + std::to_string(i));
    b.push_back({"1 MiB mixed of 100 texts of 10 KB and 100 files", large + "</VKF>"});
    std::string nested = "<VKF>";
    for (int depth = 0; depth < 200; ++depth) nested += "<Text>";
    nested += std::string(kMiB - 4000, 'n') + fileNamed("f", "0", "1", "f;G");
    for (int depth = 0; depth < 200; ++depth) nested += "</Text>";
    b.push_back({"1 MiB, pieces nested 200 deep", nested + "</VKF>"});
    b.push_back({"1 MiB, a name of dots",
                 "<VKF>" + std::string(kFont) + fileNamed(std::string(kMiB - 300, '.'), "262144", "1", "p.jpg;G1") +
                     "</VKF>"});
    const std::string head = "<VKF>" + std::string(kFont);
    b.push_back({"8 MiB, attribute flood in a text piece",
                 head + "<Text>hi</Text><Text" + attributeFlood(kLargest - head.size() - 40) + ">x</Text></VKF>"});
    b.push_back({"8 MiB, attribute flood in a body of another type",
                 "<a" + attributeFlood(kLargest - 16) + ">x</a>", "Text/Xml"});
    b.push_back({"8 MiB of <File>a;b</File>", head + repeated("<File>a;b</File>", kLargest - head.size()) + "</VKF>"});
    b.push_back({"a million tiny pieces", head + repeated("<Text/><at/>", 12 * 500000) + "</VKF>"});
    b.push_back({"8 MiB, CDATA full of <a>",
                 head + "<Text><![CDATA[" + repeated("<a>", kLargest - head.size() - 30) + "]]></Text></VKF>"});
    b.push_back({"8 MiB, processing instruction full of <a>",
                 head + "<Text>hi</Text><?p " + repeated("<a>", kLargest - head.size() - 30) + "?></VKF>"});
    return b;
  }();
  return all;
}

Message received(const std::string& body, const char* type = kContentTypeVkf) {
  Message m;
  m.contextType = type;
  m.content = body;
  m.status = MsgStatusDone;
  m.receiver = "alice";
  return m;
}

void BM_ReadBody(benchmark::State& state) {
  const Body& body = bodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  double kept = 0;
  for (auto _ : state) {
    // The read alone: the record is made and let go outside the timing.
    state.PauseTiming();
    auto m = std::make_unique<Message>(received(body.text, body.type));
    const std::size_t before = testsupport::heapInUse();
    state.ResumeTiming();
    m->parseMessageContent();
    benchmark::DoNotOptimize(m->content);
    state.PauseTiming();
    kept += static_cast<double>(testsupport::heapInUse()) - static_cast<double>(before);
    m.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.text.size()));
  state.counters["kept_MB"] = kept / static_cast<double>(state.iterations()) / kMiB;
}
BENCHMARK(BM_ReadBody)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBody(benchmark::State& state) {
  const Body& body = bodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  for (auto _ : state) {
    std::string copy = body.text;
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.text.size()));
}
BENCHMARK(BM_CopyBody)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first page of a chat whose newest message is a stored mixed message
// (as an earlier version stored it) with a hostile body: the 1 MiB body of a
// file's name made of entity references, 8 MiB of files, a million pieces.
void BM_OpenChatWithStoredHostileBody(benchmark::State& state) {
  const Body& body = bodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  Scratch scratch;
  platform::sim::SimRunLoop loop;
  QZDAO dao(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
  core::SharedInstance<QZDAO>::Registration registration(&dao);
  if (!dao.initDatabaseInFolder(scratch.path)) {
    state.SkipWithError("no store");
    return;
  }
  auto m = std::make_shared<Message>(received(body.text));
  m->messageID = "HOSTILE";
  m->msgType = MsgTypeMixed;
  m->dateTime = 1425168000;
  dao.addMessagesToConversation({m}, std::string("bob"));
  double kept = 0;
  for (auto _ : state) {
    const std::size_t before = testsupport::heapInUse();
    auto page = dao.getMessagesWithId(std::string("bob"));
    if (page.size() != 1 || !page.front()->content) state.SkipWithError("not read");
    benchmark::DoNotOptimize(page);
    state.PauseTiming();
    kept += static_cast<double>(testsupport::heapInUse()) - static_cast<double>(before);
    page.clear();
    state.ResumeTiming();
  }
  state.counters["kept_MB"] = kept / static_cast<double>(state.iterations()) / kMiB;
}
BENCHMARK(BM_OpenChatWithStoredHostileBody)->Arg(2)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLargeBody(benchmark::State& state) {
  const hostilebodies::Body& body = hostilebodies::largeBodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  double added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<Message>(received(body.text, body.type));
    const std::int64_t before = heappeak::start();
    state.ResumeTiming();
    m->parseMessageContent();
    benchmark::DoNotOptimize(m->content);
    state.PauseTiming();
    added += heappeak::addedMB(before);
    m.reset();
    state.ResumeTiming();
  }
  state.counters["added_MB"] = benchmark::Counter(added, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadLargeBody)
    ->DenseRange(0, static_cast<int>(hostilebodies::largeBodies().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// libxml2's pass alone, through the stream reader with a handler that keeps nothing.
void BM_StreamLargeBodyFloor(benchmark::State& state) {
  const hostilebodies::Body& body = hostilebodies::largeBodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  platform::XmlStreamReader::Handler nothing;
  for (auto _ : state) benchmark::DoNotOptimize(platform::XmlStreamReader::parse(body.text, nothing));
}
BENCHMARK(BM_StreamLargeBodyFloor)
    ->DenseRange(0, static_cast<int>(hostilebodies::largeBodies().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The tag scan alone, which every XML reader runs before libxml2.
void BM_ScanLargeBody(benchmark::State& state) {
  const hostilebodies::Body& body = hostilebodies::largeBodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  for (auto _ : state) benchmark::DoNotOptimize(platform::xmlWithinReaderBounds(body.text));
}
BENCHMARK(BM_ScanLargeBody)
    ->DenseRange(0, static_cast<int>(hostilebodies::largeBodies().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
