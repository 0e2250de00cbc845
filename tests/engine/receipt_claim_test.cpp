// Claiming found files: the identity a claim reads, whole or on the volume that its listing has
// learned from the first file it read whole.
#include <gtest/gtest.h>

#include <string>

#include "classlib/scoped_handle.h"
#include "engine/engine_test_support.h"
#include "engine/file_names.h"
#include "engine/receipt_claim.h"
#include "engine/receipt_ledger.h"
#include "support/test_support.h"

using namespace engine_test;
using namespace testing_support;

namespace {

class ReceiptClaim : public ::testing::Test {
 protected:
  ReceiptFile Found(const std::string& name) {
    EXPECT_TRUE(WriteTextFile(m_dir / name, "RECEIPT " + name + "\r\n"));
    ReceiptFile file;
    file.nPort = 3;
    file.strSent = m_dir / name;
    file.wstrBase = WideFromAnsi(m_dir.Path());
    file.wstrName = WideFromAnsi(name);
    return file;
  }

  TempDir m_dir;
  CReceiptLedger m_ledger{m_dir / "server.journal"};
  CHandle m_stop{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  CWorkerState m_state{m_stop.Get(), m_ledger};
};

}  // namespace

// Every file gets the identity a whole read gives, so that its claim, its journal record and the
// next start of the server know it as the same file, however its volume was learned.
TEST_F(ReceiptClaim, TheFilesOfOneListingGetTheIdentityAWholeReadGivesAndTheFirstTeachesTheVolume) {
  ListedVolume listed;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    SCOPED_TRACE(name);
    ReceiptFile file = Found(name);
    Receipt* claimed = nullptr;
    DWORD error = 0;
    ASSERT_EQ(Readiness::kReady, ClaimIfReady(file, m_state, &claimed, &error, &listed));
    ASSERT_NE(nullptr, claimed);
    const FileIdentity whole = IdentityOf(file.strSent);
    EXPECT_TRUE(whole == file.identity);
    EXPECT_EQ(ReceiptKey(whole, file.FullPath()), claimed->strKey);
    EXPECT_TRUE(listed.bKnown);
    EXPECT_EQ(whole.dwVolume, listed.dwSerial);
  }
}

// Once the listing knows its volume, a claim takes it as it is and does not ask again; the rest
// of the identity is still the file's own.
TEST_F(ReceiptClaim, AVolumeTheListingKnowsIsTakenAsItIs) {
  ReceiptFile file = Found("a.txt");
  const FileIdentity whole = IdentityOf(file.strSent);
  ListedVolume listed{true, whole.dwVolume ^ 0x5A5A5A5Au};
  Receipt* claimed = nullptr;
  DWORD error = 0;
  ASSERT_EQ(Readiness::kReady, ClaimIfReady(file, m_state, &claimed, &error, &listed));
  EXPECT_EQ(whole.dwVolume ^ 0x5A5A5A5Au, file.identity.dwVolume);
  EXPECT_EQ(whole.nIndex, file.identity.nIndex);
  EXPECT_EQ(whole.nSize, file.identity.nSize);
  EXPECT_EQ(whole.nLastWrite, file.identity.nLastWrite);
  EXPECT_EQ(whole.dwVolume ^ 0x5A5A5A5Au, listed.dwSerial);
}

// A claim that cannot read the file teaches the listing nothing.
TEST_F(ReceiptClaim, AFileThatIsGoneTeachesTheListingNothing) {
  ReceiptFile file = Found("a.txt");
  ASSERT_TRUE(DeleteFileA(file.strSent.c_str()));
  ListedVolume listed;
  Receipt* claimed = nullptr;
  DWORD error = 0;
  EXPECT_EQ(Readiness::kGone, ClaimIfReady(file, m_state, &claimed, &error, &listed));
  EXPECT_FALSE(listed.bKnown);
}

// A file that links elsewhere (a reparse point) may lie on another volume: it is read whole.
TEST(ListedVolume, ServesThePlainFilesOfTheListingButNotOneThatLinksElsewhere) {
  ListedVolume listed{true, 7};
  WIN32_FIND_DATAW plain = {};
  plain.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
  WIN32_FIND_DATAW link = plain;
  link.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  EXPECT_EQ(&listed, listed.For(plain));
  EXPECT_EQ(nullptr, listed.For(link));
}
