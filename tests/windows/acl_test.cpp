// The access-control adapters on real files: profile strings, the access
// values, the install marker and the access list that opens a file to users.
#include "core/errors.h"
#include "core/product_list.h"
#include "support/program.h"
#include "support/tarvello.h"
#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/product_list.h"
#include "win32/profile.h"
#include "win32/resources.h"
#include "win32/unicode.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using testing::IniLine;
using testing::ReadIniLines;
using win32::Narrow;
using win32::Widen;

// ---- Profile strings --------------------------------------------------------

class ProfileFiles : public ::testing::Test {
protected:
  // File names are appended to the folder directly throughout these tests, so it has to end in a
  // backslash.
  void SetUp() override { folder = testing::MakeTestFolder(L"acl-profile"); }
  std::wstring folder;
  win32::Win32ProfileStore store;
};

TEST_F(ProfileFiles, ValuesComeBackAndMissingOnesGiveTheDefault) {
  const std::string file = Narrow(folder + L"values.ini");
  // Long enough that a read through a fixed buffer of, say, 1024 characters would give it back cut
  // short.
  const std::string longValue(3000, 'v');
  store.WriteString(file, "One", "Key", "value");
  store.WriteString(file, "One", "Empty", "");
  store.WriteString(file, "Two", "Long", longValue);

  EXPECT_EQ(store.ReadString(file, "One", "Key", "default"), "value");
  // Section and key names are matched without regard to case, as Windows profile files do it.
  EXPECT_EQ(store.ReadString(file, "one", "KEY", "default"), "value");
  // A key that is present but empty is not a missing key: the default must not take its place.
  EXPECT_EQ(store.ReadString(file, "One", "Empty", "default"), "");
  EXPECT_EQ(store.ReadString(file, "One", "Missing", "default"), "default");
  EXPECT_EQ(store.ReadString(file, "Three", "Key", ""), "");
  EXPECT_EQ(store.ReadString(file, "Two", "Long", ""), longValue);

  // An empty value is a key with an equals sign and nothing after it.
  const auto lines = ReadIniLines(folder + L"values.ini");
  ASSERT_TRUE(lines);
  EXPECT_EQ(testing::SectionLines(*lines, "One"),
            (std::vector<IniLine>{{"One", "Key", "value"}, {"One", "Empty", ""}}));
  // The search text includes the line break before the key and the one after the equals sign, so
  // it matches only a whole line with no value, which the parsed lines above cannot tell from
  // other spellings.
  EXPECT_NE(testing::ReadWholeFile(folder + L"values.ini").find("\nEmpty=\r\n"), std::string::npos);
}

TEST_F(ProfileFiles, NamesOutsideTheAnsiCodePageWork) {
  const std::string file = Narrow(folder + L"\u03a4\u03b1\u03c1.qo");
  store.WriteString(file, "Quenlow.Data", "Flag", "1");
  // The wide name is checked on disk because a store that garbled the name the same way on writing
  // and reading would still pass the read below.
  EXPECT_NE(GetFileAttributesW((folder + L"\u03a4\u03b1\u03c1.qo").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(store.ReadString(file, "Quenlow.Data", "Flag", ""), "1");
}

TEST_F(ProfileFiles, ARefusedWriteRaisesWithTheFileAsGiven) {
  const std::wstring blocked = folder + L"blocked.ini";
  // A folder that already has the file's name makes the first write fail; the second target fails
  // because its parent folder does not exist.
  ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));
  for (const std::wstring &target : {blocked, folder + L"no such folder\\x.ini"}) {
    try {
      store.WriteString(Narrow(target), "S", "K", "V");
      // Reached only when the write raised nothing, which would otherwise let the test pass
      // without checking the message.
      ADD_FAILURE() << "no error for " << Narrow(target);
    } catch (const EIniFileException &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to write to " + Narrow(target));
    }
  }
}

// ---- The access values ------------------------------------------------------

