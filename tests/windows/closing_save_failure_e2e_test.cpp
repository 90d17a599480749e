// Closing the real program when its settings cannot be saved: the "Record"
// section refuses writes through a deny entry in its access list, the error is
// reported once, and the program ends all the same.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <aclapi.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::Tarvello;

// While it lives, a deny entry for everyone keeps values from being set in the
// section, or subkeys from being made; the old access list comes back afterwards.
class RefusedWrites {
public:
  explicit RefusedWrites(const std::wstring &section) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, testing::SettingsPath(section).c_str(), 0, READ_CONTROL | WRITE_DAC,
                      &key) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot open the section";
      return;
    }
    key_.Reset(key);
    DWORD size = 0;
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    previous_.resize(size);
    if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, previous_.data(), &size) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot read the access list";
      return;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL oldList = nullptr;
    GetSecurityDescriptorDacl(previous_.data(), &present, &oldList, &defaulted);

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSW deny{};
    deny.grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    deny.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL newList = nullptr;
    const DWORD built = SetEntriesInAclW(1, &deny, present ? oldList : nullptr, &newList);
    FreeSid(everyone);
    if (built != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot build the access list: " << built;
      return;
    }
    SECURITY_DESCRIPTOR descriptor{};
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, newList, FALSE);
    const LONG stored = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    LocalFree(newList);
    if (stored != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot store the access list: " << stored;
      return;
    }
    denied_ = true;

    // The refusal is real: a write as the program makes it fails.
    HKEY probe = nullptr;
    const LONG probed = RegCreateKeyExW(HKEY_CURRENT_USER, testing::SettingsPath(section).c_str(), 0, nullptr,
                                        0, KEY_SET_VALUE, nullptr, &probe, nullptr);
    if (probed == ERROR_SUCCESS) {
      RegCloseKey(probe);
    }
    refused_ = probed == ERROR_ACCESS_DENIED;
    EXPECT_EQ(probed, ERROR_ACCESS_DENIED);
  }
  RefusedWrites(const RefusedWrites &) = delete;
  RefusedWrites &operator=(const RefusedWrites &) = delete;
  ~RefusedWrites() {
    if (denied_) {
      EXPECT_EQ(RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, previous_.data()), ERROR_SUCCESS);
    }
  }

  // Whether a write is really refused now.
  [[nodiscard]] bool Refused() const { return refused_; }

private:
  testing::RegistryKey key_;
  std::vector<BYTE> previous_;
  bool denied_ = false;
  bool refused_ = false;
};

class ClosingSaveFailure : public ::testing::Test {
protected:
  void SetUp() override { testing::ResetSettings(); }
  void TearDown() override { testing::ResetSettings(); }
};

TEST_F(ClosingSaveFailure, IsReportedOnceAndTheProgramEnds) {
  testing::WriteString(L"Record", L"Min", "7");
  testing::WriteString(L"Record", L"Sec", "0");
  Tarvello session{{.folder = testing::FolderForThisTest(L"closing-save"), .resetSettings = false}};
  {
    const RefusedWrites refused(L"Record");
    ASSERT_TRUE(refused.Refused());
    session.Start();
    EXPECT_EQ(session.Text("lblmmin"), L"07");

    PostMessageW(session.Main(), WM_CLOSE, 0, 0);
    // The main window has the same caption: Box looks at system boxes only.
    HWND report = session.Box(L"Tarvello");
    ASSERT_NE(report, nullptr) << "no error report";
    EXPECT_EQ(testing::MessageBoxText(report), L"Failed to create key Record.");
    testing::AnswerMessageBox(report, IDOK);
    // A second report, or a window that stayed open, would keep the program running.
    const auto code = session.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "still running after the report: "
                                  << ::testing::PrintToString(session.OtherVisibleWindows());
    EXPECT_EQ(*code, 0u);
  }
  EXPECT_EQ(testing::ReadString(L"Record", L"Min"), "7");
  EXPECT_EQ(testing::ReadString(L"Record", L"Quality"), std::nullopt) << "nothing was written";
}

} // namespace
} // namespace tarvello
