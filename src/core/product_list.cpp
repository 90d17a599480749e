/*
 * Records a product's start in the shared list file and takes a product out again. RegisterProduct
 * has WriteEntry read the previous folder and run time, write the new values through the profile
 * store and stamp the run last; afterwards it opens the file's access rights, even when the entry
 * failed. UnregisterProduct only removes, and lets errors pass to its caller.
 */
#include "core/product_list.h"

#include "core/paths.h"

#include <exception>

namespace tarvello {

std::string LastRunText(const LocalDateTime &when, RegionalClock &clock) {
  std::string text = clock.ShortDate(when);
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    text += ' ';
    text += clock.LongTime(when);
  }
  return text;
}

namespace {

void WriteEntry(const ProductEntry &product, const ProductListContext &context) {
  ProfileStore &profile = context.profile;
  const std::string &file = kProductListFile;
  const std::string section = "Software." + product.name;

  // Both must be read before the writes below, which replace FilePath and LastRun.
  const std::string previousFolder = profile.ReadString(file, section, "FilePath", "");
  const std::string previousRun = profile.ReadString(file, section, "LastRun", "");

  profile.WriteString(file, product.listApplication ? "Software" : "HiddenSoftware", product.name, "");
  profile.WriteString(file, section, "Version", product.version);
  profile.WriteString(file, section, "Hint", product.hint);
  profile.WriteString(file, section, "AcceptUsername", SwitchText(product.acceptUsername));
  profile.WriteString(file, section, "AcceptPassword", SwitchText(product.acceptPassword));
  profile.WriteString(file, section, "AcceptFilename", SwitchText(product.acceptFilename));
  profile.WriteString(file, section, "ListApplication", SwitchText(product.listApplication));
  profile.WriteString(file, section, "FilePath", context.programDir);
  profile.WriteString(file, "AllSoftware", product.name, "");

  // A first registration has no previous folder, and a change of ASCII case alone is no move; in
  // both cases OldPath and OldPathDate are left as they are.
  if (!previousFolder.empty() && !SameTextAscii(previousFolder, context.programDir)) {
    profile.WriteString(file, section, "OldPath", previousFolder);
    profile.WriteString(file, section, "OldPathDate", previousRun);
  }

  // Written last, so an entry cut short by a failing write keeps its earlier run time.
  profile.WriteString(file, section, "LastRun", LastRunText(context.clock.Now(), context.clock));
}

} // namespace

void RegisterProduct(const ProductEntry &product, const ProductListContext &context) {
  try {
    WriteEntry(product, context);
  } catch (const std::exception &error) {
    context.marker.RecordLastError(error.what());
  }
  // Outside the try block: an error raised here reaches the caller.
  context.files.OpenFileAccess(context.windowsDir + kProductListFile, AccessLevel::Modify);
}

void UnregisterProduct(ProfileStore &profile, const std::string &file, const std::string &name) {
  profile.RemoveKey(file, "Software", name);
  profile.RemoveSection(file, "Software." + name);
}

} // namespace tarvello