TEST(AccessValues, WineRunsAsAnAdministratorOnNtAndTheMarkerFollowsTheModule) {
  // Measured facts of Wine: an NT-family system, the user in Administrators.
  const AccessValues values = win32::ComputeAccessValues();
  EXPECT_TRUE(values.isWindowsNT);
  EXPECT_TRUE(values.isAdministrator);

  wchar_t module[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH + 1);
  std::wstring expected = module;
  // The marker sits beside the running program under the same base name: C:\t\a.exe gives
  // C:\t\a.qo. The search needs a lower-case ".exe"; without one, replace throws std::out_of_range
  // and the test fails.
  expected.replace(expected.rfind(L".exe"), 4, L".qo");
  EXPECT_EQ(values.markerFile, Narrow(expected));
  // The + 1 keeps the closing backslash, which is part of the folder as the marker stores it.
  EXPECT_EQ(values.markerDir, Narrow(expected.substr(0, expected.rfind(L'\\') + 1)));
}

// ---- The install marker on disk --------------------------------------------

class MarkerFile : public ::testing::Test {
protected:
  // The access values are made by hand, as an administrator on NT, so that the marker lands in the
  // test folder and not beside the test program.
  void SetUp() override {
    folder = testing::MakeTestFolder(L"acl-marker");
    markerPath = folder + L"Tarvello.qo";
    values = AccessValues{true, true, Narrow(markerPath), Narrow(folder)};
  }
  // A missing file reads as no lines, so a test that expects content fails on the comparison
  // instead of on an empty optional.
  std::vector<IniLine> Lines() const {
    auto lines = ReadIniLines(markerPath);
    return lines ? *lines : std::vector<IniLine>{};
  }

  std::wstring folder;
  std::wstring markerPath;
  AccessValues values;
  win32::Win32ProfileStore store;
  win32::Win32FileAccess files;
  // Members are built in the order they are declared, so this one must stay below the three it is
  // given. The values are still empty at that point and are filled in SetUp, so the tests need a
  // marker that looks at them when it is used.
  InstallMarker marker{values, store, files};
};

TEST_F(MarkerFile, AnErrorIsWrittenInTheTablesOrderAndAMarkLeavesIt) {
  // The file with the error, in the tables' order, and the install flag `flag`.
  const auto withTheError = [&](const char *flag) {
    // The comparison covers the order of sections and keys as well as their values, so writing
    // Path before Flag would fail.
    return std::vector<IniLine>{
        {"Quenlow.Data", "Flag", flag},
        {"Quenlow.Data", "Path", Narrow(folder)},
        {"Quenlow.LastError", "Description", "Unable to write to Quenlow.ini"},
        {"Quenlow.LastError", "AccessLevel", "1"},
    };
  };
  EXPECT_TRUE(marker.RecordLastError("Unable to write to Quenlow.ini"));
  EXPECT_EQ(Lines(), withTheError("0"));
  // Recording an error on a fresh folder writes Flag=0, and a marker with that flag does not count
  // as installed.
  EXPECT_FALSE(marker.IsMarkerValid());

  // Marking turns the flag from 0 to 1 in place and leaves the LastError section as it was, so an
  // old error can stand in a valid marker.
  EXPECT_TRUE(marker.MarkInstalled());
  EXPECT_EQ(Lines(), withTheError("1"));
  EXPECT_TRUE(marker.IsMarkerValid());
}

TEST_F(MarkerFile, OtherSectionsAndKeysStay) {
  // The file already has Flag but no Path: Flag must change where it stands, and Path must be
  // added at the end of its section, after the unrelated Extra key.
  testing::WriteWholeFile(markerPath, "[Other]\r\nKeep=this\r\n[Quenlow.Data]\r\nFlag=0\r\nExtra=x\r\n");
  marker.MarkInstalled();
  EXPECT_EQ(Lines(), (std::vector<IniLine>{
                         {"Other", "Keep", "this"},
                         {"Quenlow.Data", "Flag", "1"},
                         {"Quenlow.Data", "Extra", "x"},
                         {"Quenlow.Data", "Path", Narrow(folder)},
                     }));
}

