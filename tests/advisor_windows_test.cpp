#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "advisor/advice.h"
#include "advisor/layout_rows.h"
#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "platform/fake/fake_dialogs.h"
#include "tests/report_snapshot.h"

namespace advisor {
namespace {

using forms::Kind;
using rows::MarkKind;
using testing::MarkedRows;

std::size_t IndexOf(const forms::FormLayout& layout, const char* name) {
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    if (std::strcmp(layout.controls[i].name, name) == 0) return i;
  }
  ADD_FAILURE() << "no control " << name;
  return layout.controlCount;
}

const forms::ControlLayout& Row(const forms::FormLayout& layout, const char* name) {
  static const forms::ControlLayout none{};
  const std::size_t i = IndexOf(layout, name);
  return i < layout.controlCount ? layout.controls[i] : none;
}

std::string Parent(const forms::ControlLayout& row) {
  return row.parent ? row.parent : "";
}

// What both of the advisor's windows share: a fixed frame without a system
// menu, centred on the desktop, in the button-highlight colour and 13-pixel Tahoma.
void ExpectAdvisorFrame(const forms::FormLayout& form, const char* caption, int clientWidth, int clientHeight) {
  EXPECT_STREQ(form.caption, caption);
  EXPECT_EQ(form.frame, forms::Frame::SingleNoSystemMenu);
  EXPECT_EQ(form.placement, forms::Placement::DesktopCentre);
  EXPECT_EQ(form.clientWidth, clientWidth);
  EXPECT_EQ(form.clientHeight, clientHeight);
  EXPECT_EQ(form.background, forms::kBtnHighlight);
  EXPECT_STREQ(form.fontFace, "Tahoma");
  EXPECT_EQ(form.fontHeight, -13);
}

// A control with its place; a width or height of 0 is left to the text.
struct Placed {
  const char* name;
  Kind kind;
  forms::Rect rect;
  const char* text;
  const char* parent;
  bool visible;
};

void ExpectPlaced(const forms::FormLayout& layout, const Placed& c) {
  SCOPED_TRACE(c.name);
  const forms::ControlLayout& row = Row(layout, c.name);
  EXPECT_EQ(row.kind, c.kind);
  EXPECT_EQ(row.rect.left, c.rect.left);
  EXPECT_EQ(row.rect.top, c.rect.top);
  if (c.rect.width) {
    EXPECT_EQ(row.rect.width, c.rect.width);
  }
  if (c.rect.height) {
    EXPECT_EQ(row.rect.height, c.rect.height);
  }
  EXPECT_STREQ(row.text, c.text);
  EXPECT_EQ(Parent(row), c.parent ? c.parent : "");
  EXPECT_EQ(row.visible, c.visible);
}

TEST(WelcomeWindowLayout, WindowAndEveryControl) {
  const forms::FormLayout& form = kWelcomeWindowLayout;
  EXPECT_STREQ(form.className, "TForm1");
  ExpectAdvisorFrame(form, "Приветствие", 523, 402);
  EXPECT_EQ(form.menuBarItem, nullptr);

  const Placed controls[] = {
      {"Image1", Kind::Picture, {0, 0, 281, 409}, "", nullptr, true},
      {"Image2", Kind::Picture, {168, 0, 361, 145}, "", nullptr, true},
      {"Label1", Kind::Label, {216, 16, 0, 0}, "Вас приветствует советник!", nullptr, true},
      {"Label3", Kind::Label, {208, 48, 0, 0}, "Прочтите внимательно и нажмите \"далее\"", nullptr, true},
      {"Label2",
       Kind::Label,
       {200, 104, 303, 96},
       "Этот модуль программы проведет анализ системы и выявит проблемы, тек же он подскажет пути решения. Узкие "
       "места вашей системы будут отмечены восклицательными знаками, и рядом с ними появится ссылка \"совет\" "
       "которая разъяснит суть проблемы.",
       nullptr,
       true},
      {"Label4",
       Kind::Label,
       {200, 216, 255, 48},
       "Советник дает советы и не меняет ничего в вашей системе, как поступить решать вам.",
       nullptr,
       true},
      {"Label5", Kind::Label, {200, 272, 0, 0}, "Для продолжения нажмите кнопку \"Далее\"", nullptr, true},
      {"Button2", Kind::Button, {208, 360, 75, 33}, "Выход", nullptr, true},
      {"Button1", Kind::Button, {408, 360, 75, 33}, "Далее", nullptr, true},
  };
  EXPECT_EQ(form.controlCount, std::size(controls));
  for (const Placed& c : controls) ExpectPlaced(form, c);

  EXPECT_EQ(Row(form, "Image1").bitmap, IDB_SIDE);
  EXPECT_EQ(Row(form, "Image2").bitmap, IDB_BANNER);
  EXPECT_LT(IndexOf(form, "Image1"), IndexOf(form, "Image2")) << "the header lies over the side picture";
  EXPECT_LT(IndexOf(form, "Button1"), IndexOf(form, "Button2")) << "\"Далее\" first in the tab order";
  EXPECT_EQ(Row(form, "Label1").colour, forms::kBlue);
  EXPECT_EQ(Row(form, "Label1").fontHeight, -15);
  for (const char* text : {"Label3", "Label2", "Label4", "Label5"}) {
    EXPECT_EQ(Row(form, text).colour, rows::kBlack) << text;
    EXPECT_EQ(Row(form, text).fontHeight, 0) << text;
  }
  EXPECT_TRUE(Row(form, "Label2").wordWrap);
  EXPECT_TRUE(Row(form, "Label4").wordWrap);

  WelcomeWindow window;
  EXPECT_EQ(window.Button1.Text(), "Далее");
  EXPECT_EQ(window.Button2.Text(), "Выход");
  EXPECT_FALSE(window.form.Visible());
}

TEST(ReportWindowLayout, WindowTextsAndBoxes) {
  const forms::FormLayout& form = kReportWindowLayout;
  EXPECT_STREQ(form.className, "TForm4");
  ExpectAdvisorFrame(form, "Советник Veltrana", 439, 571);

  const Placed controls[] = {
      {"Image10", Kind::Picture, {0, 0, 441, 137}, "", nullptr, true},
      {"Label29", Kind::Label, {56, 16, 0, 0}, "Вас приветствует советник!", nullptr, true},
      {"Label30",
       Kind::Label,
       {56, 48, 361, 32},
       "Для детальной информации нажмите кнопку ссылку \"совет\" рядом с проблемной строкой. ",
       nullptr,
       true},
      {"Label11", Kind::Label, {96, 115, 0, 0}, "Производитель прооцессора ", nullptr, true},
      {"Label12", Kind::Label, {328, 115, 0, 0}, "Нет данных", nullptr, true},
      {"Label5", Kind::Label, {96, 141, 0, 0}, "Тактовая частота процессора", nullptr, true},
      {"Label24", Kind::Label, {280, 141, 0, 0}, "", nullptr, true},
      {"Label1", Kind::Label, {328, 141, 0, 0}, "Нет данных", nullptr, true},
      {"Label13", Kind::Label, {96, 164, 0, 0}, "Мультимедийные возможности процессора", nullptr, true},
      {"Label14", Kind::Label, {96, 188, 0, 0}, "Разрешение экрана", nullptr, true},
      {"Label22", Kind::Label, {328, 184, 0, 0}, "_", nullptr, true},
      {"Label23", Kind::Label, {368, 184, 0, 0}, "X", nullptr, true},
      {"Label21", Kind::Label, {384, 184, 0, 0}, "_", nullptr, true},
      {"Label4", Kind::Label, {96, 212, 0, 0}, "Количество оперативной памяти", nullptr, true},
      {"Label2", Kind::Label, {328, 212, 0, 0}, "Нет данных", nullptr, true},
      {"Label6", Kind::Label, {96, 237, 0, 0}, "Версия операционной системы", nullptr, true},
      {"Label3", Kind::Label, {328, 237, 0, 0}, "Нет данных", nullptr, true},
      {"Label9", Kind::Label, {96, 261, 0, 0}, "Видеокарта", nullptr, true},
      {"Label10", Kind::Label, {200, 261, 0, 0}, "Нет данных", nullptr, true},
      {"Label27", Kind::Label, {96, 286, 0, 0}, "Имя пользователя", nullptr, true},
      {"Label26", Kind::Label, {328, 286, 0, 0}, "Нет данных", nullptr, true},
      {"GroupBox2", Kind::GroupBox, {40, 312, 337, 137}, "Советы о Windows:", nullptr, true},
      {"Label31", Kind::Label, {96, 28, 0, 0}, "Параметры безопасности ", "GroupBox2", true},
      {"Label32", Kind::Label, {96, 52, 0, 0}, "Размер группированых файлов", "GroupBox2", true},
      {"Label33", Kind::Label, {96, 76, 0, 0}, "Доступ к файлам NTFS", "GroupBox2", true},
      {"Label34", Kind::Label, {96, 100, 0, 0}, "Загрузочная дефрагментация", "GroupBox2", true},
      {"ProgressBar1", Kind::ProgressBar, {32, 464, 377, 17}, "", nullptr, true},
      {"GroupBox1", Kind::GroupBox, {32, 496, 273, 65}, "Итоги:", nullptr, true},
      {"Label8", Kind::Label, {8, 25, 0, 0}, "Итог проверки:", "GroupBox1", true},
      {"Label7", Kind::Label, {144, 25, 0, 0}, "Идет анализ", "GroupBox1", true},
      {"Button2", Kind::Button, {336, 528, 75, 33}, "Выход", nullptr, true},
  };
  for (const Placed& c : controls) ExpectPlaced(form, c);
  EXPECT_EQ(Row(form, "Image10").bitmap, IDB_BANNER);
  EXPECT_EQ(Row(form, "Label29").colour, forms::kBlue);
  EXPECT_EQ(Row(form, "Label29").fontHeight, -15);
  EXPECT_TRUE(Row(form, "Label30").wordWrap);
  EXPECT_EQ(Row(form, "ProgressBar1").rangeMax, 100);
  EXPECT_LT(IndexOf(form, "GroupBox2"), IndexOf(form, "Label31")) << "a box comes before what it holds";
  EXPECT_LT(IndexOf(form, "GroupBox1"), IndexOf(form, "Label8"));
  for (const char* maker : {"Label11", "Label12", "Image23", "Image22"}) {
    EXPECT_LT(IndexOf(form, "Image10"), IndexOf(form, maker)) << maker << " lies over the header";
  }

  ReportWindow window;
  EXPECT_EQ(window.ProgressBar1.Position(), 0);
  EXPECT_FALSE(window.form.Visible());
  EXPECT_FALSE(window.assessmentStarted);
}

struct MarkCase {
  const char* name;
  MarkKind kind;
  int left, top;
  const char* parent;
  bool visible;
};

TEST(ReportWindowLayout, MarksInTheirStackingOrder) {
  const forms::FormLayout& form = kReportWindowLayout;
  // Bottom to top within each row.
  const std::vector<std::vector<MarkCase>> rows = {
      {{"Image23", MarkKind::Bad, 64, 112, nullptr, true}, {"Image22", MarkKind::Good, 64, 112, nullptr, true}},
      {{"Image1", MarkKind::Good, 64, 136, nullptr, true},
       {"Image16", MarkKind::Warning, 64, 136, nullptr, false},
       {"Image2", MarkKind::Bad, 64, 136, nullptr, true}},
      {{"Image20", MarkKind::Good, 64, 160, nullptr, true}, {"Image21", MarkKind::Bad, 64, 160, nullptr, true}},
      {{"Image17", MarkKind::Bad, 64, 184, nullptr, true},
       {"Image18", MarkKind::Warning, 64, 184, nullptr, false},
       {"Image19", MarkKind::Good, 64, 184, nullptr, false}},
      {{"Image4", MarkKind::Good, 64, 208, nullptr, true},
       {"Image5", MarkKind::Bad, 64, 208, nullptr, true},
       {"Image14", MarkKind::Warning, 64, 208, nullptr, false}},
      {{"Image3", MarkKind::Good, 64, 232, nullptr, true},
       {"Image6", MarkKind::Bad, 64, 232, nullptr, true},
       {"Image15", MarkKind::Warning, 64, 232, nullptr, false}},
      {{"Image12", MarkKind::Good, 64, 256, nullptr, true}, {"Image13", MarkKind::Bad, 64, 256, nullptr, true}},
      {{"Image11", MarkKind::Good, 64, 24, "GroupBox2", true}, {"Image27", MarkKind::Bad, 64, 24, "GroupBox2", true}},
      {{"Image24", MarkKind::Good, 64, 48, "GroupBox2", true}, {"Image28", MarkKind::Bad, 64, 48, "GroupBox2", true}},
      {{"Image25", MarkKind::Good, 64, 72, "GroupBox2", true}, {"Image29", MarkKind::Bad, 64, 72, "GroupBox2", true}},
      {{"Image26", MarkKind::Good, 64, 96, "GroupBox2", true}, {"Image30", MarkKind::Bad, 64, 96, "GroupBox2", true}},
      {{"Image9", MarkKind::Good, 112, 20, "GroupBox1", false},
       {"Image7", MarkKind::Bad, 112, 20, "GroupBox1", true},
       {"Image8", MarkKind::Warning, 112, 20, "GroupBox1", false}},
  };
  std::size_t marks = 0;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const MarkCase& m = row[i];
      SCOPED_TRACE(m.name);
      const forms::ControlLayout& c = Row(form, m.name);
      EXPECT_EQ(c.kind, Kind::Picture);
      EXPECT_EQ(c.bitmap, rows::MarkBitmap(m.kind));
      EXPECT_TRUE(c.transparent);
      EXPECT_EQ(c.rect.left, m.left);
      EXPECT_EQ(c.rect.top, m.top);
      EXPECT_EQ(c.rect.width, 25);
      EXPECT_EQ(c.rect.height, 25);
      EXPECT_EQ(Parent(c), m.parent ? m.parent : "");
      EXPECT_EQ(c.visible, m.visible);
      if (i > 0) {
        EXPECT_LT(IndexOf(form, row[i - 1].name), IndexOf(form, m.name)) << "over " << row[i - 1].name;
      }
      ++marks;
    }
  }
  std::size_t pictures = 0;
  for (std::size_t i = 0; i < form.controlCount; ++i) {
    if (form.controls[i].kind == Kind::Picture && form.controls[i].transparent) ++pictures;
  }
  EXPECT_EQ(pictures, marks) << "every mark is listed above";
}

