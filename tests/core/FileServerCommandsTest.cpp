/*
 * Checks the wire form of the file-server commands. Requests are encoded and compared with
 * length-prefixed text, and replies are parsed back from such text. Size parsing and local file
 * naming are checked against literal cases and against a table.
 */
#include <gtest/gtest.h>

#include "core/FileServerCommands.h"
#include "core/FileTransfers.h"
#include "support/TempDir.h"

using namespace core;

namespace {

// Writes a four-byte big-endian length before the text, so a 40-byte text gets the prefix bytes 0,
// 0, 0, 40.
std::string prefixed(const std::string& text) {
  auto n = static_cast<std::uint32_t>(text.size());
  std::string out{static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                  static_cast<char>(n & 0xFF)};
  return out + text;
}

// Calls loadFromDataForFile again with the offset it returned until the command reports a complete
// load, and fails the test if it never does.
KvxCommand receivedFromFileServer(const std::string& bytes) {
  std::string buffer = bytes;
  KvxCommand cmd;
  std::size_t at = 0;
  while (!cmd.loadDataIsOK() && !buffer.empty()) at = cmd.loadFromDataForFile(buffer, at);
  EXPECT_TRUE(cmd.loadDataIsOK());
  return cmd;
}

}  // namespace

TEST(FileServerCommands, RequestsInTheFileForm) {
  // After CmdID the properties appear in sorted order, the guid's space is escaped as %20, and a
  // blank line ends the header.
  EXPECT_EQ(RequestFGET("G 1").kvxCmd().commandUTF8Encoding4File(),
            prefixed("fget\nCmdID:1\nfguid:G%201\nplatform:4\n\n"));
  // 5000000000 exceeds 32 bits, so the offset has to survive as a 64-bit value.
  EXPECT_EQ(RequestFSTART("G", 5000000000LL).kvxCmd().commandUTF8Encoding4File(),
            prefixed("fstart\nCmdID:1\nfguid:G\nfpointer:5000000000\nplatform:4\nsfguid:G\n\n"));
  EXPECT_EQ(RequestFUPLOAD("a b.txt", "G", "12", "0123456789abcdef0123456789abcdef").kvxCmd().commandUTF8Encoding4File(),
            prefixed("fupload\nCmdID:1\nfguid:G\nfmd5:0123456789abcdef0123456789abcdef\nfname:a%20b.txt\nfsize:12\n"
                     "platform:4\n\n"));
  // content-length appears twice in two spellings, and the payload follows the blank line.
  EXPECT_EQ(RequestFDATA("G", "8096", "xyz", "3").kvxCmd().commandUTF8Encoding4File(),
            prefixed("fdata\nCmdID:1\ncontent-length:3\nfguid:G\nfpointer:8096\nplatform:4\nContent-Length:3\n\nxyz"));
}

TEST(FileServerCommands, RepliesAreRead) {
  ResponseFINFO info;
  info.unpackResolve(receivedFromFileServer(prefixed("finfo\nCmdID:1\nfguid:G\nfname:a b.txt\nfsize:5000000000\nferror:0\n\n")));
  EXPECT_EQ(info.att.attachmentGuid, "G");
  EXPECT_EQ(info.att.attachmentName, "a b.txt");
  // The size reply is parsed into a 64-bit value beyond the 32-bit range.
  EXPECT_EQ(info.att.expectedSize(), 5000000000ULL);
  EXPECT_EQ(info.att.attachmentError, "0");

  ResponseFSTART start;
  start.unpackResolve(receivedFromFileServer(prefixed("fstart\nCmdID:1\nfguid:G\nsfguid:G\nfpointer:16192\n\n")));
  EXPECT_EQ(start.fguid, "G");
  EXPECT_EQ(start.sfguid, "G");
  EXPECT_EQ(start.fpointer, "16192");

  ResponseFDATA data;
  KvxCommand piece = receivedFromFileServer(prefixed("fdata\nCmdID:1\nfguid:G\nfpointer:3\ncontent-length:4\n\nabcd"));
  data.unpackResolve(piece);
  EXPECT_EQ(data.fguid, "G");
  EXPECT_EQ(data.fpointer, "3");
  EXPECT_EQ(data.fdata, "abcd");

  ResponseFCANCEL cancel;
  cancel.unpackResolve(receivedFromFileServer(prefixed("fcancel\nCmdID:1\nfguid:G\n\n")));
  EXPECT_EQ(cancel.guid, "G");
  EXPECT_FALSE(cancel.errCode);
}

// Empty, negative, non-numeric, trailing-garbage, leading-space and overflowing sizes all give
// nullopt, as does an absent size. Only a real "0" gives 0.
TEST(FileServerCommands, UnknownSizesAreNotZero) {
  for (const char* text : {"", "-1", "abc", "12abc", " 12", "99999999999999999999"}) {
    FileTransferRecord r;
    r.attachmentSize = text;
    EXPECT_FALSE(r.expectedSize()) << text;
  }
  FileTransferRecord absent;
  EXPECT_FALSE(absent.expectedSize());
  FileTransferRecord zero;
  zero.attachmentSize = "0";
  EXPECT_EQ(zero.expectedSize(), 0u);
}

// Each table row holds a guid, a name and the expected local name. A missing guid or name leaves
// an empty side of the underscore.
TEST(FileServerCommands, LocalNamesTable) {
  for (const auto& row : testsupport::readTable("file_local_names.tsv")) {
    SCOPED_TRACE(row.at(0) + " | " + row.at(1));
    EXPECT_EQ(FileTransfers::downloadFileName(row.at(0), row.at(1)), row.at(2));
  }
  EXPECT_EQ(FileTransfers::downloadFileName("G", std::nullopt), "G_");
  EXPECT_EQ(FileTransfers::downloadFileName(std::nullopt, std::nullopt), "_");
}