TEST_F(MarkerFile, ValidityOnDisk) {
  const std::string dir = Narrow(folder);
  struct Case {
    const char *content; // nullptr: no file
    bool valid;
  };
  // The stored path is compared without regard to case, so the same folder in capitals is still
  // valid, while a missing closing backslash is not.
  const std::string upper = "[Quenlow.Data]\r\nFlag=1\r\nPath=" + AsciiUpper(dir) + "\r\n";
  const std::string exact = "[Quenlow.Data]\r\nFlag=1\r\nPath=" + dir + "\r\n";
  const std::string noBackslash =
      "[Quenlow.Data]\r\nFlag=1\r\nPath=" + dir.substr(0, dir.size() - 1) + "\r\n";
  const std::string flagOff = "[Quenlow.Data]\r\nFlag=0\r\nPath=" + dir + "\r\n";
  const std::string noPath = "[Quenlow.Data]\r\nFlag=1\r\n";
  // The cases hold bare pointers into the strings above, so those strings must be named variables
  // that outlive the loop.
  const Case cases[] = {
      {exact.c_str(), true},    {upper.c_str(), true},   {noBackslash.c_str(), false},
      {flagOff.c_str(), false}, {noPath.c_str(), false}, {nullptr, false},
  };
  for (const auto &c : cases) {
    // The file of the previous case is removed first, which is also all the preparation the case
    // without a file needs. One marker object serves all cases, so a remembered answer would show
    // up as a failure.
    DeleteFileW(markerPath.c_str());
    if (c.content != nullptr) {
      testing::WriteWholeFile(markerPath, c.content);
    }
    EXPECT_EQ(marker.IsMarkerValid(), c.valid) << (c.content ? c.content : "(no file)");
    // With the fixture's administrator on NT, the need for a fixup is exactly the opposite of
    // validity.
    EXPECT_EQ(marker.NeedsAccessFixup(), !c.valid);
  }
}

TEST_F(MarkerFile, AMarkerThatCannotBeWrittenRaisesWithItsPath) {
  // A folder in the marker's place can be neither read nor written as a profile file. Reading must
  // quietly give "not valid", while writing must raise.
  ASSERT_TRUE(CreateDirectoryW(markerPath.c_str(), nullptr));
  EXPECT_FALSE(marker.IsMarkerValid());
  try {
    marker.RecordLastError("x");
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException &error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + Narrow(markerPath));
  }
}

TEST_F(MarkerFile, TheFixupMarksTheFolderAlsoWhenTheProgramCannotBeOpened) {
  // No such program file in the folder: the opening fails, the mark is made.
  EXPECT_FALSE(marker.FixupProgramAccess("Missing.exe"));
  // The two results are separate: the return value tells whether the program was opened to users,
  // and the mark is made either way.
  EXPECT_TRUE(marker.IsMarkerValid());

  testing::InstallProgramCopy(folder);
  // The mark left by the first call is removed, so the lines compared below can come only from the
  // second.
  DeleteFileW(markerPath.c_str());
  EXPECT_TRUE(marker.FixupProgramAccess("Tarvello.exe"));
  EXPECT_EQ(Lines(),
            (std::vector<IniLine>{{"Quenlow.Data", "Flag", "1"}, {"Quenlow.Data", "Path", Narrow(folder)}}));
}

TEST(ResourceFiles, AFileThatCannotBeCreatedIsNotedInThisRunsMarker) {
  // This test has no marker object of its own. It works on the one the process uses, whose path
  // and folder are asked for below, after this call.
  win32::InitAccessValues();
  const std::wstring marker = Widen(win32::MarkerFile());
  // A marker left by an earlier run could hold other lines and break the exact comparison at the
  // end.
  DeleteFileW(marker.c_str());
  // The parent folder is missing, so creating the file must fail whatever the resource holds.
  const std::string path = Narrow(testing::MakeTestFolder(L"acl-resource") + L"no such folder\\x.temp");

  EXPECT_FALSE(win32::ExtractResourceToFile("temp1", "music", path));
  const auto lines = ReadIniLines(marker);
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would
  // leave this marker beside the program for later tests.
  DeleteFileW(marker.c_str());
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<IniLine>{
                        {"Quenlow.Data", "Flag", "0"},
                        {"Quenlow.Data", "Path", win32::MarkerDir()},
                        {"Quenlow.LastError", "Description", "Unable to create Resource " + path},
                        {"Quenlow.LastError", "AccessLevel", "1"},
                    }));
}

