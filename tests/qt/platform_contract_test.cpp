// The platform's contract, run against the scripted fake and against the Qt
// platform with its real main window (offscreen): the stacking order that
// Next, Previous, activation and closing leave, as the settings file then
// records it, and a paint context's selecting and deleting of fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/list_app.h"
#include "app/main_frame.h"
#include "qt/main_window.h"
#include "qt/qt_paint_context.h"
#include "qt/qt_platform.h"
#include "resources/command_table.h"
#include "resources/commands.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "system/posix_file_ops.h"
#include "system/program_names.h"

namespace mirexa::test {
namespace {

// The scripted fake, as the logic's tests use it.
struct FakeHarness {
  explicit FakeHarness(std::span<const CommandEntry> commands = CommandTable())
      : app(platform, files) {
    platform.commands = commands;
  }
  Platform& GetPlatform() { return platform; }
  bool Checked(CommandId id) { return platform.commandChecked[id]; }
  std::unique_ptr<PaintContext> MakePaintContext() {
    return std::make_unique<RecordingPaintContext>(ClientRect{200, 60}, 8, 15);
  }
  // Nothing to settle.
  void Settle() {}

  FakePlatform platform;
  PosixFileOps files;
  ListApp app;
};

// The Qt platform under the program's own main window, shown and active.
struct QtHarness {
  explicit QtHarness(std::span<const CommandEntry> commands = CommandTable())
      : platform(files), app(platform, files), window(app.Frame(), platform, commands) {
    platform.SetUseNativeFileDialog(false);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~QtHarness() {
    app.Frame().DestroyAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Platform& GetPlatform() { return platform; }
  bool Checked(CommandId id) { return window.CommandAction(id)->isChecked(); }
  std::unique_ptr<PaintContext> MakePaintContext() { return std::make_unique<Canvas>(); }
  void Settle() { QCoreApplication::processEvents(); }

  // A paint context over an image, with its painter.
  struct Canvas : PaintContext {
    Canvas() : image(200, 60, QImage::Format_RGB32), painter(&image) {
      context = std::make_unique<QtPaintContext>(painter, image.size(), QGuiApplication::palette());
    }
    ~Canvas() override {
      context.reset();
      painter.end();
    }
    ClientRect GetClientRect() const override { return context->GetClientRect(); }
    FontHandle CreateFontIndirect(const LogFont& record) override {
      return context->CreateFontIndirect(record);
    }
    FontHandle SelectObject(FontHandle font) override { return context->SelectObject(font); }
    void DeleteObject(FontHandle font) override { context->DeleteObject(font); }
    ColourRef GetTextColor() const override { return context->GetTextColor(); }
    ColourRef GetBkColor() const override { return context->GetBkColor(); }
    void SetTextColor(ColourRef colour) override { context->SetTextColor(colour); }
    void SetBkColor(ColourRef colour) override { context->SetBkColor(colour); }
    TextExtent GetTextExtent(std::string_view text) const override {
      return context->GetTextExtent(text);
    }
    void TextOut(int x, int y, std::string_view text) override { context->TextOut(x, y, text); }

    QImage image;
    QPainter painter;
    std::unique_ptr<QtPaintContext> context;
  };

  PosixFileOps files;
  QtPlatform platform;
  ListApp app;
  MainWindow window;
};

template <typename Harness>
class PlatformContract : public ::testing::Test {
 protected:
  PlatformContract() {
    ProgramNames names;
    names.ExeDirectory = dir.Path() + "/";
    names.SettingsDirectory = names.ExeDirectory;
    names.SettingsFile = names.SettingsDirectory + "MIREXA.SET";
    SetNames(names);
    harness = std::make_unique<Harness>();
  }
  ~PlatformContract() override {
    harness.reset();
    SetNames(ProgramNames{});
  }

  Platform& P() { return harness->GetPlatform(); }
  MainFrame& Frame() { return harness->app.Frame(); }

  // Opens documents "A", "B", ... in that order, each with a placement of
  // its own; the one at `minimized` (or none, -1) comes up minimized.
  void Open(int count, int minimized = -1) {
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<DocumentWindow> document = Frame().MakeDocument();
      document->Attr.style = DocumentWindowStyle | (i == minimized ? WsMinimize : 0);
      document->Attr.x = static_cast<std::int16_t>(10 + 20 * i);
      document->Attr.y = static_cast<std::int16_t>(10 + 20 * i);
      document->Attr.w = 300;
      document->Attr.h = 200;
      document->SetStoredTitle(std::string(1, static_cast<char>('A' + i)));
      DocumentWindow& adopted = Frame().AdoptDocument(std::move(document));
      ASSERT_NE(P().CreateMdiChild(adopted), nullptr);
    }
    harness->Settle();
  }

  std::string Name(WindowElement* element) {
    const DocumentWindow* document = Frame().DocumentOf(element);
    return document == nullptr ? "?" : document->Title();
  }
  // The stacking order bottom-most first, as names, and the active one.
  std::string Order() {
    std::string order;
    for (WindowElement* element : P().MdiStackingOrder()) order += Name(element);
    return order;
  }
  std::string Active() { return Name(P().MdiActive()); }
  WindowElement* ElementNamed(char name) {
    for (const auto& document : Frame().Documents())
      if (document->Title() == std::string(1, name)) return document->Element();
    return nullptr;
  }

  // The stacking numbers that the settings file holds, in the file's
  // (oldest first) order, and which of its documents are minimized.
  void ReadBack(std::vector<int>& numbers, std::string& minimized) {
    FakePlatform reader;
    PosixFileOps files;
    ListApp next(reader, files);
    ASSERT_TRUE(next.Frame().LoadDesktop());
    numbers.clear();
    minimized.clear();
    for (const auto& document : next.Frame().Documents()) {
      numbers.push_back(document->StackingNumber);
      if ((document->Attr.style & WsMinimize) != 0)
        minimized += static_cast<char>('A' + numbers.size() - 1);
    }
  }

  TempDir dir;
  std::unique_ptr<Harness> harness;
};

using Harnesses = ::testing::Types<FakeHarness, QtHarness>;
class HarnessNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, FakeHarness> ? "Fake" : "Qt";
  }
};
TYPED_TEST_SUITE(PlatformContract, Harnesses, HarnessNames);

TYPED_TEST(PlatformContract, NextAndPreviousGoRoundTheStackingOrder) {
  struct Step {
    char op;  // 'N' next, 'P' previous
    const char* order;
    char active;
  };
  struct Case {
    const char* label;
    int count;
    int minimized;
    std::vector<Step> steps;
  };
  // Next sends the active window to the bottom and activates the one just
  // below it; Previous activates the bottom-most, which comes to the top.
  const Case cases[] = {
      {"one window stays active", 1, -1, {{'N', "A", 'A'}, {'P', "A", 'A'}}},
      {"three windows",
       3,
       -1,
       {{'N', "CAB", 'B'}, {'N', "BCA", 'A'}, {'P', "CAB", 'B'}, {'P', "ABC", 'C'}}},
      {"four windows, the second minimized",
       4,
       1,
       {{'N', "DABC", 'C'}, {'N', "CDAB", 'B'}, {'N', "BCDA", 'A'}, {'P', "CDAB", 'B'}}},
      {"three windows, the top one minimized", 3, 2, {{'N', "CAB", 'B'}, {'P', "ABC", 'C'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    this->Frame().DestroyAllDocuments();
    this->Open(c.count, c.minimized);
    ASSERT_EQ(this->Order(), std::string("ABCD").substr(0, static_cast<size_t>(c.count)));
    ASSERT_EQ(this->Active(), std::string(1, static_cast<char>('A' + c.count - 1)));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.op);
      this->P().MdiNext(step.op == 'P');
      this->harness->Settle();
      EXPECT_EQ(this->Order(), step.order);
      EXPECT_EQ(this->Active(), std::string(1, step.active));
    }
    if (c.minimized >= 0) {
      // Going round does not restore the minimized window.
      WindowElement* icon = this->ElementNamed(static_cast<char>('A' + c.minimized));
      EXPECT_TRUE(icon->IsMinimized());
    }
  }
}

TYPED_TEST(PlatformContract, ActivationAndClosingFollowTheStackingOrder) {
  this->Open(4, 1);
  // An activated window comes to the top; the minimized one keeps its place.
  this->harness->platform.MdiActivate(this->ElementNamed('A'));
  this->harness->Settle();
  EXPECT_EQ(this->Order(), "BCDA");
  EXPECT_EQ(this->Active(), "A");
  this->harness->platform.MdiActivate(this->ElementNamed('C'));
  EXPECT_EQ(this->Order(), "BDAC");
  // Closing the active window activates the one just below it.
  this->Frame().DestroyDocument(this->Frame().DocumentOf(this->ElementNamed('C')));
  this->harness->Settle();
  EXPECT_EQ(this->Order(), "BDA");
  EXPECT_EQ(this->Active(), "A");
  // Closing another leaves the active one.
  this->Frame().DestroyDocument(this->Frame().DocumentOf(this->ElementNamed('D')));
  this->harness->Settle();
  EXPECT_EQ(this->Order(), "BA");
  EXPECT_EQ(this->Active(), "A");
  // All of them at once.
  this->Frame().DestroyAllDocuments();
  this->harness->Settle();
  EXPECT_EQ(this->Order(), "");
  EXPECT_EQ(this->P().MdiActive(), nullptr);
}

TYPED_TEST(PlatformContract, SettingsFileRecordsTheStackingOrderAndStates) {
  this->Open(4, 1);
  this->P().MdiNext(false);  // DABC, C active
  this->P().MdiNext(false);  // CDAB, B (minimized) active
  this->harness->Settle();
  ASSERT_EQ(this->Order(), "CDAB");
  this->Frame().SaveDesktop();
  std::vector<int> numbers;
  std::string minimized;
  this->ReadBack(numbers, minimized);
  // A, B, C, D in the file; stacking numbers from 1 at the bottom.
  EXPECT_EQ(numbers, (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(minimized, "B");
}

TYPED_TEST(PlatformContract, RestoreCreatesInOrderWithTheLastOnTopAndActive) {
  this->P().BeginMdiBatch();
  this->Open(4, 2);
  this->P().EndMdiBatch();
  this->harness->Settle();
  EXPECT_EQ(this->Order(), "ABCD");
  EXPECT_EQ(this->Active(), "D");
  EXPECT_TRUE(this->ElementNamed('C')->IsMinimized());
  EXPECT_FALSE(this->ElementNamed('D')->IsMinimized());
}

// Only an item that the command table makes checkable takes a check mark.
TYPED_TEST(PlatformContract, CheckMarksGoOnlyToCheckableItems) {
  constexpr CommandId kMarked{9001};
  static const std::vector<CommandEntry> table = [] {
    std::vector<CommandEntry> commands(CommandTable().begin(), CommandTable().end());
    const CommandEntry marked{
        .id = kMarked, .popup = Popup::Search, .text = "&Marked", .checked = Condition::TwoRows};
    commands.push_back(marked);
    return commands;
  }();
  this->harness = std::make_unique<TypeParam>(table);
  Platform& platform = this->P();
  EXPECT_FALSE(this->harness->Checked(kMarked));  // as the menu starts
  platform.SetCommandChecked(kMarked, true);
  platform.SetCommandChecked(CmdAdd, true);
  EXPECT_TRUE(this->harness->Checked(kMarked));
  EXPECT_FALSE(this->harness->Checked(CmdAdd));
  // The enabled state is another matter.
  platform.SetCommandEnabled(kMarked, false);
  EXPECT_TRUE(this->harness->Checked(kMarked));
  platform.SetCommandChecked(kMarked, false);
  EXPECT_FALSE(this->harness->Checked(kMarked));
}

// What the clipboard is given comes back: the lines exactly, the text once
// made, and the clipboard says it holds something to read.
TYPED_TEST(PlatformContract, TheClipboardGivesBackItsLinesAndText) {
  Platform& platform = this->P();
  const std::string lines(" CAF\xC9    caf\xE9\r\n \x01ODD\r\n");
  int made = 0;
  ASSERT_TRUE(platform.SetClipboard(lines, [&made] {
    ++made;
    return std::string("CAF\xC3\x89\tcaf\xC3\xA9\r\n");
  }));
  this->harness->Settle();
  EXPECT_TRUE(platform.ClipboardReadable());
  const ClipboardContent content = platform.ReadClipboard();
  EXPECT_TRUE(content.hasLines);
  EXPECT_EQ(content.lines, lines);
  EXPECT_TRUE(content.hasText);
  EXPECT_EQ(content.text, "CAF\xC3\x89\tcaf\xC3\xA9\r\n");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(platform.ReadClipboard().text, content.text);
  EXPECT_EQ(made, 1) << "the text is made once";
}

TYPED_TEST(PlatformContract, PaintContextSelectsAndDeletesFontsAsADeviceContext) {
  std::unique_ptr<PaintContext> dc = this->harness->MakePaintContext();
  LogFont record;
  record.height = 15;
  record.pitchAndFamily = 1;
  const FontHandle font = dc->CreateFontIndirect(record);
  ASSERT_NE(font, 0);
  const FontHandle own = dc->SelectObject(font);
  EXPECT_NE(own, 0) << "the context's own font has a handle";
  EXPECT_NE(own, font);
  EXPECT_EQ(dc->SelectObject(0), 0) << "selecting no font does nothing";
  EXPECT_EQ(dc->SelectObject(font + 100), 0) << "a font never made is not selected";
  dc->DeleteObject(font);  // still selected: it stays
  EXPECT_EQ(dc->SelectObject(own), font);
  dc->DeleteObject(font);
  dc->DeleteObject(own);  // the context's own font stays
  EXPECT_EQ(dc->SelectObject(font), 0) << "a deleted font is gone";
  EXPECT_EQ(dc->SelectObject(own), own);
  EXPECT_GT(dc->GetTextExtent("0").width, 0);
}

}  // namespace
}  // namespace mirexa::test

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  const QByteArray path = QFile::encodeName(home.path());
  qputenv("HOME", path);
  qputenv("SETTING", path);
  qputenv("XDG_CONFIG_HOME", path + "/.config");
  qputenv("XDG_DATA_HOME", path + "/.local/share");
  qputenv("XDG_CACHE_HOME", path + "/.cache");
  qputenv("XDG_RUNTIME_DIR", path);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