TEST(ReportWindowLayout, EveryLinkHiddenAtStart) {
  const forms::FormLayout& form = kReportWindowLayout;
  struct LinkCase {
    const char* name;
    int left, top;
    const char* text;
    std::uint32_t colour;
    const char* parent;
  };
  const LinkCase links[] = {
      {"Label16", 16, 140, "Совет", forms::kBlue, nullptr},     {"Label25", 8, 164, "2", rows::kRed, nullptr},
      {"Label19", 16, 164, "Совет", forms::kBlue, nullptr},     {"Label20", 16, 188, "Совет", forms::kBlue, nullptr},
      {"Label28", 16, 185, "Совет", forms::kBlue, nullptr},     {"Label17", 16, 212, "Совет", forms::kBlue, nullptr},
      {"Label15", 16, 236, "Совет", forms::kBlue, nullptr},     {"Label18", 16, 236, "Совет", rows::kGreen, nullptr},
      {"Label41", 16, 236, "Совет", rows::kGreen, nullptr},     {"Label37", 24, 28, "Совет", forms::kBlue, "GroupBox2"},
      {"Label35", 24, 52, "Совет", forms::kBlue, "GroupBox2"},  {"Label36", 24, 76, "Совет", forms::kBlue, "GroupBox2"},
      {"Label38", 24, 100, "Совет", forms::kBlue, "GroupBox2"},
  };
  std::size_t linkRows = 0;
  for (std::size_t i = 0; i < form.controlCount; ++i) linkRows += form.controls[i].kind == Kind::Link;
  EXPECT_EQ(linkRows, std::size(links));
  for (const LinkCase& l : links) {
    SCOPED_TRACE(l.name);
    const forms::ControlLayout& c = Row(form, l.name);
    EXPECT_EQ(c.kind, Kind::Link);
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(c.rect.left, l.left);
    EXPECT_EQ(c.rect.top, l.top);
    EXPECT_STREQ(c.text, l.text);
    EXPECT_EQ(c.colour, l.colour);
    EXPECT_EQ(Parent(c), l.parent ? l.parent : "");
  }
  EXPECT_EQ(Row(form, "Label25").rect.width, 7);
  EXPECT_LT(IndexOf(form, "Label20"), IndexOf(form, "Label28"));
  EXPECT_LT(IndexOf(form, "Label15"), IndexOf(form, "Label18"));
  EXPECT_LT(IndexOf(form, "Label18"), IndexOf(form, "Label41"));
}