// ---- Access lists -----------------------------------------------------------

struct Ace {
  // The fields are copied out of the access list, with the SID as text, so entries can be compared
  // and kept after the list's memory is gone.
  BYTE type;
  BYTE flags;
  ACCESS_MASK mask;
  std::string sid;
  // Equality covers type, flags, mask and SID together, so an entry that differs only in its
  // inheritance flags counts as different.
  bool operator==(const Ace &) const = default;
};

std::string SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) {
    return "?";
  }
  // The system allocates the text and the caller must free it with LocalFree. The owner does so on
  // return, after Narrow has made its own copy.
  const win32::UniqueLocalMemory owned(text);
  return Narrow(text);
}

// A null list gives no entries. If one entry cannot be read, the test is marked as failed and the
// entries read so far are returned.
std::vector<Ace> Entries(const ACL *list) {
  std::vector<Ace> entries;
  for (DWORD i = 0; list != nullptr && i < list->AceCount; ++i) {
    void *raw = nullptr;
    if (!GetAce(const_cast<ACL *>(list), i, &raw)) {
      ADD_FAILURE() << "unreadable entry " << i;
      break;
    }
    const auto *header = static_cast<const ACE_HEADER *>(raw);
    // Allowed and denied entries share one layout: header, mask, SID.
    const auto *entry = static_cast<ACCESS_ALLOWED_ACE *>(raw);
    // SidStart is the first word of a SID that runs on to the entry's end, so its address is used
    // as the SID, not its value.
    entries.push_back(
        {header->AceType, header->AceFlags, entry->Mask, SidText(const_cast<DWORD *>(&entry->SidStart))});
  }
  return entries;
}

// The well-known SID of the built-in Users group; WithUsersEntry builds the same one from its
// parts, authority 5 with 32 and 545.
constexpr const char *kUsers = "S-1-5-32-545";

// The security descriptor of a real file, as OpenFileAccess reads it.
struct FileSecurity {
  // On failure the result is not ERROR_SUCCESS and the list stays null, so the tests check the
  // result before they use the list.
  explicit FileSecurity(const std::wstring &path) {
    PSECURITY_DESCRIPTOR read = nullptr;
    result = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   &list, nullptr, &read);
    descriptor.Reset(read);
  }
  DWORD result = 0;
  // Points into the memory that the descriptor below owns, so it must not be used after this
  // object is gone.
  ACL *list = nullptr;
  win32::UniqueLocalMemory descriptor;
};

// A descriptor in memory around `list`, optionally protected from inheritance.
struct MemoryDescriptor {
  // The descriptor keeps the pointer and copies no entries, so the caller's list must outlive it.
  // A present null list and an absent list are two different states, which is why both arguments
  // exist.
  MemoryDescriptor(ACL *list, bool present, bool isProtected) {
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, present, list, FALSE);
    if (isProtected) {
      SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }
  }
  SECURITY_DESCRIPTOR descriptor{};
};

