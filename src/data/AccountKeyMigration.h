#pragma once

#include "data/SqliteDatabase.h"

namespace data {

// Brings the accounts a database stored under the old rule (ASCII lower
// case, or as received) to the one account rule (`accountKey`): one-to-one
// conversation IDs, their messages' conversation, destination and sender,
// and the accounts of User and OrgUserRelationship. Rows that meet under one
// key merge: a conversation keeps the later date, the summed unread count
// and the newer name, and takes the other's messages; of several users (or
// memberships) the most recently stored row stays. Group IDs and
// temporary-group keys are left alone. A second step keys one-to-one
// conversations by the bare account (`directoryKey`), merging those stored
// under "account@domain" into it the same way. A third moves the temporary
// groups stored under their talk IDs to keys of their own
// (`TemporaryGroupKey`), with their messages. A fourth merges again the
// person's chats the first two left apart while a temporary group held
// their key (that group has a key of its own now), so no person's messages
// stay under a spelling no screen opens. Each step runs once per database,
// when it is opened and before any row is read; what is done is recorded as
// the database's `user_version`. A failed upgrade records nothing, and the
// next opening tries it again.
class AccountKeyMigration {
 public:
  // The `user_version` of a database whose accounts are keyed by the rule.
  static constexpr int kKeyedAccountsVersion = 1;
  // ... and whose one-to-one conversations are keyed by the bare account.
  static constexpr int kBareChatKeysVersion = 2;
  // ... and whose temporary groups are held under keys of their own.
  static constexpr int kTemporaryGroupKeysVersion = 3;
  // ... and whose person's chats kept apart by a temporary group are merged.
  static constexpr int kPersonChatsMergedVersion = 4;
  // What a database is brought to.
  static constexpr int kCurrentVersion = kPersonChatsMergedVersion;

  static int userVersion(SqliteDatabase& db);
  // True when nothing was left to do or everything was done, in one
  // transaction; false (logged, rolled back, not recorded) on a failure.
  static bool run(SqliteDatabase& db);
};

}  // namespace data
