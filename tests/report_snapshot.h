#pragma once

#include <map>
#include <string>
#include <vector>

#include "advisor/report_window.h"

namespace advisor::testing {

// The report's rows with marks: their marks bottom to top and their links, as
// the user is meant to find them on screen.
struct MarkedRow {
  const char* row;
  std::vector<const char*> marks;
  std::vector<const char*> links;
};

inline const std::vector<MarkedRow>& MarkedRows() {
  static const std::vector<MarkedRow> rows = {
      {"maker", {"Image23", "Image22"}, {}},
      {"clock", {"Image1", "Image16", "Image2"}, {"Label16"}},
      {"multimedia", {"Image20", "Image21"}, {"Label25", "Label19"}},
      {"resolution", {"Image17", "Image18", "Image19"}, {"Label20", "Label28"}},
      {"memory", {"Image4", "Image5", "Image14"}, {"Label17"}},
      {"os", {"Image3", "Image6", "Image15"}, {"Label15", "Label18", "Label41"}},
      {"video", {"Image12", "Image13"}, {}},
      {"autorun", {"Image11", "Image27"}, {"Label37"}},
      {"cluster", {"Image24", "Image28"}, {"Label35"}},
      {"ntfs", {"Image25", "Image29"}, {"Label36"}},
      {"boot", {"Image26", "Image30"}, {"Label38"}},
      {"summary", {"Image9", "Image7", "Image8"}, {}},
  };
  return rows;
}

// What the report shows: for each row "<row>" the mark seen ("-" for none) and
// "<row> links" the shown links; each value text by its control's name; and
// "progress".
using Snapshot = std::map<std::string, std::string>;

inline Snapshot TakeSnapshot(ReportWindow& window) {
  Snapshot shot;
  for (const MarkedRow& row : MarkedRows()) {
    const forms::Control* seen = SeenMark(window.form, row.marks);
    shot[row.row] = seen ? seen->Name() : "-";
    std::string links;
    for (const char* link : row.links) {
      if (!window.form.Find(link)->Visible()) continue;
      if (!links.empty()) links += " ";
      links += link;
    }
    shot[std::string(row.row) + " links"] = links;
  }
  for (const char* value : {"Label12", "Label24", "Label1", "Label22", "Label23", "Label21", "Label2", "Label3",
                            "Label10", "Label26", "Label7"}) {
    shot[value] = window.form.Find(value)->Text();
  }
  shot["progress"] = std::to_string(window.ProgressBar1.Position());
  return shot;
}

// The facts of `expected` that `shot` does not show, one per line.
inline std::string Mismatches(const Snapshot& shot, const Snapshot& expected) {
  std::string result;
  for (const auto& [key, value] : expected) {
    auto found = shot.find(key);
    const std::string actual = found == shot.end() ? "(none)" : found->second;
    if (actual != value) result += "  " + key + ": \"" + actual + "\", expected \"" + value + "\"\n";
  }
  return result;
}

}  // namespace advisor::testing