// A copy of `list` with one more allowed entry for the Users group, at its end.
std::vector<BYTE> WithUsersEntry(const ACL *list, ACCESS_MASK mask, BYTE flags) {
  // The copy needs room for one more entry: 8 bytes of header and mask plus 16 for a SID with two
  // sub-authorities make 24, well within the extra 64.
  std::vector<BYTE> buffer(list->AclSize + 64);
  auto *copy = reinterpret_cast<ACL *>(buffer.data());
  InitializeAcl(copy, static_cast<DWORD>(buffer.size()), ACL_REVISION);
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void *raw = nullptr;
    GetAce(const_cast<ACL *>(list), i, &raw);
    // MAXDWORD appends, and the entry is copied whole, so the order and the inherited flags of the
    // original list survive.
    AddAce(copy, ACL_REVISION, MAXDWORD, raw, static_cast<const ACE_HEADER *>(raw)->AceSize);
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  BYTE sid[SECURITY_MAX_SID_SIZE] = {};
  InitializeSid(sid, &nt, 2);
  *GetSidSubAuthority(sid, 0) = SECURITY_BUILTIN_DOMAIN_RID;
  *GetSidSubAuthority(sid, 1) = DOMAIN_ALIAS_RID_USERS;
  // Added last even when inherited entries come before it; the tests rely on finding it at the
  // back of the list.
  AddAccessAllowedAceEx(copy, ACL_REVISION, flags, mask, sid);
  return buffer;
}

class AccessLists : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testing::MakeTestFolder(L"acl-access");
    file = folder + L"data.bin";
    testing::WriteWholeFile(file, "data");
  }
  std::wstring folder;
  std::wstring file;
};

TEST_F(AccessLists, TheLevelsGrantTheirRightsAndNeverTheListOrOwnership) {
  const ACCESS_MASK modify = win32::RightsOf(AccessLevel::Modify);
  const ACCESS_MASK readExecute = win32::RightsOf(AccessLevel::ReadAndExecute);
  // Comparing with the whole constant demands all of its bits; a plain truth test would pass with
  // just one of them.
  EXPECT_EQ(modify & FILE_GENERIC_READ, FILE_GENERIC_READ);
  EXPECT_EQ(modify & FILE_GENERIC_WRITE, FILE_GENERIC_WRITE);
  EXPECT_TRUE(modify & DELETE);
  EXPECT_EQ(readExecute, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE);
  for (const ACCESS_MASK mask : {modify, readExecute}) {
    // WRITE_DAC and WRITE_OWNER would let a user rewrite the list or take over the file, and the
    // generic bits would bring in rights that the level does not name.
    EXPECT_FALSE(mask & (WRITE_DAC | WRITE_OWNER | GENERIC_ALL | GENERIC_WRITE));
  }
  EXPECT_FALSE(readExecute & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE));
}

TEST_F(AccessLists, TheUsersEntryIsAddedToTheFilesOwnList) {
  const FileSecurity security(file);
  ASSERT_EQ(security.result, static_cast<DWORD>(ERROR_SUCCESS));
  const std::vector<Ace> before = Entries(security.list);
  ASSERT_FALSE(before.empty());
  // If Users already had an entry, the plan might widen it instead of adding one, and the expected
  // lists below would be wrong.
  for (const auto &entry : before) {
    ASSERT_NE(entry.sid, kUsers) << "the file already lets users in";
  }

  // The new entry goes last among the explicit ones, before any inherited one.
  const auto firstInherited =
      std::find_if(before.begin(), before.end(), [](const Ace &a) { return (a.flags & INHERITED_ACE) != 0; });
  // Both levels are planned from one descriptor, so the second comparison also shows that the
  // first plan left the source list unchanged.
  for (const AccessLevel level : {AccessLevel::Modify, AccessLevel::ReadAndExecute}) {
    const auto change = win32::PlanAccessChange(security.descriptor.Get(), level);
    ASSERT_TRUE(change);
    std::vector<Ace> expected = before;
    // The position is carried over as a distance because the iterator belongs to another vector.
    // With 2 explicit and 3 inherited entries the new one lands at index 2; with none inherited it
    // goes at the end.
    expected.insert(expected.begin() + (firstInherited - before.begin()),
                    Ace{ACCESS_ALLOWED_ACE_TYPE, 0, win32::RightsOf(level), kUsers});
    EXPECT_EQ(Entries(change->List()), expected);
    EXPECT_EQ(change->information, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION);
  }
}