TEST(ReportWindowLayout, StartingStateAsTheUserSeesIt) {
  ReportWindow window;
  const testing::Snapshot expected = {
      {"maker", "Image22"},      {"clock", "Image2"},       {"multimedia", "Image21"}, {"resolution", "Image17"},
      {"memory", "Image5"},      {"os", "Image6"},          {"video", "Image13"},      {"autorun", "Image27"},
      {"cluster", "Image28"},    {"ntfs", "Image29"},       {"boot", "Image30"},       {"summary", "Image7"},
      {"Label12", "Нет данных"}, {"Label1", "Нет данных"},  {"Label2", "Нет данных"},  {"Label3", "Нет данных"},
      {"Label10", "Нет данных"}, {"Label26", "Нет данных"}, {"Label24", ""},           {"Label22", "_"},
      {"Label23", "X"},          {"Label21", "_"},          {"Label7", "Идет анализ"}, {"progress", "0"},
  };
  const testing::Snapshot shot = testing::TakeSnapshot(window);
  EXPECT_EQ(testing::Mismatches(shot, expected), "");
  for (const testing::MarkedRow& row : MarkedRows()) EXPECT_EQ(shot.at(std::string(row.row) + " links"), "") << row.row;
}

// The mark a row shows follows the stacking order, not the order the caller
// names the marks in.
TEST(ReportWindowLayout, SeenMarkIsTheTopmostVisible) {
  struct Case {
    std::vector<const char*> marks;  // top to bottom
    std::vector<const char*> shown;
    const char* seen;
  };
  const Case cases[] = {
      {{"Image14", "Image5", "Image4"}, {"Image4", "Image5", "Image14"}, "Image14"},
      {{"Image14", "Image5", "Image4"}, {"Image4", "Image5"}, "Image5"},
      {{"Image14", "Image5", "Image4"}, {"Image4"}, "Image4"},
      {{"Image14", "Image5", "Image4"}, {}, ""},
      {{"Image2", "Image16", "Image1"}, {"Image1", "Image16", "Image2"}, "Image2"},
      {{"Image2", "Image16", "Image1"}, {"Image1", "Image16"}, "Image16"},
      {{"Image19", "Image18", "Image17"}, {"Image17", "Image18", "Image19"}, "Image19"},
  };
  for (const Case& c : cases) {
    ReportWindow window;
    for (const char* mark : c.marks) window.form.Find(mark)->SetVisible(false);
    for (const char* mark : c.shown) window.form.Find(mark)->SetVisible(true);
    const forms::Control* seen = SeenMark(window.form, c.marks);
    EXPECT_EQ(seen ? seen->Name() : std::string(), c.seen);
  }
}

