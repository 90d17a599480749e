// Taking a product out of the maker's shared product list when it is removed
// from the machine: what points at its folder goes, the listing history stays,
// and every other product's entries stay as they are.
#include "core/product_list.h"
#include "shared_library_fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvello {
namespace {

using fakes::FakeProfile;
using fakes::Journal;

constexpr char kList[] = "C:\\Windows\\Quenlow.ini";

TEST(ProductListRemoval, TakesOutItsSoftwareKeyAndItsSectionAndLeavesTheHistory) {
  Journal journal;
  FakeProfile profile(journal);
  for (const char *section : {"Software", "HiddenSoftware", "AllSoftware"}) {
    profile.Set(kList, section, "Tarvello", "");
    profile.Set(kList, section, "Zemrant", "");
  }
  profile.Set(kList, "Software.Tarvello", "FilePath", "C:\\Program Files\\Tarvello\\");
  profile.Set(kList, "Software.Tarvello", "Version", "1.2.3");
  profile.Set(kList, "Software.Zemrant", "FilePath", "C:\\Zemrant\\");

  UnregisterProduct(profile, kList, "Tarvello");

  EXPECT_EQ(journal, (Journal{"remove C:\\Windows\\Quenlow.ini [Software] Tarvello",
                              "remove C:\\Windows\\Quenlow.ini [Software.Tarvello]"}));
  EXPECT_EQ(profile.Get(kList, "Software", "Tarvello"), nullptr);
  EXPECT_EQ(profile.Get(kList, "Software.Tarvello", "FilePath"), nullptr);
  EXPECT_EQ(profile.Get(kList, "Software.Tarvello", "Version"), nullptr);
  for (const char *section : {"HiddenSoftware", "AllSoftware"}) {
    EXPECT_NE(profile.Get(kList, section, "Tarvello"), nullptr) << section;
  }
  for (const char *section : {"Software", "HiddenSoftware", "AllSoftware"}) {
    EXPECT_NE(profile.Get(kList, section, "Zemrant"), nullptr) << section;
  }
  EXPECT_NE(profile.Get(kList, "Software.Zemrant", "FilePath"), nullptr);
}

} // namespace
} // namespace tarvello
