#pragma once
// A fresh private folder under the system's temporary folder ("<prefix>-XXXXXX"), removed with
// everything in it when the object goes. If it cannot be made, one stderr line says so and
// File() gives paths below /dev/null, where nothing can ever be created, so a save there fails
// without writing anything.
#include <string>

namespace tolvek::doubles {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tolvek");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }  // empty when it could not be made
  std::string File(const std::string& name) const;
  // Writes `bytes` as the file `name` in the folder and gives its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace tolvek::doubles
