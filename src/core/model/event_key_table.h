// The 26 manual-event keys of a platform, one slot per letter A to Z. A slot
// holds whether the key is in use, the character it was set with, the name of
// the behaviour it marks and a description. It travels with the platform as an
// INI text ("Event0".."Event25" with Key, Check, Name, Discription).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ini_file.h"

namespace kestrova {

class CEventKeyTable {
 public:
  // Field sizes of a slot; a text holds at most one byte less (GBK count).
  static constexpr std::size_t kNameSize = 50;
  static constexpr std::size_t kDescriptionSize = 257;
  static constexpr int kSlotCount = 26;

  CEventKeyTable();

  // The slot of a letter, upper or lower case; -1 for any other character.
  static int SlotOf(char c);

  bool IsKeyEnabled(char c) const;
  // Sets the slot of c: enabled, c itself (not folded) and both texts, each cut
  // between characters to what its field holds. A non-letter changes nothing
  // and answers false. A text with a line break is taken here, but the
  // platform can then not be stored ("保存事件信息异常"), so the pages refuse
  // such names and descriptions at input.
  bool SetKey(int enabled, char c, std::string_view name, std::string_view description);
  // False, outputs untouched, for a non-letter.
  bool GetKey(char c, int& enabled, std::string& name, std::string& description) const;
  // Names of the enabled slots, A to Z.
  std::vector<std::string> GetEnabledNames() const;

  // False when a text could not be written (one holding a line break).
  bool WriteIni(CIniFile& ini) const;
  void ReadIni(const CIniFile& ini);
  std::optional<std::string> ToIniText() const;
  // An empty text leaves the table as it is.
  void FromIniText(std::string_view text);

 private:
  struct Slot {
    int enabled = 0;
    char key = 0;
    std::string name;
    std::string description;
  };
  std::array<Slot, kSlotCount> m_slots;
};

}  // namespace kestrova