struct HitCase {
  const char* name;
  std::vector<const char*> shown;
  int x, y;
  const char* takes;  // "" for none
};

class LinkHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(LinkHitTest, TopmostShownLinkTakesTheClick) {
  const HitCase& c = GetParam();
  ReportWindow window;
  for (const char* link : c.shown) window.form.Find(link)->SetVisible(true);
  const forms::Control* hit = LinkAt(window.form, c.x, c.y);
  EXPECT_EQ(hit ? hit->Name() : std::string(), c.takes);
}

INSTANTIATE_TEST_SUITE_P(
    Links,
    LinkHitTest,
    ::testing::Values(
        // Label28 lies 3 pixels above Label20 and over it.
        HitCase{"BothResolutionLinksOverlap", {"Label20", "Label28"}, 20, 190, "Label28"},
        HitCase{"BothResolutionLinksTopOfLabel28", {"Label20", "Label28"}, 20, 185, "Label28"},
        HitCase{"BothResolutionLinksLastRowOfLabel28", {"Label20", "Label28"}, 20, 200, "Label28"},
        HitCase{"BothResolutionLinksLowestRowsOfLabel20", {"Label20", "Label28"}, 20, 201, "Label20"},
        HitCase{"BothResolutionLinksBottomOfLabel20", {"Label20", "Label28"}, 20, 203, "Label20"},
        HitCase{"BelowBothResolutionLinks", {"Label20", "Label28"}, 20, 204, ""},
        HitCase{"OnlyLabel20Shown", {"Label20"}, 20, 190, "Label20"},
        HitCase{"OnlyLabel28ShownClickBelowIt", {"Label28"}, 20, 202, ""},
        HitCase{"ResolutionLinksHidden", {}, 20, 190, ""},
        // The OS row's three links on one spot.
        HitCase{"AllThreeOsLinks", {"Label15", "Label18", "Label41"}, 30, 240, "Label41"},
        HitCase{"Label15AndLabel18", {"Label15", "Label18"}, 30, 240, "Label18"},
        HitCase{"Label15AndLabel41", {"Label15", "Label41"}, 30, 240, "Label41"},
        HitCase{"OnlyLabel15", {"Label15"}, 30, 240, "Label15"},
        HitCase{"OsLinksHidden", {}, 30, 240, ""},
        // The red "2" directly left of "Совет".
        HitCase{"Label25LeftEdge", {"Label25", "Label19"}, 8, 170, "Label25"},
        HitCase{"Label25RightEdge", {"Label25", "Label19"}, 14, 170, "Label25"},
        HitCase{"GapBetweenLabel25AndLabel19", {"Label25", "Label19"}, 15, 170, ""},
        HitCase{"Label19LeftEdge", {"Label25", "Label19"}, 16, 170, "Label19"},
        HitCase{"Label25Hidden", {"Label19"}, 10, 170, ""},
        // A link in the settings box, placed relative to the box.
        HitCase{"LinkInsideGroupBox", {"Label37"}, 40 + 24 + 2, 312 + 28 + 2, "Label37"},
        HitCase{"BoxRelativeSpotOutsideTheBox", {"Label37"}, 24 + 2, 28 + 2, ""}),
    [](const ::testing::TestParamInfo<HitCase>& hit) { return std::string(hit.param.name); });