TEST_F(AccessLists, AnExistingUsersEntryIsWidenedNotDoubled) {
  const FileSecurity security(file);
  ASSERT_EQ(security.result, static_cast<DWORD>(ERROR_SUCCESS));
  struct Case {
    ACCESS_MASK had;
    BYTE flags;
    AccessLevel level;
    bool widened; // else a new explicit entry comes before the inherited ones
  };
  const Case cases[] = {
      {FILE_GENERIC_READ, 0, AccessLevel::Modify, true},
      {FILE_GENERIC_EXECUTE, 0, AccessLevel::Modify, true},
      {FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | FILE_GENERIC_EXECUTE, 0, AccessLevel::ReadAndExecute,
       true},
      // An inherited entry belongs to the parent, and one for children only
      // does not apply to the file.
      {FILE_GENERIC_READ, INHERITED_ACE, AccessLevel::Modify, false},
      {FILE_GENERIC_READ, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, AccessLevel::Modify, false},
  };
  for (const auto &c : cases) {
    // The buffer has to stay alive through the whole case, since both the list pointer and the
    // descriptor point into it.
    std::vector<BYTE> buffer = WithUsersEntry(security.list, c.had, c.flags);
    auto *list = reinterpret_cast<ACL *>(buffer.data());
    MemoryDescriptor descriptor(list, true, false);
    const std::vector<Ace> before = Entries(list);

    const auto change = win32::PlanAccessChange(&descriptor.descriptor, c.level);
    ASSERT_TRUE(change);
    std::vector<Ace> expected = before;
    if (c.widened) {
      // The rights are joined, not replaced. In the third case the entry already has more than
      // ReadAndExecute, so its mask must come out unchanged.
      expected.back().mask |= win32::RightsOf(c.level);
    } else {
      const auto firstInherited = std::find_if(expected.begin(), expected.end(),
                                               [](const Ace &a) { return (a.flags & INHERITED_ACE) != 0; });
      expected.insert(firstInherited, Ace{ACCESS_ALLOWED_ACE_TYPE, 0, win32::RightsOf(c.level), kUsers});
    }
    // The flags are turned into an int so that the failure message shows a number and not a
    // character.
    EXPECT_EQ(Entries(change->List()), expected) << std::hex << c.had << " " << int{c.flags};
  }
}

TEST_F(AccessLists, ProtectionFromInheritanceIsKeptAndAFileWithoutAListIsLeftAlone) {
  const FileSecurity security(file);
  ASSERT_EQ(security.result, static_cast<DWORD>(ERROR_SUCCESS));
  // The real file's list is wrapped in a protected descriptor in memory, so the file itself need
  // not be changed. The plan must carry the protection on, or storing it would let the parent's
  // entries in again.
  MemoryDescriptor isProtected(security.list, true, true);
  const auto change = win32::PlanAccessChange(&isProtected.descriptor, AccessLevel::Modify);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->information, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION);

  // No list lets everybody do everything; storing one would shut them out.
  MemoryDescriptor nullList(nullptr, true, false);
  EXPECT_FALSE(win32::PlanAccessChange(&nullList.descriptor, AccessLevel::Modify));
  // Here the descriptor says it has no list at all, where the one above has a list that is null.
  // Neither may lead to a change.
  MemoryDescriptor noList(nullptr, false, false);
  EXPECT_FALSE(win32::PlanAccessChange(&noList.descriptor, AccessLevel::Modify));
}

TEST_F(AccessLists, OpenFileAccessStoresThePlannedListOnTheFileAndGivesTheStoresAnswer) {
  const FileSecurity security(file);
  ASSERT_EQ(security.result, static_cast<DWORD>(ERROR_SUCCESS));
  const auto planned = win32::PlanAccessChange(security.descriptor.Get(), AccessLevel::ReadAndExecute);
  ASSERT_TRUE(planned);

  for (const bool answer : {true, false}) {
    int calls = 0;
    const bool result =
        win32::OpenFileAccessWith(Narrow(file), AccessLevel::ReadAndExecute,
                                  [&](const std::wstring &path, SECURITY_INFORMATION information, ACL *list) {
                                    ++calls;
                                    EXPECT_EQ(path, file);
                                    EXPECT_EQ(information, planned->information);
                                    EXPECT_EQ(Entries(list), Entries(planned->List()));
                                    return answer;
                                  });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, answer);
  }

  // Nothing is stored when the list cannot be read.
  int calls = 0;
  // Counts the call and then answers true, so a store call that should not happen shows both in
  // the count and in the result.
  const auto counting = [&](const std::wstring &, SECURITY_INFORMATION, ACL *) { return ++calls, true; };
  EXPECT_FALSE(win32::OpenFileAccessWith("", AccessLevel::Modify, counting));
  EXPECT_FALSE(win32::OpenFileAccessWith(Narrow(folder + L"missing.bin"), AccessLevel::Modify, counting));
  EXPECT_EQ(calls, 0);
}

