#pragma once

#include <vector>

#include "platform/forms/form.h"

namespace advisor {

extern const forms::FormLayout kReportWindowSpec;

// The report window `TForm4` as the assessment, the advice links and the
// window program see it. Every row's marks lie on one spot, stacked in table
// order; of the visible ones the topmost is seen.
struct ReportWindow {
  // Control identifiers of the children, in table order.
  enum Id {
    kImage10 = 100,
    kLabel29,
    kLabel30,
    kLabel11,
    kLabel12,
    kImage23,
    kImage22,
    kLabel5,
    kLabel24,
    kLabel1,
    kImage1,
    kImage16,
    kImage2,
    kLabel16,
    kLabel13,
    kImage20,
    kImage21,
    kLabel25,
    kLabel19,
    kLabel14,
    kLabel22,
    kLabel23,
    kLabel21,
    kImage17,
    kImage18,
    kImage19,
    kLabel20,
    kLabel28,
    kLabel4,
    kLabel2,
    kImage4,
    kImage5,
    kImage14,
    kLabel17,
    kLabel6,
    kLabel3,
    kImage3,
    kImage6,
    kImage15,
    kLabel15,
    kLabel18,
    kLabel41,
    kLabel9,
    kLabel10,
    kImage12,
    kImage13,
    kLabel27,
    kLabel26,
    kGroupBox2,
    kLabel31,
    kImage11,
    kImage27,
    kLabel37,
    kLabel32,
    kImage24,
    kImage28,
    kLabel35,
    kLabel33,
    kImage25,
    kImage29,
    kLabel36,
    kLabel34,
    kImage26,
    kImage30,
    kLabel38,
    kProgressBar1,
    kGroupBox1,
    kLabel8,
    kImage9,
    kImage7,
    kImage8,
    kLabel7,
    kButton2,
  };

  ReportWindow();
  ReportWindow(const ReportWindow&) = delete;
  ReportWindow& operator=(const ReportWindow&) = delete;

  forms::Form form;

  // Processor maker row.
  forms::Control& Label12;
  forms::Control& Image23;
  forms::Control& Image22;
  // Clock row: the core count, the clock, marks and advice.
  forms::Control& Label24;
  forms::Control& Label1;
  forms::Control& Image1;
  forms::Control& Image16;
  forms::Control& Image2;
  forms::Control& Label16;
  // Multimedia row.
  forms::Control& Image20;
  forms::Control& Image21;
  forms::Control& Label25;
  forms::Control& Label19;
  // Resolution row: width, "X", height.
  forms::Control& Label22;
  forms::Control& Label23;
  forms::Control& Label21;
  forms::Control& Image17;
  forms::Control& Image18;
  forms::Control& Image19;
  forms::Control& Label20;
  forms::Control& Label28;
  // Memory row.
  forms::Control& Label2;
  forms::Control& Image4;
  forms::Control& Image5;
  forms::Control& Image14;
  forms::Control& Label17;
  // OS row.
  forms::Control& Label3;
  forms::Control& Image3;
  forms::Control& Image6;
  forms::Control& Image15;
  forms::Control& Label15;
  forms::Control& Label18;
  forms::Control& Label41;
  // Video row.
  forms::Control& Label10;
  forms::Control& Image12;
  forms::Control& Image13;
  // User row.
  forms::Control& Label26;
  // Settings box: autorun, cluster, NTFS access and boot defragmentation rows.
  forms::Control& Image11;
  forms::Control& Image27;
  forms::Control& Label37;
  forms::Control& Image24;
  forms::Control& Image28;
  forms::Control& Label35;
  forms::Control& Image25;
  forms::Control& Image29;
  forms::Control& Label36;
  forms::Control& Image26;
  forms::Control& Image30;
  forms::Control& Label38;
  // Progress and the summary box.
  forms::Control& ProgressBar1;
  forms::Control& Image9;
  forms::Control& Image7;
  forms::Control& Image8;
  forms::Control& Label7;
  forms::Control& Button2;

  // Set when the assessment starts, so that later activations run nothing.
  bool assessmentStarted = false;
};

// The control's rect in the window's client coordinates (a control in a group
// box is placed relative to the box).
forms::Rect ClientRect(forms::Form& form, const forms::Control& control);

// The mark the user sees among `marks` (one row's marks, any order): the
// visible one latest in the stacking order; null when none is visible.
const forms::Control* SeenMark(forms::Form& form, const std::vector<const char*>& marks);

// The link that takes a click at (x, y) in client coordinates: the topmost
// shown link there. Hidden links take none; null when no shown link is there.
forms::Control* LinkAt(forms::Form& form, int x, int y);

}  // namespace advisor