TEST(AdvicePopUps, EachLinkShowsItsOwnText) {
  struct Case {
    const char* link;
    const char* text;
  };
  const Case cases[] = {
      {"Label16",
       "Тактовая частота процессора вашего ПК, слишком низкая, это замедляет систему, попробуйте установить новый "
       "процессор, это поможет повысить быстродействие компьютера!"},
      {"Label25", "Ваш процессор AMD не поддерживает технологию 3DNOW! Вам пора купить новый!!!"},
      {"Label19",
       "Ваш процессор не оснащен технологией SSE2, приобретение процессора с этой технологией позволит ускорить "
       "работу мультимедийных приложений и игр!"},
      {"Label20",
       "Разрешение экрана слишком высокое, это нагружает видеопамять компьютера, понизив разрешение вы увеличите "
       "быстродействие графической подсистемы!"},
      {"Label28",
       "Разрешение монитора не соответствует стандарту, если это рекомендуемое разрешение, то пора задуматься об "
       "обновлении монитора!"},
      {"Label17",
       "У вас установлено мало оперативной памяти, установка дополнительных модулей памяти позволит ускорить запуск "
       "и работу системы, и установленных программ!"},
      {"Label15",
       "Версия вашей операционной системы устарела, вам пора задуматься о приобретении более новой и защищенной "
       "версии операционной системы, например Windows XP!"},
      {"Label18",
       "Вам пора задуматься о покупке Windows Vista или Seven, это наиболее защищенная и продвинутая операционная "
       "система. Рекомендуется версия Home Premium (Домашняя Расширенная)."},
      {"Label41",
       "Вам пора задуматься о покупке Windows Seven, это наиболее защищенная и продвинутая операционная система. "
       "Рекомендуется версия Домашняя Расширенная."},
      {"Label37",
       "Разрешен автозапуск с Flash и других дисков (возможно не установлено обновление!), это представляет угрозу "
       "безопасности!"},
      {"Label35",
       "Размер группировки файлов на диске не оптимален, что мешает копированию и увеличивает фрагментацию! "
       "Запустите оптимизатор!"},
      {"Label36",
       "Эта опция замедляет серфинг по папкам системы, однако немного ускоряет поиск файлов, рекомендуется "
       "исправление! Запустите оптимизатор!"},
      {"Label38",
       "Загрузочная дефрагментация отключена, время загрузки системы будет расти с каждым разом! Запустите "
       "оптимизатор!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(Row(kReportWindowLayout, c.link).kind, Kind::Link);
    const LinkHandler handler = LinkHandlerOf(c.link);
    ASSERT_NE(handler, nullptr);
    fake::FakeDialogs dialogs;
    handler(dialogs);
    handler(dialogs);  // a second click shows the same again
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& shown : dialogs.shown) {
      EXPECT_EQ(shown.kind, "information");
      EXPECT_EQ(shown.caption, "Information");
      EXPECT_EQ(shown.text, c.text);
    }
  }
  EXPECT_EQ(LinkHandlerOf("Label12"), nullptr);
  EXPECT_EQ(LinkHandlerOf("Image2"), nullptr);
}

}  // namespace
}  // namespace advisor
