#pragma once
#include <array>

#include "data/SqliteDatabase.h"

namespace data {

// The account database's tables, created exactly as the system has always
// written them so that older builds keep reading the file, plus the upgrade
// of databases made before User had its ShowMobile column.
class StoreSchema {
 public:
  struct Table {
    const char* name;
    const char* createStatement;
  };
  // In creation order.
  static const std::array<Table, 9> kTables;
  // Keeps paging a conversation's messages from scanning the whole table.
  static const char* const kMessagePagingIndex;
  // Each conversation's number of stored messages, kept by triggers on
  // Message, so the history viewer knows its page count without counting.
  static const char* const kMessageCountTable;
  static const std::array<const char*, 4> kMessageCountTriggers;
  // Fills the totals once, for a database made before they were kept.
  static const char* const kMessageCountFill;
  // How many messages of each conversation fall in each day and each
  // minute, kept by triggers on Message, so the history viewer finds a page
  // anywhere in a long history by adding up spans instead of walking every
  // message before it.
  static const char* const kMessageSpanTable;
  static const std::array<const char*, 4> kMessageSpanTriggers;
  // Fills the spans once, for a database made before they were kept.
  static const std::array<const char*, 2> kMessageSpanFill;
  // The IDs of the call-control messages received lately, so a call request
  // delivered again (after a reconnect or a restart) rings no second time.
  static const char* const kCallControlSeenTable;
  // The IDs of the messages of deleted conversations lately, so a message
  // delivered again after its chat was deleted does not bring it back.
  static const char* const kDeletedMessageSeenTable;
  // What the body reader made of large message bodies (see ReadBodyCache),
  // by message ID, each with the size and hash of the inputs it was read
  // from; a message's row goes when the message is deleted.
  static const char* const kReadBodyTable;
  static const char* const kReadBodyTrigger;
  // One row whose change, committed with a full sync, makes every write
  // committed before it durable (the messages a notice's "ACK" waits for).
  static const char* const kDurableCommitTable;
  static const char* const kShowMobileProbe;
  static const char* const kShowMobileAlter;

  // The upgrade step, then every table, the paging index, the message
  // totals and spans, the control IDs, the deleted messages' IDs, the read
  // bodies and the durable commit's row, all
  // in one transaction. False (with the database's error text) at the first failure.
  static bool createTables(SqliteDatabase& db);
  // Adds ShowMobile to a User table that lacks it.
  static bool uodateDataBaseStructe(SqliteDatabase& db);
  // True when User exists but ShowMobile can't be selected from it.
  static bool isUpdataUserTable(SqliteDatabase& db);
  static bool alertUserTable(SqliteDatabase& db);
};

}  // namespace data
