// Reading received bodies costs time in proportion to their size, whatever
// they hold: a colleague's 105 KB body (a 100 KB entity used 1,500 times in
// a file's name), 1 MiB bodies with a document type whose entities are used
// in a text, a file's name or a mixed message's attributes, 1 MiB of undeclared
// references in a file's name, plain mixed
// bodies of 1 MiB (many small pieces, or a few large ones), pieces nested
// 200 deep, a name of dots; and the first page
// of a chat whose stored mixed message has such a body (the store reads
// every mixed body again). The baseline copies the body once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "core/SharedInstance.h"
#include "data/Message.h"
#include "data/QZDAO.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"

namespace {

using namespace data;

constexpr std::size_t kMiB = 1024 * 1024;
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

struct Body {
  const char* name;
  std::string text;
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
    return b;
  }();
  return all;
}

Message received(const std::string& body) {
  Message m;
  m.contextType = kContentTypeVkf;
  m.content = body;
  m.status = MsgStatusDone;
  m.receiver = "alice";
  return m;
}

void BM_ReadBody(benchmark::State& state) {
  const Body& body = bodies()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(body.name);
  for (auto _ : state) {
    // The read alone: the record is made and let go outside the timing.
    state.PauseTiming();
    auto m = std::make_unique<Message>(received(body.text));
    state.ResumeTiming();
    m->parseMessageContent();
    benchmark::DoNotOptimize(m->content);
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.text.size()));
}
BENCHMARK(BM_ReadBody)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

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
// with the 1 MiB body of a file's name made of entity references.
void BM_OpenChatWithStoredHostileBody(benchmark::State& state) {
  Scratch scratch;
  platform::sim::SimRunLoop loop;
  QZDAO dao(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
  core::SharedInstance<QZDAO>::Registration registration(&dao);
  if (!dao.initDatabaseInFolder(scratch.path)) {
    state.SkipWithError("no store");
    return;
  }
  auto m = std::make_shared<Message>(received(bodies()[2].text));
  m->messageID = "HOSTILE";
  m->msgType = MsgTypeMixed;
  m->dateTime = 1425168000;
  dao.addMessagesToConversation({m}, std::string("bob"));
  for (auto _ : state) {
    auto page = dao.getMessagesWithId(std::string("bob"));
    if (page.size() != 1 || page.front()->content->size() != bodies()[2].text.size()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_OpenChatWithStoredHostileBody)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
