#pragma once
#include <memory>
#include <string>

namespace data {
class QZDAO;
}

namespace app {

// A hidden step of the program's exit for the end-to-end check of a second
// signal, turned on by KORVEXIM_STORE_WRITE_AT_EXIT="<message ID>": at the
// exit's start the store writes a received message of that ID in one write
// that first waits for a signal to cut the exit short, so the exit is slow
// and a store write is running when that signal comes. The wait has no
// time of its own: the check's second signal ends it, however late a
// loaded machine lets it come.
class StoreWriteAtExitRun {
 public:
  StoreWriteAtExitRun(data::QZDAO& dao, std::string messageID);
  // Null unless KORVEXIM_STORE_WRITE_AT_EXIT is set.
  static std::unique_ptr<StoreWriteAtExitRun> fromEnvironment(data::QZDAO& dao);

  void write();

 private:
  data::QZDAO& dao_;
  std::string messageID_;
};

}  // namespace app