TEST_F(AccessLists, TheRealStoreIsAcceptedAndKeepsEveryEntry) {
  // The temporary lives to the end of this statement, long enough for Entries to copy everything
  // out of the list it owns.
  const std::vector<Ace> before = Entries(FileSecurity(file).list);
  EXPECT_TRUE(win32::OpenFileAccess(Narrow(file)));
  EXPECT_TRUE(win32::OpenFileAccess(Narrow(file), AccessLevel::ReadAndExecute));
  EXPECT_FALSE(win32::OpenFileAccess(Narrow(folder + L"missing.bin")));
  EXPECT_FALSE(win32::OpenFileAccess(""));

  // Wine reports success but does not keep the Users entry (see the platform
  // notes), so what can be read back is that nothing else was lost.
  const FileSecurity after(file);
  ASSERT_EQ(after.result, static_cast<DWORD>(ERROR_SUCCESS));
  const std::vector<Ace> entries = Entries(after.list);
  for (const auto &entry : before) {
    // Looks for the whole entry, flags and mask included, but does not check its position.
    EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << entry.sid;
  }
}

// ---- Regional date and time -------------------------------------------------

class RegionalFormats : public ::testing::Test {
protected:
  // The test changes the user's own locale settings, which are shared with other programs, so the
  // old values are read first and put back in TearDown, which also runs after a failed ASSERT.
  void SetUp() override {
    shortDate = Setting(LOCALE_SSHORTDATE);
    longTime = Setting(LOCALE_STIMEFORMAT);
  }
  void TearDown() override {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, shortDate.c_str());
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, longTime.c_str());
  }
  static std::wstring Setting(LCTYPE type) {
    wchar_t value[128] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, value, 128);
    return value;
  }
  std::wstring shortDate;
  std::wstring longTime;
  win32::Win32RegionalClock clock;
};

TEST_F(RegionalFormats, LastRunFollowsTheUsersShortDateAndLongTime) {
  struct Case {
    const wchar_t *date;
    const wchar_t *time;
    LocalDateTime when;
    const char *expected;
  };
  // At exactly 00:00:00 the time is left out and the date stands alone; one second later both
  // appear. In the last row H gives a single 0 for the hour, the pattern has no seconds, and yy
  // shortens 2003 to 03.
  const Case cases[] = {
      {L"yyyy-MM-dd", L"HH:mm:ss", {2024, 2, 29, 13, 5, 9}, "2024-02-29 13:05:09"},
      {L"yyyy-MM-dd", L"HH:mm:ss", {2024, 2, 29, 0, 0, 0}, "2024-02-29"},
      {L"yyyy-MM-dd", L"HH:mm:ss", {2024, 2, 29, 0, 0, 1}, "2024-02-29 00:00:01"},
      {L"M/d/yyyy", L"h:mm:ss tt", {2003, 1, 2, 16, 5, 6}, "1/2/2003 4:05:06 PM"},
      {L"dd.MM.yy", L"H.mm", {2003, 1, 2, 0, 5, 0}, "02.01.03 0.05"},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, c.date));
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, c.time));
    // One clock serves all rows and was built before the settings changed, so it passes only if it
    // reads them at the time of the call.
    EXPECT_EQ(LastRunText(c.when, clock), c.expected);
  }
}

} // namespace
} // namespace tarvello
